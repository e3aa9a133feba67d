#pragma once
// What finds the interfaces and moves the reports: the Windows HID API for the real mouse,
// or the virtual mouse server. A backend tells the library of every change through a
// HidSink and never holds a lock of its own while it calls the sink.

#include <cstdint>
#include <functional>
#include <vector>

namespace vespera::hiddevice {

struct HidInterfaceInfo {
  std::uint16_t id;  // what HidWrite names the interface by
  std::uint16_t vendorId;
  std::uint16_t productId;
  std::uint16_t usage;
  std::uint16_t usagePage;
};

class HidSink {
 public:
  virtual ~HidSink() = default;
  // Whether any registration's filter takes interfaces of this kind (the Windows backend
  // opens only those).
  virtual bool Wanted(std::uint16_t vendorId, std::uint16_t productId, std::uint16_t usagePage) = 0;
  virtual void OnInterface(const HidInterfaceInfo& info, bool arrived) = 0;
  // One input report: report number in byte 0, length bytes in all.
  virtual void OnInput(const HidInterfaceInfo& info, const std::uint8_t* bytes, std::uint32_t length) = 0;
  // Runs the task once every arrival and removal reported before has been delivered.
  virtual void AfterNotices(std::function<void()> task) = 0;
};

class HidBackend {
 public:
  virtual ~HidBackend() = default;
  // Called once, before anything else; may wait briefly to learn the present interfaces.
  virtual void Start(HidSink& sink) = 0;
  // Looks again for interfaces the sink wants (a filter may have changed).
  virtual void Refresh() {}
  virtual std::vector<HidInterfaceInfo> Present() = 0;
  // Report number 0 and the 64 bytes as one output report; true when written.
  virtual bool Write(std::uint16_t id, const std::uint8_t* report) = 0;
};

}  // namespace vespera::hiddevice

#pragma once
// The inside of HidDevice.dll: the two registrations of the process (instance 0 and 1),
// each with its filter, callback and window, over one backend chosen at first use.
//
// Input reports reach the callbacks on the backend's reading thread. Arrivals and
// removals reach the registered windows as the registered message, sent (so the record
// stays valid while it is handled) from the library's notice thread; the interfaces
// present at HidRegister are sent from the registering thread before HidRegister returns.

#include "HidBackend.h"
#include "SerialWorker.h"
#include "device/HidBinding.h"

#include <array>
#include <memory>
#include <mutex>

namespace vespera::hiddevice {

class HidLibrary : public HidSink {
 public:
  explicit HidLibrary(std::unique_ptr<HidBackend> backend);

  int Register(WindowHandle window, std::uint32_t message, int instance);
  void Release(int instance);
  void SetFilter(const HidFilter* filter, int instance);
  void SetCallback(HidInputCallback callback, int instance);
  int Write(std::uint16_t identifier, const std::uint8_t* report, std::uint32_t length, int instance);

  // HidSink
  bool Wanted(std::uint16_t vendorId, std::uint16_t productId, std::uint16_t usagePage) override;
  void OnInterface(const HidInterfaceInfo& info, bool arrived) override;
  void OnInput(const HidInterfaceInfo& info, const std::uint8_t* bytes, std::uint32_t length) override;
  void AfterNotices(std::function<void()> task) override;

 private:
  struct Registration {
    bool registered = false;
    bool hasFilter = false;
    HidFilter filter{};
    HidInputCallback callback = nullptr;
    WindowHandle window = nullptr;
    std::uint32_t message = 0;
    std::uint64_t generation = 0;  // changes at every Register and Release
  };

  static bool Matches(const Registration& registration, const HidInterfaceInfo& info);
  static void Notify(const Registration& registration, const HidInterfaceInfo& info, bool arrived);
  void StartBackendOnce();

  std::unique_ptr<HidBackend> backend_;
  std::once_flag started_;
  std::mutex mutex_;
  std::array<Registration, 2> registrations_{};
  std::uint64_t nextGeneration_ = 1;
  SerialWorker notices_;
};

}  // namespace vespera::hiddevice

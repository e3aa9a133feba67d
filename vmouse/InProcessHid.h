#pragma once
// A HidDevice for the native tests: the driver reaches virtual mice in the same process
// through the same five calls it makes on HidDevice.dll. Arrivals and removals go to the
// registered window as message 1282 on the thread that caused them; input reports reach
// the callback on the mouse's own delivery thread, 65 bytes with report number 0.
//
// The calls carry no context, so one InProcessHid at a time serves the process.

#include "device/HidBinding.h"
#include "vmouse/VirtualMouse.h"

#include <mutex>
#include <string>
#include <vector>

namespace vespera::vmouse {

class InProcessHid {
 public:
  explicit InProcessHid(VirtualMouse& mouse);
  ~InProcessHid();  // no callback runs after it returns
  InProcessHid(const InProcessHid&) = delete;
  InProcessHid& operator=(const InProcessHid&) = delete;

  // The function table the drivers are given.
  static const HidApi& Api();

  // What the next Register calls return (default 1); arrivals are reported either way.
  void SetRegisterResult(int result);

  // Bad input for the tests: raw bytes to an instance's callback, a raw record to its window.
  void InjectInput(int instance, std::uint32_t identifier, const std::uint8_t* bytes,
                   std::uint32_t length);
  void InjectNotify(int instance, const HidArrivalRecord& record);

  // The calls made so far, as "Register 0", "SetFilter 1 0566 4228 1 1 FF00" and so on.
  std::vector<std::string> Calls() const;

 private:
  struct Registration {
    bool registered = false;
    HidFilter filter{};
    HidInputCallback callback = nullptr;
    WindowHandle window = nullptr;
    std::uint32_t message = 0;
  };

  static int Register(WindowHandle window, std::uint32_t message, int instance);
  static void Release(int instance);
  static void SetFilter(const HidFilter* filter, int instance);
  static void SetCallback(HidInputCallback callback, int instance);
  static int Write(std::uint16_t identifier, const std::uint8_t* report, std::uint32_t length,
                   int instance);

  void Attach(VirtualMouse& mouse);
  void Record(std::string call);
  static bool Matches(const HidFilter& filter, const MouseInterface& interface);
  void OnInput(std::uint16_t interfaceId, const Report& report);
  void OnPlug(const MouseInterface& interface, bool arrived);
  void Notify(const Registration& registration, const MouseInterface& interface, bool arrived);
  VirtualMouse* MouseWith(std::uint16_t identifier, int instance, Registration& registration);

  mutable std::mutex mutex_;
  std::vector<VirtualMouse*> mice_;
  Registration registrations_[2];
  int registerResult_ = 1;
  std::vector<std::string> calls_;
};

}  // namespace vespera::vmouse

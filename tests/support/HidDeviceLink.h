#pragma once
// The driver tests' HidDevice when they run over HidDevice.dll: the five calls are the
// DLL's imports (by ordinal), and the mouse of the test is served on the loopback network
// by a server in the test process, which the DLL reaches as it reaches `vmouse serve`.
// Offers what the tests use of InProcessHid: the calls made, a forced Register result,
// and raw input and notices injected as the DLL would deliver them.
//
// One server serves the whole test program (the DLL picks its server once per process);
// each test attaches its own mouse.

#include "device/HidBinding.h"
#include "vmouse/VirtualMouse.h"

#include <mutex>
#include <string>
#include <vector>

namespace vespera::test {

class HidDeviceLink {
 public:
  explicit HidDeviceLink(vmouse::VirtualMouse& mouse);
  ~HidDeviceLink();  // releases both registrations and detaches the mouse
  HidDeviceLink(const HidDeviceLink&) = delete;
  HidDeviceLink& operator=(const HidDeviceLink&) = delete;

  static const HidApi& Api();

  void SetRegisterResult(int result);
  void InjectInput(int instance, std::uint32_t identifier, const std::uint8_t* bytes, std::uint32_t length);
  void InjectNotify(int instance, const HidArrivalRecord& record);
  std::vector<std::string> Calls() const;

  // Returns once the DLL has delivered everything the mouse sent so far, dispatching this
  // thread's messages meanwhile (the DLL sends its arrivals and removals to its windows).
  void Settle();

 private:
  static int Register(WindowHandle window, std::uint32_t message, int instance);
  static void Release(int instance);
  static void SetFilter(const HidFilter* filter, int instance);
  static void SetCallback(HidInputCallback callback, int instance);
  static int Write(std::uint16_t identifier, const std::uint8_t* report, std::uint32_t length, int instance);

  void Record(std::string call);

  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
  int registerResult_ = 1;
  WindowHandle windows_[2] = {nullptr, nullptr};
  std::uint32_t messages_[2] = {0, 0};
  HidInputCallback callbacks_[2] = {nullptr, nullptr};
};

}  // namespace vespera::test

#pragma once
// A driver wired to a virtual mouse, with an owner window that keeps what the driver posts
// to it. The test thread is the window thread: it pumps the messages.
//
// The driver reaches the mouse through the in-process HidDevice, or, when the tests are
// built with VESPERA_DEVICE_TESTS_OVER_HIDDEVICE, through HidDevice.dll and a server on
// the loopback network (HidDeviceLink). Pumping the owner then first waits until the DLL
// has delivered everything the mouse sent.

#include "device/CUSBDriver.h"
#include "device/DeviceMessages.h"
#include "device/IAP_CUSBDriver.h"
#include "vmouse/InProcessHid.h"
#include "vmouse/VirtualMouse.h"

#ifdef VESPERA_DEVICE_TESTS_OVER_HIDDEVICE
#include "support/HidDeviceLink.h"
#endif

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace vespera::test {

#ifdef VESPERA_DEVICE_TESTS_OVER_HIDDEVICE
using TestHid = HidDeviceLink;
#else
using TestHid = vmouse::InProcessHid;
#endif

// Keeps the device messages it receives, in order.
class OwnerWindow {
 public:
  // settle runs before each pump: it returns once what is on its way has arrived.
  explicit OwnerWindow(std::function<void()> settle = {});
  WindowHandle Handle() const { return window_.Handle(); }
  // Dispatches every pending message of this thread, then hands over what arrived.
  std::vector<WindowMessage> Pump();
  // How many device messages were dispatched so far and not yet handed over.
  std::size_t Dispatched() const { return received_.size(); }

 private:
  std::function<void()> settle_;
  std::vector<WindowMessage> received_;
  MessageWindow window_;
};

// wParam of WM_DEVICE_PLUG for a position and an instance.
inline std::uintptr_t PlugWParam(std::uintptr_t position, int instance) {
  return (position << 16) | static_cast<std::uintptr_t>(instance);
}

class DeviceTest : public ::testing::Test {
 protected:
  DeviceTest();
  ~DeviceTest() override;

  // Opens the driver and reads the device information, as a program does on arrival.
  void OpenAndGreet();
  // The requests the mouse received since the log was last cleared.
  std::vector<vmouse::Report> Requests() const;
  vmouse::Report LastRequest() const;

  vmouse::VirtualMouse mouse_{std::chrono::microseconds(0)};
  TestHid hid_{mouse_};
  OwnerWindow owner_{Settler()};
  CUSBDriver driver_{TestHid::Api()};

 private:
  std::function<void()> Settler();
};

// Milliseconds since start.
inline long long ElapsedMilliseconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start)
      .count();
}

}  // namespace vespera::test

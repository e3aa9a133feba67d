/*
 * The owner window keeps only the device plug and notice messages. Pump runs the optional settle
 * step, dispatches every pending message on this thread, then hands over what arrived and clears
 * it. DeviceTest gives the driver this window in its constructor; its destructor waits for the
 * mouse to go idle and pumps once more.
 */
#include "support/DeviceFixture.h"

namespace vespera::test {

OwnerWindow::OwnerWindow(std::function<void()> settle)
    : settle_(std::move(settle)),
      window_([this](const WindowMessage& message) {
        // Any other message returns false and is left to normal handling.
        if (message.message == WM_DEVICE_PLUG || message.message == WM_DEVICE_NOTICE) {
          received_.push_back(message);
          return true;
        }
        return false;
      }) {}

std::vector<WindowMessage> OwnerWindow::Pump() {
  if (settle_) settle_();
  while (DispatchOnePendingMessage()) {
  }
  std::vector<WindowMessage> taken;
  // The swap leaves received_ empty, so each message is handed out by only one Pump.
  taken.swap(received_);
  return taken;
}

std::function<void()> DeviceTest::Settler() {
#ifdef VESPERA_DEVICE_TESTS_OVER_HIDDEVICE
  // The lambda captures this but runs only at pump time, after construction has finished.
  return [this] { hid_.Settle(); };
#else
  return {};  // the in-process HidDevice delivers arrivals before the call that caused them returns
#endif
}

DeviceTest::DeviceTest() { driver_.SetOwner(owner_.Handle()); }

DeviceTest::~DeviceTest() {
  mouse_.WaitUntilIdle();
  owner_.Pump();
}

void DeviceTest::OpenAndGreet() {
  ASSERT_TRUE(driver_.OpenDevice());
  // Zero means the device information was read successfully; the following Pump then collects the
  // messages the greeting caused.
  ASSERT_EQ(driver_.GetDeviceInfo(), 0);
  owner_.Pump();
  // Clears the log so Requests() returns only what the test itself caused.
  mouse_.ClearLog();
}

std::vector<vmouse::Report> DeviceTest::Requests() const {
  std::vector<vmouse::Report> requests;
  for (const vmouse::LoggedReport& logged : mouse_.Log()) {
    if (logged.direction == vmouse::LoggedReport::Direction::Received) {
      requests.push_back(logged.bytes);
    }
  }
  return requests;
}

vmouse::Report DeviceTest::LastRequest() const {
  const std::vector<vmouse::Report> requests = Requests();
  // Returns an empty Report when the mouse received nothing.
  return requests.empty() ? vmouse::Report{} : requests.back();
}

}  // namespace vespera::test

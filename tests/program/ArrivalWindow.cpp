/*
 * Collects the arrival records sent to a message window, and pumps this thread's messages until a
 * test's condition holds or a deadline passes. The window's callback appends records to records_,
 * and WaitFor checks them after each round of dispatching. Records therefore only come in while a
 * pump runs on the window's thread.
 */
#include "program/ArrivalWindow.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace vespera::test {

ArrivalWindow::ArrivalWindow()
    : window_([this](const WindowMessage& message) {
        if (message.message != kHidNotifyMessage || message.wParam != 1 || message.lParam == 0) return false;
        records_.push_back(*reinterpret_cast<const HidArrivalRecord*>(message.lParam));
        return true;
      }) {}

bool ArrivalWindow::PumpUntil(const std::function<bool()>& condition, int milliseconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    // Drains every pending message before the condition is checked, so the check sees all records
    // delivered so far.
    while (DispatchOnePendingMessage()) {
    }
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void ArrivalWindow::PumpFor(int milliseconds) {
  PumpUntil([] { return false; }, milliseconds);
}

bool ArrivalWindow::WaitFor(std::uint32_t state, int milliseconds) {
  return PumpUntil(
      [&] {
        return std::any_of(records_.begin(), records_.end(),
                           [&](const HidArrivalRecord& record) { return record.state == state; });
      },
      milliseconds);
}

}  // namespace vespera::test

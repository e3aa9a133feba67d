#pragma once
// A window registered with HidDevice that keeps every arrival record it is sent
// (message 1282), and a pump that waits for what a test expects.

#include "device/HidBinding.h"
#include "platform/MessageWindow.h"

#include <functional>
#include <vector>

namespace vespera::test {

class ArrivalWindow {
 public:
  ArrivalWindow();
  WindowHandle Handle() const { return window_.Handle(); }
  const std::vector<HidArrivalRecord>& Records() const { return records_; }
  void Clear() { records_.clear(); }

  // Dispatches this thread's messages until the condition holds or the time is up.
  static bool PumpUntil(const std::function<bool()>& condition, int milliseconds);
  // Dispatches this thread's messages for the whole time.
  static void PumpFor(int milliseconds);
  // Waits until a record with this state has come.
  bool WaitFor(std::uint32_t state, int milliseconds = 5000);

 private:
  std::vector<HidArrivalRecord> records_;
  MessageWindow window_;
};

}  // namespace vespera::test

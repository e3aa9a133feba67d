#pragma once
#include <thread>

namespace vespera::test {

template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return condition();
    std::this_thread::sleep_for(20ms);
  }
}

}  // namespace vespera::test

#include "platform/HighResolutionClock.h"

#include <chrono>
#include <thread>

namespace vespera {

std::int64_t HighResolutionCounter() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::int64_t HighResolutionFrequency() { return 1'000'000'000; }

void SleepMilliseconds(std::uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace vespera

#include "platform/HighResolutionClock.h"

#include <chrono>
#include <thread>

namespace vespera {

namespace {

using Clock = std::chrono::steady_clock;

// A thread sleep overshoots by the kernel's timer slack and wake-up time, often a tenth of
// a millisecond; the command pauses are whole milliseconds, so the last stretch is spun.
constexpr auto kSpunTail = std::chrono::microseconds(200);

}  // namespace

std::int64_t HighResolutionCounter() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

std::int64_t HighResolutionFrequency() { return 1'000'000'000; }

void SleepMilliseconds(std::uint32_t milliseconds) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  if (milliseconds > 0) std::this_thread::sleep_until(deadline - kSpunTail);
  while (Clock::now() < deadline) std::this_thread::yield();
}

}  // namespace vespera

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
  SleepUntilCounter(HighResolutionCounter() + std::int64_t{milliseconds} * 1'000'000);
}

void SleepUntilCounter(std::int64_t deadline) {
  const Clock::time_point until{std::chrono::nanoseconds(deadline)};
  if (until - Clock::now() > kSpunTail) std::this_thread::sleep_until(until - kSpunTail);
  while (Clock::now() < until) std::this_thread::yield();
}

}  // namespace vespera

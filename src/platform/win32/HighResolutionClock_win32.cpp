#include "platform/HighResolutionClock.h"

#include <windows.h>

namespace vespera {

namespace {

// Sleep ends on a timer tick: under Wine about 0.12 ms late, on Windows up to a whole
// 15.6 ms tick late. The last 16 ms of a pause are therefore spun (a yield could give the
// processor away for a whole time slice), so the mouse's pauses, 1 to 4 ms, are as long as
// asked and no longer; only longer waits sleep first.
constexpr std::uint32_t kSpunTailMilliseconds = 16;

}  // namespace

std::int64_t HighResolutionCounter() {
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  return counter.QuadPart;
}

std::int64_t HighResolutionFrequency() {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return frequency.QuadPart;
}

void SleepMilliseconds(std::uint32_t milliseconds) {
  SleepUntilCounter(HighResolutionCounter() + HighResolutionFrequency() * milliseconds / 1000);
}

void SleepUntilCounter(std::int64_t deadline) {
  const std::int64_t left = deadline - HighResolutionCounter();
  if (left <= 0) return;
  const std::int64_t frequency = HighResolutionFrequency();
  const std::int64_t leftMilliseconds = (left * 1000 + frequency / 2) / frequency;
  if (leftMilliseconds > kSpunTailMilliseconds) Sleep(static_cast<DWORD>(leftMilliseconds - kSpunTailMilliseconds));
  while (HighResolutionCounter() < deadline) YieldProcessor();
}

}  // namespace vespera

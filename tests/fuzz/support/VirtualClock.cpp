// The clock seam of the fuzz targets: time is virtual. A sleep moves the clock on and returns
// at once, and every look at the counter moves it on by a tenth of a millisecond, so the
// driver's pauses between commands keep their order and their loops but take no time; a
// target that pauses a millisecond after every command would otherwise spend its run
// waiting.
//
// Linked into a fuzz target as an object of its own, it defines every function of
// platform/HighResolutionClock.h, so the linker never takes the host clock from the core
// library (a second definition would stop the link, never pass silently). The unit tests of
// the fuzz build keep the real clock.
#include "platform/HighResolutionClock.h"

#include <atomic>

namespace vespera {

namespace {

constexpr std::int64_t kCountsPerSecond = 1'000'000;  // microseconds
constexpr std::int64_t kStepPerLook = 100;

std::atomic<std::int64_t> now{0};

}  // namespace

std::int64_t HighResolutionCounter() { return now.fetch_add(kStepPerLook) + kStepPerLook; }

std::int64_t HighResolutionFrequency() { return kCountsPerSecond; }

void SleepMilliseconds(std::uint32_t milliseconds) { now.fetch_add(std::int64_t{milliseconds} * 1000); }

void SleepUntilCounter(std::int64_t deadline) {
  std::int64_t current = now.load();
  while (current < deadline && !now.compare_exchange_weak(current, deadline)) {
  }
}

}  // namespace vespera

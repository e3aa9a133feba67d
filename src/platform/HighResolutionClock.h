#pragma once
// The high-resolution counter and thread sleeps: QueryPerformanceCounter and Sleep on
// Windows, the steady clock and sleep_until on the host. A sleep spins its last moments,
// so it lasts as long as asked and hardly longer.

#include <cstdint>

namespace vespera {

std::int64_t HighResolutionCounter();
std::int64_t HighResolutionFrequency();  // counts per second

void SleepMilliseconds(std::uint32_t milliseconds);
// Sleeps until the counter reaches `deadline`; returns at once when it has passed.
void SleepUntilCounter(std::int64_t deadline);

}  // namespace vespera

#pragma once
// Times a device flow against its protocol floor: the mouse's latency for every exchange
// plus the pause each command takes. Each iteration runs the flow once; the median and
// the fastest run are reported against the floor. The fastest run shows what our code
// adds; the median adds the machine's own thread stalls (machine_stalls_bench).

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "CommandFloor.h"
#include "vmouse/VirtualMouse.h"

namespace vespera::bench {

// flow returns 0 on success; failures are counted in the report.
void TimeAgainstFloor(benchmark::State& state, double floorMs, const std::function<int()>& flow);

// Runs the flow once with the mouse's log cleared to find its floor, then times it.
void TimeAgainstLoggedFloor(benchmark::State& state, vmouse::VirtualMouse& mouse, double latencyMs,
                            const std::function<int()>& flow);

}  // namespace vespera::bench

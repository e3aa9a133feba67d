/*
 * Times a flow once per iteration on a steady clock and reports its median and fastest run against
 * a floor. The logged variant first runs the flow on a cleared mouse log to derive that floor from
 * the requests received.
 */
#include "FloorRun.h"

#include <algorithm>
#include <chrono>

#include "platform/MessageWindow.h"

namespace vespera::bench {

namespace {

using Clock = std::chrono::steady_clock;

void DispatchPendingMessages() {
  while (DispatchOnePendingMessage()) {
  }
}

}  // namespace

void TimeAgainstFloor(benchmark::State& state, double floorMs, const std::function<int()>& flow) {
  int failures = 0;
  std::vector<double> samples;
  for (auto _ : state) {
    const auto start = Clock::now();
    failures += flow() != 0;
    const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    // SetIterationTime takes seconds, so a 2.5 ms run is passed as 0.0025.
    state.SetIterationTime(elapsed / 1000.0);
    samples.push_back(elapsed);
    DispatchPendingMessages();
  }
  std::sort(samples.begin(), samples.end());
  const double medianMs = samples[samples.size() / 2];
  state.counters["floor_ms"] = floorMs;
  state.counters["median_ms"] = medianMs;
  state.counters["median_above_pct"] = 100.0 * (medianMs - floorMs) / floorMs;
  state.counters["fastest_above_pct"] = 100.0 * (samples.front() - floorMs) / floorMs;
  state.counters["failures"] = failures;
}

void TimeAgainstLoggedFloor(benchmark::State& state, vmouse::VirtualMouse& mouse, double latencyMs,
                            const std::function<int()>& flow) {
  mouse.ClearLog();
  // This untimed run's result is ignored; only the requests it logged count toward the floor.
  flow();
  DispatchPendingMessages();
  TimeAgainstFloor(state, FloorOfRequests(mouse.Log(), latencyMs), flow);
}

}  // namespace vespera::bench

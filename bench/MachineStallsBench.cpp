// How often this machine stops a running thread, and for how long. A thread reads the
// clock in a tight loop for a second at a time; a gap of more than half a millisecond
// between two readings is a stall: the thread was not running, though it never waited.
// The device benchmarks' medians move with these; their fastest runs mostly miss them.
//   build/host/bench/machine_stalls_bench

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kStallGap = std::chrono::microseconds(500);

void BM_ThreadStalls(benchmark::State& state) {
  double stalls = 0;
  double stalledMs = 0;
  double longestMs = 0;
  for (auto _ : state) {
    const auto end = Clock::now() + std::chrono::seconds(1);
    for (auto last = Clock::now(); last < end;) {
      const auto now = Clock::now();
      if (now - last > kStallGap) {
        const double gapMs = std::chrono::duration<double, std::milli>(now - last).count();
        stalls += 1;
        stalledMs += gapMs;
        longestMs = std::max(longestMs, gapMs);
      }
      last = now;
    }
  }
  const auto seconds = static_cast<double>(state.iterations());
  state.counters["stalls_per_s"] = stalls / seconds;
  state.counters["stalled_ms_per_s"] = stalledMs / seconds;
  state.counters["longest_ms"] = longestMs;
}
BENCHMARK(BM_ThreadStalls)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();

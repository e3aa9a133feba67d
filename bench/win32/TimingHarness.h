#pragma once
// The Windows benchmarks' timing harness (Google Benchmark is built for the host only):
// runs a piece of work a number of times and prints its median and 99th percentile.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace vespera::bench {

// Unit: "us" or "ms". beforeEach runs untimed before every run.
inline void Report(const char* name, const std::function<void()>& run, int runs, bool milliseconds = false,
                   const std::function<void()>& beforeEach = {}) {
  std::vector<double> samples;
  for (int i = 0; i < runs; ++i) {
    if (beforeEach) beforeEach();
    const auto start = std::chrono::steady_clock::now();
    run();
    samples.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(samples.begin(), samples.end());
  const double scale = milliseconds ? 1000.0 : 1.0;
  const char* unit = milliseconds ? "ms" : "us";
  std::printf("%-46s median %8.2f %s   p99 %8.2f %s   (%d runs)\n", name, samples[samples.size() / 2] / scale, unit,
              samples[samples.size() * 99 / 100] / scale, unit, runs);
}

}  // namespace vespera::bench

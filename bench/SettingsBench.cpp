// The settings' device transfers against the virtual mouse at its 1 ms latency, each
// beside its protocol floor: the exchanges times the latency plus the pauses the commands
// themselves take.
//   build/host/bench/settings_bench

#include <benchmark/benchmark.h>

#include <functional>

#include "settings/MacroFiles.h"
#include "settings/MacroTransfer.h"
#include "settings/PerformanceBlocks.h"
#include "FloorRun.h"
#include "MouseBench.h"

namespace {

using namespace vespera;

using Bench = bench::MouseBench;

Bench& Shared() {
  static Bench bench("vespera-settings-bench");
  return bench;
}

// 198 steps: keys, mouse buttons and the wheel with delays, as a recorded macro has them.
MacroRecord Macro198() {
  MacroRecord record;
  record.name = u"Bench";
  for (int i = 0; i < 198; ++i) {
    const std::uint8_t codes[] = {0x04, 0x16, 0x9A, 0x2C, 0x9D};
    record.events[i] = {static_cast<std::uint8_t>(i % 2), codes[(i / 2) % 5], 0,
                        static_cast<std::uint32_t>(5 + i % 40), 0};
  }
  return record;
}

void RunAgainstFloor(benchmark::State& state, const std::function<int()>& flow) {
  bench::TimeAgainstLoggedFloor(state, Shared().mouse, bench::kMouseLatencyMs, flow);
}

// One exchange without a pause: what the transport adds to the latency.
void BM_OneExchange(benchmark::State& state) {
  Bench& bench = Shared();
  std::uint16_t value = 0;
  std::uint8_t mode = 0;
  RunAgainstFloor(state, [&] { return bench.driver.GetSlotBinding(2, value, mode); });
}
BENCHMARK(BM_OneExchange)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(500);

// Name (busy 1 ms), binding (no pause), 14 packets of events (sleep 4 ms each).
void BM_DownloadMacro198(benchmark::State& state) {
  Bench& bench = Shared();
  const MacroRecord record = Macro198();
  RunAgainstFloor(state, [&] {
    DownloadMacro(bench.driver, 2, 0xB2, record);  // always 1: it checks no result
    return 0;
  });
}
BENCHMARK(BM_DownloadMacro198)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(60);

// Name (busy 1 ms), binding and 14 groups of events (no pause); then the slot file.
void BM_ReadButtonMacro198(benchmark::State& state) {
  Bench& bench = Shared();
  DownloadMacro(bench.driver, 2, 0xB2, Macro198());
  std::uint16_t number = 0;
  RunAgainstFloor(state, [&] { return ReadButtonMacro(bench.driver, 0, 2, number, u"Macro"); });
}
BENCHMARK(BM_ReadButtonMacro198)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(100);

// The slot file that ReadButtonMacro writes after reading: four keys in one rewrite of
// the file, outside the protocol's floor.
void BM_SaveProfileMacro(benchmark::State& state) {
  Bench& bench = Shared();
  std::uint16_t number = 0;
  MacroRecord record;
  ReadButtonMacro(bench.driver, 0, 2, number, u"Macro", &record);
  for (auto _ : state) SaveProfileMacro(record, 0, 2, u"Macro");
}
BENCHMARK(BM_SaveProfileMacro)->Unit(benchmark::kMillisecond)->Iterations(200);

// Report rate and SensorBlock (sleep 1 ms each), DebounceBlock and the ButtonTimingBlock's
// read and write (busy 1 ms each).
void BM_WritePerformanceBlocks(benchmark::State& state) {
  Bench& bench = Shared();
  ProfileSet set;
  for (auto& record : set.profiles) record = DefaultProfile();
  RunAgainstFloor(state, [&] {
    int result = WriteReportRate(bench.driver, set.profiles[0]);
    result |= WriteSensorBlock(bench.driver, set.profiles[0]);
    return result | WriteDebounce(bench.driver, set, 0);
  });
}
BENCHMARK(BM_WritePerformanceBlocks)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);

// Report rate and SensorBlock (sleep 1 ms each), DebounceBlock and ButtonTimingBlock
// (busy 1 ms each).
void BM_ReadPerformanceBlocks(benchmark::State& state) {
  Bench& bench = Shared();
  ProfileSet set;
  for (auto& record : set.profiles) record = DefaultProfile();
  RunAgainstFloor(state, [&] {
    const int result = ReadSensorBlock(bench.driver, set.profiles[0]);
    return result | ReadDebounce(bench.driver, set, 0);
  });
}
BENCHMARK(BM_ReadPerformanceBlocks)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);

}  // namespace

BENCHMARK_MAIN();

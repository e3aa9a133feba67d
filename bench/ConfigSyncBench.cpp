// The configuration program's full transfers against the virtual mouse at its 1 ms latency:
// the greeting when the mouse arrives (firmware versions, all five profiles with their
// button macros read back, the backup file rewritten) and the apply of all five profiles.
// Each is set beside its floor, worked out from the requests it sent: the latency of every
// exchange plus the pauses each command takes. The window's own pauses (the 1 ms and 100 ms
// waits around the progress window) are left out of both.
//   build/host/bench/config_sync_bench

#include <benchmark/benchmark.h>

#include "ConfigBenchWindow.h"
#include "common/FileWriteQueue.h"
#include "config_app/core/MainWindowCore.h"
#include "platform/KeyboardLayout.h"
#include "settings/MacroFiles.h"
#include "FloorRun.h"
#include "MouseBench.h"

namespace {

using namespace vespera;

constexpr std::u16string_view kMacroText = u"Macro";

// Five profiles, each with a macro of 40 strokes on its button 4, written to the mouse.
struct Bench : bench::MouseBench {
  Bench() : MouseBench("vespera-config-sync-bench") {
    platform::UseKeyboardLayoutForTests(u"00000409");
    core.SetFirmwarePackage((folder / "none.exe").u16string());
    driver.OpenDevice();
    driver.GetDeviceInfo();
    bench::GiveEveryProfileAMacro(core, kMacroText);
  }
  bench::NoWindow window;
  MainWindowCore core{driver, window, std::u16string(kMacroText)};
};

Bench& Shared() {
  static Bench bench;
  return bench;
}

// Argument 1: until the files the transfer writes in the background are on disk as well.
void WaitForFilesWhenAsked(const benchmark::State& state) {
  if (state.range(0) == 1) FileWriteQueue::WaitForAll();
}

void BM_Greeting(benchmark::State& state) {
  Bench& bench = Shared();
  bench::TimeAgainstLoggedFloor(state, bench.mouse, bench::kMouseLatencyMs, [&] {
    bench.core.OnDevicePlug(0, true);
    WaitForFilesWhenAsked(state);
    return bench.core.Connected() ? 0 : 1;
  });
}
BENCHMARK(BM_Greeting)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_ApplyAllProfiles(benchmark::State& state) {
  Bench& bench = Shared();
  bench::TimeAgainstLoggedFloor(state, bench.mouse, bench::kMouseLatencyMs, [&] {
    bench.core.ApplyProfiles(false);
    WaitForFilesWhenAsked(state);
    return 0;
  });
}
BENCHMARK(BM_ApplyAllProfiles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}  // namespace

BENCHMARK_MAIN();

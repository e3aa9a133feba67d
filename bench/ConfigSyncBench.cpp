// The configuration program's full transfers against the virtual mouse at its 1 ms latency:
// the greeting when the mouse arrives (firmware versions, all five profiles with their
// button macros read back, the backup file rewritten) and the apply of all five profiles.
// Each is set beside its floor, worked out from the requests it sent: the latency of every
// exchange plus the pauses each command takes. The window's own pauses (the 1 ms and 100 ms
// waits around the progress window) are left out of both.
//   build/host/bench/config_sync_bench

#include <benchmark/benchmark.h>

#include "config_app/core/MainWindowCore.h"
#include "platform/KeyboardLayout.h"
#include "settings/MacroFiles.h"
#include "FloorRun.h"
#include "MouseBench.h"

namespace {

using namespace vespera;

constexpr std::u16string_view kMacroText = u"Macro";

// A main window that shows nothing and runs the loading window's job at once.
class NoWindow : public MainWindowHost, private ProgressSink {
 public:
  void DispatchOnePendingMessage() override {}
  void SetBusy(bool) override {}
  void ShowProgress() override {}
  void SetProgress(int) override {}
  void HideProgress() override {}
  void Wait(std::uint32_t) override {}
  void PostToMainWindow(std::uint32_t, std::uintptr_t, std::intptr_t) override {}
  void Show(std::u16string_view, bool) override {}
  void RunLoadingWindow(const std::function<void(ProgressSink&)>& job) override { job(*this); }
  void ShowFirmwareTip(std::u16string_view) override {}
  void ShowUpdateModeWarning() override {}
  void CloseWarningWindows() override {}
  void BringToFront() override {}
  void StartAutoSwitchTimer() override {}
  void StopAutoSwitchTimer() override {}
  void StopPageTimers() override {}
  void ShowProfile(int) override {}
  void RefreshPerformancePage() override {}
  void SetConnected(bool) override {}
  void ShowFirmwareVersion(std::u16string_view) override {}
  std::optional<std::u16string> ForegroundProgram() override { return std::nullopt; }
  bool ResolveShortcut(std::u16string_view, std::u16string&) override { return false; }

 private:
  void SetPercent(int) override {}
};

// 40 key strokes with delays, as a recorded macro has them.
MacroRecord Macro40(int variant) {
  MacroRecord record;
  record.name = u"Bench";
  for (int i = 0; i < 40; ++i)
    record.events[i] = {static_cast<std::uint8_t>(i % 2), static_cast<std::uint8_t>(0x04 + (i / 2 + variant) % 26), 0,
                        static_cast<std::uint32_t>(5 + i % 7), 0};
  return record;
}

// Five profiles, each with a macro of 40 strokes on its button 4, written to the mouse.
struct Bench : bench::MouseBench {
  Bench() : MouseBench("vespera-config-sync-bench") {
    platform::UseKeyboardLayoutForTests(u"00000409");
    core.SetFirmwarePackage((folder / "none.exe").u16string());
    driver.OpenDevice();
    driver.GetDeviceInfo();
    for (int p = 0; p < kProfileCount; ++p) {
      ProfileRecord& record = core.Profiles().profiles[p];
      record = DefaultProfile();
      record.name = u"Profile";
      record.buttons[3].SetFunctionCode(static_cast<std::uint16_t>(0x2101 + 11 * p));
      SaveProfileMacro(Macro40(p), p, kFirstSlotDeviceIndex, kMacroText);
    }
    core.ApplyProfiles(false);
  }
  NoWindow window;
  MainWindowCore core{driver, window, std::u16string(kMacroText)};
};

Bench& Shared() {
  static Bench bench;
  return bench;
}

void BM_Greeting(benchmark::State& state) {
  Bench& bench = Shared();
  bench::TimeAgainstLoggedFloor(state, bench.mouse, bench::kMouseLatencyMs, [&] {
    bench.core.OnDevicePlug(0, true);
    return bench.core.Connected() ? 0 : 1;
  });
}
BENCHMARK(BM_Greeting)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_ApplyAllProfiles(benchmark::State& state) {
  Bench& bench = Shared();
  bench::TimeAgainstLoggedFloor(state, bench.mouse, bench::kMouseLatencyMs, [&] {
    bench.core.ApplyProfiles(false);
    return 0;
  });
}
BENCHMARK(BM_ApplyAllProfiles)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}  // namespace

BENCHMARK_MAIN();

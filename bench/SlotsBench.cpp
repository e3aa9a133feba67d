// Writing and reading a profile's buttons, storing a macro slot and restoring a backup,
// against the virtual mouse at its 1 ms latency. Each flow is set beside its floor, worked
// out from the requests it sent: the latency of every exchange plus the pauses each command
// takes. What lies above the floor is the driver's own cost and, for the slot store and the
// restore, the slot and backup files.
//   build/host/bench/slots_bench

#include <benchmark/benchmark.h>

#include <functional>

#include "platform/KeyboardLayout.h"
#include "settings/BackupFiles.h"
#include "settings/ButtonTransfer.h"
#include "settings/MacroFiles.h"
#include "settings/MacroTransfer.h"
#include "settings/SlotStore.h"
#include "BenchMacro.h"
#include "FloorRun.h"
#include "MouseBench.h"

namespace {

using namespace vespera;
using bench::Macro40;

constexpr std::u16string_view kMacroText = u"Macro";

// The mouse bench with a US keyboard and the main window's settings the operations work on.
struct Bench : bench::MouseBench {
  Bench() : MouseBench("vespera-slots-bench") {
    platform::UseKeyboardLayoutForTests(u"00000409");
    for (ProfileRecord& record : profiles.profiles) record = DefaultProfile();
  }
  ProfileSet profiles;
  NoWindowHost window;
  SettingsSession session{driver, profiles, window, std::u16string(kMacroText)};
};

Bench& Shared() {
  static Bench bench;
  return bench;
}

void StoreSlotFile(int slot, const MacroRecord& record) {
  SaveProfileMacro(record, slot / kSlotsPerGroup, slot % kSlotsPerGroup + kFirstSlotDeviceIndex, kMacroText);
}

void RunAgainstFloor(benchmark::State& state, const std::function<int()>& flow) {
  bench::TimeAgainstLoggedFloor(state, Shared().mouse, bench::kMouseLatencyMs, flow);
}

// Every kind of button: defaults, a media key, a keyboard key, a macro of 40 strokes, a
// wheel step played as a one-step macro, a remapped wheel.
ProfileRecord MixedProfile() {
  ProfileRecord record = DefaultProfile();
  const std::uint16_t codes[] = {0x2011, 0x2034, 0x2101, 0x2020, 0x2062, 0x2016, 0x2056, 0x2000, 0x2017};
  for (int b = 0; b < kButtonCount; ++b) record.buttons[b].SetFunctionCode(codes[b]);
  record.buttons[3].bytes[ButtonAssignment::kVirtualKey] = 0x41;
  return record;
}

void BM_WriteAllButtons(benchmark::State& state) {
  Bench& bench = Shared();
  StoreSlotFile(0, Macro40(0));
  ProfileRecord record = MixedProfile();
  RunAgainstFloor(state, [&] { return WriteAllButtons(bench.driver, record, kMacroText); });
}
BENCHMARK(BM_WriteAllButtons)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

// The read-back of a profile's buttons: each button's slot (its macro and name header),
// then the key functions, the wheel flags and the ButtonTimingBlock.
void BM_ReadButtonsWithMacros(benchmark::State& state) {
  Bench& bench = Shared();
  StoreSlotFile(0, Macro40(0));
  ProfileRecord written = MixedProfile();
  WriteAllButtons(bench.driver, written, kMacroText);
  RunAgainstFloor(state, [&] {
    MacroNumbers numbers{};
    int result = 0;
    for (int b = 0; b < kButtonCount; ++b) result |= ReadButtonMacro(bench.driver, 0, b, numbers[b], kMacroText);
    ProfileRecord record = DefaultProfile();
    return result | ReadButtons(bench.driver, record, numbers);
  });
}
BENCHMARK(BM_ReadButtonsWithMacros)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

// Slot 12 (group 1) played by five buttons in profiles 0, 2 and 4, profile 0 current.
void BM_StoreSlotPlayedByFiveButtons(benchmark::State& state) {
  Bench& bench = Shared();
  const int slot = 12;
  const std::pair<int, int> players[] = {{0, 1}, {0, 4}, {2, 2}, {4, 0}, {4, 5}};
  for (const auto& [profile, button] : players)
    bench.profiles.profiles[profile].buttons[button].SetFunctionCode(static_cast<std::uint16_t>(0x2101 + slot));
  const MacroRecord record = Macro40(3);
  RunAgainstFloor(state, [&] { return StoreSlot(bench.session, record, slot, true) ? 0 : 1; });
  for (ProfileRecord& profile : bench.profiles.profiles) profile = DefaultProfile();
}
BENCHMARK(BM_StoreSlotPlayedByFiveButtons)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// A full backup: five profiles whose button 3 plays a macro of its group, 55 slots of 40
// strokes.
void BM_LoadAllFromFile(benchmark::State& state) {
  Bench& bench = Shared();
  for (int p = 0; p < kProfileCount; ++p)
    bench.profiles.profiles[p].buttons[2].SetFunctionCode(static_cast<std::uint16_t>(0x2101 + 11 * p));
  for (int slot = 0; slot < kSlotCount; ++slot) StoreSlotFile(slot, Macro40(slot));
  const std::u16string path = (bench.folder / "full.mbf").u16string();
  SaveAllToFile(bench.session, path);
  RunAgainstFloor(state, [&] { return LoadAllFromFile(bench.session, path, 0) ? 0 : 1; });
  for (ProfileRecord& profile : bench.profiles.profiles) profile = DefaultProfile();
}
BENCHMARK(BM_LoadAllFromFile)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}  // namespace

BENCHMARK_MAIN();

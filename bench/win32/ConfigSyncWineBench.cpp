// The configuration program's greeting and the apply of all five profiles through
// HidDevice.dll, under Wine, against the virtual mouse at 1 ms latency served on the
// loopback network (a MouseServer in this process, reached by the DLL as `vmouse serve`
// would be). The floor is every exchange at one bare round trip through the DLL, measured
// first in the same run, plus the pause the driver takes after each command. Prints the
// medians against the floors; measures, asserts nothing.
//   config_sync_wine_bench [RUNS]   (default 10)
#include "../ConfigBenchWindow.h"
#include "WineBenchMouse.h"
#include "HidDevice.h"
#include "TimingHarness.h"
#include "common/FileWriteQueue.h"
#include "common/Folders.h"
#include "config_app/core/MainWindowCore.h"
#include "device/DeviceMessages.h"
#include "platform/KeyboardLayout.h"
#include "platform/MessageWindow.h"
#include "settings/BackupFiles.h"
#include "settings/MacroFiles.h"
#include "settings/ProfileFiles.h"
#include "vmouse/server/MouseServer.h"
#include "wintk/Handles.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

using namespace vespera;
using bench::Report;
using Clock = std::chrono::steady_clock;

constexpr std::u16string_view kMacroText = u"Macro";

void Measure(const char* name, vmouse::VirtualMouse& mouse, double exchangeMs, int runs,
             const std::function<void()>& flow) {
  bench::MeasureAgainstFloor(name, mouse, exchangeMs, runs, flow);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  bench::WineBenchMouse bench("vespera-config-sync-wine-bench");
  if (!bench.Ready()) return 1;
  const std::filesystem::path& folder = bench.folder;
  vmouse::VirtualMouse& mouse = bench.mouse;
  CUSBDriver& driver = bench.driver;
  const double roundTripMs = bench.exchangeMs;
  std::printf("bare round trip through HidDevice.dll at 1 ms latency: median %.3f ms\n", roundTripMs);
  bench::NoWindow window;
  MainWindowCore core(driver, window, std::u16string(kMacroText));
  core.SetFirmwarePackage((folder / "none.exe").u16string());
  bench::GiveEveryProfileAMacro(core, kMacroText);

  Measure("greeting", mouse, roundTripMs, runs, [&] { core.OnDevicePlug(0, true); });
  Measure("apply all profiles", mouse, roundTripMs, runs, [&] { core.ApplyProfiles(false); });
  // The same until the files written in the background are on disk as well.
  Measure("greeting, files too", mouse, roundTripMs, runs, [&] {
    core.OnDevicePlug(0, true);
    FileWriteQueue::WaitForAll();
  });
  Measure("apply, files too", mouse, roundTripMs, runs, [&] {
    core.ApplyProfiles(false);
    FileWriteQueue::WaitForAll();
  });
  // The parts that are files only: what the greeting and the apply spend beside the mouse.
  SettingsSession session{driver, core.Profiles(), window, std::u16string(kMacroText)};
  Report("  All.prf rewritten", [&] { SaveAllToFile(session, AllSettingsFilePath()); }, runs, true);
  Report("  five profile files saved", [&] { SaveAllProfiles(core.Profiles()); }, runs, true);
  const MacroRecord macro = bench::Macro40(0);
  Report("  one button's slot file saved", [&] { SaveProfileMacro(macro, 0, 3, kMacroText); }, 10 * runs, true);
  MacroRecord loaded;
  Report("  one slot file loaded", [&] { LoadSlot(7, loaded, kMacroText); }, 10 * runs, true);
  return 0;
}

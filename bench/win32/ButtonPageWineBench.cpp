// The button page's writes through HidDevice.dll, under Wine, against the virtual mouse at
// 1 ms latency served on the loopback network: from the choice of a menu item (what the
// page does with the menu's notice) until the mouse holds the new function and has stored
// it, for a mouse function, a key with modifiers played as a macro, a macro of 198 steps
// and the wheel pair. The floor is every exchange at one bare round trip through the DLL,
// measured first in the same run, plus the pause the driver takes after each command.
// Prints the medians against the floors; measures, asserts nothing.
//   button_page_wine_bench [RUNS]   (default 20)
#include "../BenchMacro.h"
#include "WineBenchMouse.h"
#include "TimingHarness.h"
#include "HidDevice.h"
#include "common/Folders.h"
#include "config_app/core/ButtonPageCore.h"
#include "device/DeviceMessages.h"
#include "platform/KeyboardLayout.h"
#include "platform/MessageWindow.h"
#include "settings/FunctionCatalogue.h"
#include "settings/MacroFiles.h"
#include "vmouse/server/MouseServer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

using namespace vespera;
using Clock = std::chrono::steady_clock;

constexpr std::u16string_view kMacroText = u"Macro";
constexpr int kRow = 3;  // button 4

// The page's window as the benchmark has none: the only left click may always go.
class NoPage : public ButtonPageHost {
 public:
  bool ConfirmNoLeftClick() override { return true; }
  void PostToMainWindow(std::uint32_t, std::uintptr_t, std::intptr_t) override {}
  void TellServiceLinkChanged(int) override {}
};

MacroRecord CtrlC() {
  MacroRecord record;
  record.name = u"Copy";
  record.events[0] = {0, 0xE0, 0, 10, 0};
  record.events[1] = {0, 0x06, 0, 10, 0};
  record.events[2] = {1, 0x06, 0, 10, 0};
  record.events[3] = {1, 0xE0, 0, 10, 0};
  return record;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  bench::WineBenchMouse bench("vespera-button-page-wine-bench");
  if (!bench.Ready()) return 1;
  SaveProfileMacro(bench::KeyStrokes(u"Long", 198), 0, kFirstSlotDeviceIndex, kMacroText);
  SaveProfileMacro(CtrlC(), 0, kFirstSlotDeviceIndex + 1, kMacroText);
  vmouse::VirtualMouse& mouse = bench.mouse;
  CUSBDriver& driver = bench.driver;
  const double roundTripMs = bench.exchangeMs;
  std::printf("bare round trip through HidDevice.dll at 1 ms latency: median %.3f ms\n", roundTripMs);

  ProfileSet profiles;
  for (ProfileRecord& record : profiles.profiles) record = DefaultProfile();
  NoPage page;
  ButtonPageCore core(driver, page, std::u16string(kMacroText));
  core.SetProfiles(&profiles);
  ProfileRecord& record = profiles.profiles[0];
  // Each run starts from the button's own function, so the choice always changes it.
  const auto fromDefault = [&](int row) {
    return [&record, row] { record.buttons[row].SetFunctionCode(kDefaultButtonCodes[row]); };
  };
  const auto choose = [&](int row, std::uint16_t group, std::uint16_t item) {
    return [&core, row, group, item] {
      core.ToggleMenu(row);
      core.Choose(group, item);
    };
  };
  bench::MeasureAgainstFloor("mouse function (Forward)", mouse, roundTripMs, runs, choose(kRow, 0x2001, 0x2014),
                             fromDefault(kRow));
  bench::MeasureAgainstFloor("Ctrl+C macro (4 steps)", mouse, roundTripMs, runs, choose(kRow, 0x2100, 0x2102),
                             fromDefault(kRow));
  bench::MeasureAgainstFloor("macro of 198 steps", mouse, roundTripMs, runs, choose(kRow, 0x2100, 0x2101),
                             fromDefault(kRow));
  bench::MeasureAgainstFloor("wheel pair (Scroll down on 8)", mouse, roundTripMs, runs,
                             choose(kWheelUpButton, 0x2001, 0x2017), fromDefault(kWheelUpButton));

  // What the macro's write spends beside the mouse: its slot file read.
  MacroRecord loaded;
  bench::Report("  the 198-step macro's slot file loaded", [&] { LoadSlot(0, loaded, kMacroText); }, 10 * runs, true);
  return 0;
}

#pragma once
// What the benchmarks of the configuration program's transfers share: a main window that
// shows nothing and runs the loading window's job at once, and the profiles they move.

#include "BenchMacro.h"
#include "config_app/core/MainWindowCore.h"
#include "settings/MacroFiles.h"

namespace vespera::bench {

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


// Five profiles, each with a 40-stroke macro on its button 4 (kept as its slot file), written
// to the mouse.
inline void GiveEveryProfileAMacro(MainWindowCore& core, std::u16string_view macroText) {
  for (int p = 0; p < kProfileCount; ++p) {
    ProfileRecord& record = core.Profiles().profiles[p];
    record = DefaultProfile();
    record.name = u"Profile";
    record.buttons[3].SetFunctionCode(static_cast<std::uint16_t>(0x2101 + 11 * p));
    SaveProfileMacro(Macro40(p), p, kFirstSlotDeviceIndex, macroText);
  }
  core.ApplyProfiles(false);
}

}  // namespace vespera::bench

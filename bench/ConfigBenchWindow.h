#pragma once
// What the benchmarks of the configuration program's transfers share: a main window that
// shows nothing and runs the loading window's job at once, and a recorded macro.

#include "config_app/core/MainWindowHost.h"
#include "settings/MacroModel.h"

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


// 40 key strokes with delays, as a recorded macro has them.
inline MacroRecord Macro40(int variant) {
  MacroRecord record;
  record.name = u"Bench";
  for (int i = 0; i < 40; ++i)
    record.events[i] = {static_cast<std::uint8_t>(i % 2), static_cast<std::uint8_t>(0x04 + (i / 2 + variant) % 26), 0,
                        static_cast<std::uint32_t>(5 + i % 7), 0};
  return record;
}

}  // namespace vespera::bench

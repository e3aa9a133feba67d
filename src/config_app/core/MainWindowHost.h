#pragma once
// What the main window's decisions and the device transfers ask of the window: its
// progress and loading windows, message boxes, timers, the pages, and the system's
// answers for the profile auto-switch. The main window implements it; tests record it.

#include "config_app/core/FirmwareVersions.h"
#include "settings/SettingsHost.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vespera {

// Where a transfer reports its percentage: the loading window or the progress window.
class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  virtual void SetPercent(int percent) = 0;
};

class MainWindowHost : public SettingsHost, public FirmwareMessages {
 public:
  // Runs the loading window modally; it runs the job once, shows its percentages, and
  // closes when the job returns.
  virtual void RunLoadingWindow(const std::function<void(ProgressSink& progress)>& job) = 0;
  // Message boxes of the greeting: the firmware tip with the version the updater offers,
  // and the warning that the mouse arrived in firmware-update mode.
  virtual void ShowFirmwareTip(std::u16string_view offeredVersion) = 0;
  virtual void ShowUpdateModeWarning() = 0;
  // Closes any open warning window ("QV914 WARN_DLG").
  virtual void CloseWarningWindows() = 0;
  virtual void BringToFront() = 0;
  virtual void StartAutoSwitchTimer() = 0;
  virtual void StopAutoSwitchTimer() = 0;
  // The performance page's delayed writes and calibration poll stop, so that nothing
  // pending reaches another profile.
  virtual void StopPageTimers() = 0;
  // The pages show the current set with profile `profile` active.
  virtual void ShowProfile(int profile) = 0;
  // The performance page shows its profile again (a stage changed on the mouse).
  virtual void RefreshPerformancePage() = 0;
  // The pages enable their controls while a greeted mouse is attached.
  virtual void SetConnected(bool connected) = 0;
  // The version line: the mouse's firmware version, empty while unknown.
  virtual void ShowFirmwareVersion(std::u16string_view version) = 0;
  // The program file name of the process that owns the foreground window, if any.
  virtual std::optional<std::u16string> ForegroundProgram() = 0;
  // The program a shortcut leads to; false when the link is no shortcut.
  virtual bool ResolveShortcut(std::u16string_view link, std::u16string& target) = 0;
};

}  // namespace vespera

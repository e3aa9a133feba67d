#pragma once
// What the long settings operations (storing a macro slot, restoring a backup) need from
// the configuration program's main window: its busy flag, its progress window, taking one
// pending message off the queue, waits, and messages posted to it. The main window
// implements it; tests record the calls.
#include "device/CUSBDriver.h"
#include "settings/ProfileModel.h"

#include <cstdint>
#include <string>

namespace vespera {

// Posted to the main window: select a profile and refresh the pages (wParam -1, lParam 0
// selects profile 0), and write all profiles to the mouse and the profile files (wParam the
// page's window, lParam 0).
inline constexpr std::uint32_t kSelectProfileMessage = 2926;
inline constexpr std::uint32_t kApplyProfilesMessage = 1274;

class SettingsHost {
 public:
  virtual ~SettingsHost() = default;
  virtual void DispatchOnePendingMessage() = 0;
  // While set, device notices and the auto-switch wait.
  virtual void SetBusy(bool busy) = 0;
  // The progress window, centred on the main window, starting at 0 percent.
  virtual void ShowProgress() = 0;
  virtual void SetProgress(int percent) = 0;
  virtual void HideProgress() = 0;
  virtual void Wait(std::uint32_t milliseconds) = 0;
  virtual void PostToMainWindow(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) = 0;
};

// For runs without a main window (the benchmarks, the fuzz targets): nothing is shown,
// nothing waits and nothing is posted.
class NoWindowHost : public SettingsHost {
 public:
  void DispatchOnePendingMessage() override {}
  void SetBusy(bool) override {}
  void ShowProgress() override {}
  void SetProgress(int) override {}
  void HideProgress() override {}
  void Wait(std::uint32_t) override {}
  void PostToMainWindow(std::uint32_t, std::uintptr_t, std::intptr_t) override {}
};

// The main window's state the operations work on.
struct SettingsSession {
  CUSBDriver& driver;
  ProfileSet& profiles;
  SettingsHost& host;
  std::u16string macroText;  // the language text STR_MACRO, part of the slot file names
};

}  // namespace vespera

#pragma once
// What the performance page's decisions ask of its window: its timers, its controls, its
// dialogs and the messages it posts. The page implements it; tests record it and run the
// timers on a clock of their own.

#include "config_app/core/PerformanceSettings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vespera {

// Posted by the page to itself with the calibration status once the calibration window has
// closed: the result dialog shows.
inline constexpr std::uint32_t WM_CALIBRATION_RESULT = 2932;

class PerformancePageHost {
 public:
  virtual ~PerformancePageHost() = default;

  // Starting a timer that runs starts its period again.
  virtual void StartTimer(std::uintptr_t id, std::uint32_t milliseconds) = 0;
  virtual void StopTimer(std::uintptr_t id) = 0;

  virtual void ShowValues(const PerformanceView& view) = 0;
  virtual void FocusSlider(int sliderId) = 0;
  virtual void PostToPage(std::uint32_t message, std::uintptr_t wParam) = 0;
  virtual void PostToMainWindow(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) = 0;
  // The page's window as message parameters carry it.
  virtual std::uintptr_t PageWindow() const = 0;

  // The calibration window, modal: returns once it has closed, whoever closed it.
  virtual void RunCalibrationWindow() = 0;
  virtual void ShowCalibrationResult(bool succeeded) = 0;
  // The message windows ("QV914 WARN_DLG"): whether one is open, and asking all to close.
  virtual bool WarningWindowOpen() = 0;
  virtual void CloseWarningWindows() = 0;
  virtual void PumpMessagesFor(std::uint32_t milliseconds) = 0;
  virtual void Wait(std::uint32_t milliseconds) = 0;

  // True when the user confirms the factory reset.
  virtual bool ConfirmReset() = 0;
  // The file the user chose in the backup (save) or restore (open) dialog; nullopt when
  // the dialog was cancelled.
  virtual std::optional<std::u16string> ChooseBackupFile() = 0;
  virtual std::optional<std::u16string> ChooseRestoreFile() = 0;
  // Tells the user what went wrong: the language text of the page's section with this key.
  virtual void ShowProblem(std::u16string_view key) = 0;
};

}  // namespace vespera

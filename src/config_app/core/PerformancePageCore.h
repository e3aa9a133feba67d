#pragma once
// The performance page's decisions: slider changes and their delayed writes, the stage,
// axis and lift-off buttons, the factory reset, saving, loading, backing up and restoring
// every setting, and the surface calibration. It edits the active profile of the main
// window's set in place and writes each change to the mouse, followed by StoreSettings.
// Portable; the window, its timers and its dialogs come through PerformancePageHost.

#include "config_app/core/PerformancePageHost.h"
#include "settings/SettingsHost.h"

#include <cstdint>
#include <optional>

namespace vespera {

class PerformancePageCore {
 public:
  explicit PerformancePageCore(PerformancePageHost& host) : host_(host) {}

  // The main window's driver, profiles, window and slot-file names; until then the page
  // has nothing to show or change.
  void Attach(const SettingsSession& session) { session_.emplace(session); }
  bool Attached() const { return session_.has_value(); }

  // The controls show the active profile.
  void Refresh();
  PerformanceView View() const;

  // A slider asks for a value (message 1136); a value outside its range keeps the
  // slider's current value.
  void OnSliderChanged(int sliderId, int value);
  void SelectStage(int stage);
  void ToggleSeparateAxes();
  void ToggleManualLift();
  void FactoryReset();
  void SaveAll();
  void LoadAll();
  void Backup();
  void Restore();

  void StartCalibration();
  bool Calibrating() const { return calibrating_; }
  // The page's timers and message 2932.
  void OnTimer(std::uintptr_t id);
  void OnCalibrationResult(std::uint8_t status);

  // Whether the calibration button may be pressed while the page is enabled.
  bool CalibrationAvailable() const { return !calibrating_; }

 private:
  ProfileRecord* Active();
  void Commit();
  void RunDelayedWrite(std::uintptr_t id);
  void PollCalibration();
  void FinishCalibration(std::uint8_t status);
  void TakeCalibratedLift();
  void CloseWarningWindows();
  void WaitForCalibrationWindow();

  PerformancePageHost& host_;
  std::optional<SettingsSession> session_;
  bool calibrating_ = false;
  int polls_ = 0;
  std::uint8_t calibrationStatus_ = 0;
};

}  // namespace vespera

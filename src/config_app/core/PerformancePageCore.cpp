#include "config_app/core/PerformancePageCore.h"

#include "config_app/core/BackupFileCheck.h"
#include "config_app/core/ConfigMessages.h"
#include "device/WireCommands.h"
#include "platform/FileReplace.h"
#include "settings/BackupFiles.h"
#include "settings/PerformanceBlocks.h"

#include <cmath>

namespace vespera {

namespace {

constexpr std::uint8_t kCalibrationSucceeded = 18;
constexpr std::uint8_t kCalibrationFailed = 19;
// About 20 seconds of polls; a poll count above it ends the calibration as failed.
constexpr int kMaxCalibrationPolls = 200;
// The poll count that ends the calibration at the next poll (the user closed its window).
constexpr int kCalibrationAbandoned = 300;
constexpr int kWindowCloseTries = 3;
constexpr std::uint32_t kWarningClosePump = 100;
constexpr std::uint32_t kResultPause = 10;

constexpr std::uint8_t kCalibrationMarker = 255;

}  // namespace

ProfileRecord* PerformancePageCore::Active() {
  if (!session_) return nullptr;
  ProfileSet& set = session_->profiles;
  return &set.profiles[IsProfileIndex(set.currentProfile) ? set.currentProfile : 0];
}

// Device command errors are not shown: the record keeps what the user chose.
void PerformancePageCore::Commit() { session_->driver.StoreSettings(); }

PerformanceView PerformancePageCore::View() const {
  if (!session_) return ViewOf(DefaultProfile());
  const ProfileSet& set = session_->profiles;
  return ViewOf(set.profiles[IsProfileIndex(set.currentProfile) ? set.currentProfile : 0]);
}

void PerformancePageCore::Refresh() { host_.ShowValues(View()); }

void PerformancePageCore::OnSliderChanged(int sliderId, int value) {
  ProfileRecord* record = Active();
  const std::optional<SliderRange> range = RangeOfSlider(sliderId);
  if (record == nullptr || !range) return;
  if (!range->Holds(value)) value = SliderValue(View(), sliderId);
  if (const std::optional<std::uintptr_t> timer = ApplySliderValue(*record, sliderId, value)) {
    host_.StartTimer(*timer, kDelayedWriteMilliseconds);
  }
  Refresh();
  host_.FocusSlider(sliderId);
}

void PerformancePageCore::SelectStage(int stage) {
  ProfileRecord* record = Active();
  if (record == nullptr || stage < 0 || stage >= kStageCount) return;
  record->selectedStage = static_cast<std::uint8_t>(stage);
  WriteSensorBlock(session_->driver, *record);
  Commit();
  Refresh();
}

void PerformancePageCore::ToggleSeparateAxes() {
  ProfileRecord* record = Active();
  if (record == nullptr) return;
  CpiStage& stage = record->stages[View().selectedStage];
  stage.separateAxes = stage.separateAxes == 1 ? 0 : 1;
  if (stage.separateAxes == 0) stage.y = stage.x;
  host_.StartTimer(kSensorBlockTimer, kDelayedWriteMilliseconds);
  Refresh();
}

void PerformancePageCore::ToggleManualLift() {
  ProfileRecord* record = Active();
  if (record == nullptr) return;
  std::uint8_t& manual = record->base[BaseSettings::kManualLift];
  manual = manual == 1 ? 0 : 1;
  WriteSensorBlock(session_->driver, *record);
  Commit();
  Refresh();
}

void PerformancePageCore::FactoryReset() {
  if (!host_.ConfirmReset()) return;
  host_.PostToMainWindow(WM_FACTORY_RESET, host_.PageWindow(), -1);
}

void PerformancePageCore::SaveAll() {
  if (!session_) return;
  host_.PostToMainWindow(WM_APPLY_PROFILES, 0, 0);
  if (!SaveAllToFile(*session_, AllSettingsFilePath())) host_.ShowProblem(u"STR_SAVE_FAILED");
}

void PerformancePageCore::LoadAll() {
  if (!session_) return;
  const std::u16string path = AllSettingsFilePath();
  if (!platform::FileExists(path)) {
    host_.ShowProblem(u"STR_LOAD_MISSING");
    return;
  }
  if (!LoadAllFromFile(*session_, path, host_.PageWindow())) host_.ShowProblem(u"STR_SAVE_FAILED");
}

void PerformancePageCore::Backup() {
  if (!session_) return;
  const std::optional<std::u16string> path = host_.ChooseBackupFile();
  if (!path) return;
  if (!SaveAllToFile(*session_, *path)) host_.ShowProblem(u"STR_BACKUP_FAILED");
}

// Only a whole backup is restored: anything else would empty every macro slot it lacks.
void PerformancePageCore::Restore() {
  if (!session_) return;
  const std::optional<std::u16string> path = host_.ChooseRestoreFile();
  if (!path) return;
  if (!platform::FileExists(*path)) {
    host_.ShowProblem(u"STR_RESTORE_MISSING");
    return;
  }
  if (!IsWholeBackupFile(*path)) {
    host_.ShowProblem(u"STR_RESTORE_INVALID");
    return;
  }
  if (!LoadAllFromFile(*session_, *path, host_.PageWindow())) host_.ShowProblem(u"STR_SAVE_FAILED");
}

// --- timers ---

void PerformancePageCore::OnTimer(std::uintptr_t id) {
  switch (id) {
    case kSensorBlockTimer:
    case kReportRateTimer:
    case kDebounceTimer: RunDelayedWrite(id); break;
    case kCalibrationPollTimer: PollCalibration(); break;
    case kCalibrationCloseTimer: WaitForCalibrationWindow(); break;
    default: break;
  }
}

void PerformancePageCore::RunDelayedWrite(std::uintptr_t id) {
  host_.StopTimer(id);
  ProfileRecord* record = Active();
  if (record == nullptr) return;
  CUSBDriver& driver = session_->driver;
  if (id == kSensorBlockTimer) WriteSensorBlock(driver, *record);
  if (id == kReportRateTimer) WriteReportRate(driver, *record);
  if (id == kDebounceTimer) WriteDebounce(driver, session_->profiles, session_->profiles.currentProfile);
  Commit();
}

// --- calibration ---

// Runs until the calibration window closes: the poll timer works inside its modal loop.
void PerformancePageCore::StartCalibration() {
  if (!session_ || calibrating_) return;
  calibrating_ = true;
  Refresh();
  std::uint8_t status = 0;
  session_->driver.Calibrate(kControlCalibrationSub, 1, status);
  polls_ = 0;
  host_.StartTimer(kCalibrationPollTimer, kCalibrationPollMilliseconds);
  host_.RunCalibrationWindow();
  // Closed by the user (or by the end of the calibration, when the poll has stopped).
  polls_ = kCalibrationAbandoned;
}

// A poll whose answer is final, or the end of waiting for one: more than 200 polls, the
// user gave up, or the mouse has gone. Past that point the mouse is not asked again.
void PerformancePageCore::PollCalibration() {
  if (!calibrating_) {
    host_.StopTimer(kCalibrationPollTimer);
    return;
  }
  CUSBDriver& driver = session_->driver;
  if (polls_ > kMaxCalibrationPolls || !driver.IsOpen()) {
    FinishCalibration(kCalibrationFailed);
    return;
  }
  std::uint8_t status = 0;
  driver.Calibrate(kPollCalibrationSub, 0, status);
  if (status == kCalibrationSucceeded || status == kCalibrationFailed) {
    FinishCalibration(status);
    return;
  }
  ++polls_;
}

void PerformancePageCore::FinishCalibration(std::uint8_t status) {
  host_.StopTimer(kCalibrationPollTimer);
  if (status == kCalibrationSucceeded) TakeCalibratedLift();
  calibrationStatus_ = status;
  std::uint8_t ignored = 0;
  session_->driver.Calibrate(kControlCalibrationSub, 0, ignored);
  CloseWarningWindows();
  host_.StartTimer(kCalibrationCloseTimer, kCalibrationCloseMilliseconds);
}

// The measured lift-off from the mouse's SensorBlock; a block that could not be read
// leaves the record as it was rather than taking zeros for a measurement.
void PerformancePageCore::TakeCalibratedLift() {
  ProfileRecord* record = Active();
  SensorBytes block{};
  if (record == nullptr || session_->driver.GetPerformance(block) != 0) return;
  BaseSettings& base = record->base;
  base[BaseSettings::kLiftCode] = block[9];
  base[BaseSettings::kLiftDistance] = static_cast<std::uint8_t>(50 - std::lround(block[8] / 6.0));
  base[BaseSettings::kCalibrationMarker] = kCalibrationMarker;
  base[BaseSettings::kManualLift] = 0;
  Commit();
}

void PerformancePageCore::CloseWarningWindows() {
  for (int attempt = 0; attempt < kWindowCloseTries && host_.WarningWindowOpen(); ++attempt) {
    host_.CloseWarningWindows();
    host_.PumpMessagesFor(kWarningClosePump);
  }
}

void PerformancePageCore::WaitForCalibrationWindow() {
  Refresh();
  if (host_.WarningWindowOpen()) return;
  host_.StopTimer(kCalibrationCloseTimer);
  host_.PostToPage(WM_CALIBRATION_RESULT, calibrationStatus_);
}

// The result shows once no message window is left; a window that will not close puts the
// result back in the queue.
void PerformancePageCore::OnCalibrationResult(std::uint8_t status) {
  host_.Wait(kResultPause);
  for (int attempt = 0; attempt < kWindowCloseTries; ++attempt) {
    if (!host_.WarningWindowOpen()) {
      const bool succeeded = status == kCalibrationSucceeded;
      if (succeeded) {
        if (ProfileRecord* record = Active()) {
          record->base[BaseSettings::kManualLift] = 0;
          WriteSensorBlock(session_->driver, *record);
          Commit();
        }
      }
      calibrating_ = false;
      Refresh();
      host_.ShowCalibrationResult(succeeded);
      return;
    }
    host_.CloseWarningWindows();
    host_.PumpMessagesFor(kResultPause);
    host_.Wait(kResultPause);
  }
  host_.PostToPage(WM_CALIBRATION_RESULT, status);
}

}  // namespace vespera

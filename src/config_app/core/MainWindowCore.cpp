/*
 * Runs the main window's reactions to the mouse. On arrival, Greet reads the firmware versions,
 * prepares the mouse, and reads every setting inside the loading window. FinishGreeting then
 * selects the profile, starts the auto-switch timer and queues the settings file save.
 * state_.snapshot holds what the mouse last held, and RevertProfile copies it back. While
 * state_.busy is set, device notices and the auto-switch timer are ignored. Removal stops the
 * auto-switch and disables the pages.
 */
#include "config_app/core/MainWindowCore.h"

#include "common/DebugLog.h"
#include "config_app/core/ConfigMessages.h"
#include "device/WireCommands.h"
#include "service/AutoSwitch.h"
#include "settings/BackupFiles.h"
#include "settings/ProfileFiles.h"

namespace vespera {

namespace {

// Writes only while the debug flag is set.
void Log(std::u16string_view text) {
  if (DebugFlag()) DebugLog(text);
}

}  // namespace

MainWindowCore::MainWindowCore(CUSBDriver& driver, MainWindowHost& host, std::u16string macroText)
    : driver_(driver),
      host_(host),
      sync_(driver, state_, host, std::move(macroText)),
      firmwarePackage_(FirmwareVersions::PackagePath()) {}

void MainWindowCore::LoadSettings() {
  // Validation comes first so the snapshot starts as the same checked set.
  ValidateProfileSet(state_.profiles);
  state_.snapshot = state_.profiles;
}

// --- the mouse arrives and leaves ---

void MainWindowCore::OnDevicePlug(std::uintptr_t wParam, bool arrived) {
  if (DebugFlag()) DebugLog(u"onDevicePlug: %s", arrived ? u"OPEN" : u"CLOSE");
  // The low word is the instance and the high word the position. For example, 0x00020001 gives
  // instance 1 at position 2.
  const int instance = static_cast<int>(wParam & 0xFFFF);
  const int position = static_cast<int>((wParam >> 16) & 0xFFFF);
  if (instance != kNormalInstance) {
    if (arrived) host_.ShowUpdateModeWarning();
    return;
  }
  if (arrived) Greet(position);
  else OnRemoval();
}

void MainWindowCore::OnRemoval() {
  host_.StopAutoSwitchTimer();
  connected_ = false;
  host_.SetConnected(false);
}

// An arrival while a greeting runs (the loading window pumps messages) is greeted once the
// running greeting has ended, so two greetings never run inside each other.
void MainWindowCore::Greet(int position) {
  if (greeting_) {
    greetAgain_ = true;
    greetPosition_ = position;
    return;
  }
  greeting_ = true;
  ReadFirmware();
  host_.CloseWarningWindows();
  if (driver_.IsOpen()) {
    PrepareMouse(position);
    // The job runs inside a modal loop, so a new arrival can reach Greet here; greeting_ turns it
    // into a queued one.
    host_.RunLoadingWindow([this](ProgressSink& progress) { sync_.ReadAllFromDevice(progress, -1); });
    Log(u"Load Dev Info Finish");
    // The snapshot is taken from what was just read, so a revert returns to the mouse's own
    // values.
    state_.snapshot = state_.profiles;
    state_.busy = false;
    FinishGreeting();
  }
  greeting_ = false;
  if (greetAgain_) {
    greetAgain_ = false;
    // Only the last queued position is kept. It is greeted only if the mouse is still open.
    if (driver_.IsOpen()) Greet(greetPosition_);
  }
}

void MainWindowCore::ReadFirmware() {
  FirmwareVersions versions;
  versions.ReadPackage(firmwarePackage_, host_);
  versions.QueryMouse(driver_);
  versions.SelectEntryAndImage();
  // The tip shows when the package is newer or when SetFirmwareTip asked for it. It shows once and
  // is then cleared.
  if (versions.CompareFirmware() == kNewerFirmwareOffered) firmwareTip_ = true;
  firmwareVersion_ = versions.MouseFirmwareVersion();
  host_.ShowFirmwareVersion(firmwareVersion_);
  if (!firmwareTip_) return;
  Log(u"Post Show Info");
  host_.ShowFirmwareTip(versions.OfferedVersion());
  firmwareTip_ = false;
}

void MainWindowCore::PrepareMouse(int position) {
  // busy stays set until Greet clears it after the loading window, even if this returns early.
  state_.busy = true;
  driver_.GetDeviceInfo(position);
  // A mouse that stopped answering gets no event setup or sync, but the greeting still continues.
  if (driver_.StoppedAnswering()) return;
  driver_.SetEventConfig(kEventMaskIndex, kNoticeEventMask, kNoticeEventFlags, position);
  driver_.SetEventConfig(kPendingNoticeIndex, 0, 0, position);
  if (const std::optional<int> active = ReadActiveProfile(position)) {
    // The current profile changes only when the mouse names an index the set can hold.
    state_.profiles.currentProfile = static_cast<std::uint8_t>(*active);
  }
  driver_.SendSync(position);
}

// The mouse may have left while the loading window ran: then the pages stay disconnected
// and the auto-switch stays off until it arrives again.
void MainWindowCore::FinishGreeting() {
  SelectProfile(state_.profiles.currentProfile);
  Log(u"PutSettingToControl Finish");
  host_.CloseWarningWindows();
  host_.BringToFront();
  const bool attached = driver_.IsOpen();
  // Auto-switch runs only while the mouse is still attached after loading.
  if (attached) host_.StartAutoSwitchTimer();
  SaveAllToFileLater(state_.profiles, sync_.MacroText(), AllSettingsFilePath());
  connected_ = attached;
  host_.SetConnected(attached);
}

std::optional<int> MainWindowCore::ReadActiveProfile(int position) {
  const std::optional<std::uint8_t> active = driver_.ReadStateProfile(position);
  if (!active || !IsProfileIndex(*active)) return std::nullopt;
  return *active;
}

// --- the mouse's own buttons ---

// Without an answer naming a profile there is nothing to follow: the window keeps its state.
void MainWindowCore::OnDeviceNotice(std::uintptr_t wParam) {
  // The event is acknowledged before the state is read, even when the notice is then ignored.
  driver_.AckEvent();
  const std::optional<int> active = ReadActiveProfile();
  if (!active || state_.busy) return;
  TakeSelectedStage(*active);
  // With wParam 0 the pages keep their profile, but the device profile and snapshot still follow
  // the mouse.
  if (wParam != 0 && *active != state_.profiles.currentProfile) SelectProfile(*active);
  state_.deviceActiveProfile = *active;
  state_.snapshot.currentProfile = static_cast<std::uint8_t>(*active);
}

void MainWindowCore::TakeSelectedStage(int profile) {
  SensorBytes sensor{};
  // A nonzero result is a failed read. The stage is byte 0 and must be below kStageCount.
  if (driver_.GetPerformance(sensor) != 0) return;
  const std::uint8_t stage = sensor[0];
  if (stage >= kStageCount) return;
  ProfileRecord& record = state_.profiles.profiles[static_cast<std::size_t>(profile)];
  if (record.selectedStage != stage) {
    record.selectedStage = stage;
    host_.RefreshPerformancePage();
  }
  // The snapshot gets the stage too, so a revert does not undo a stage change the mouse made.
  state_.snapshot.profiles[static_cast<std::size_t>(profile)].selectedStage = stage;
}

// --- profiles ---

void MainWindowCore::SelectProfile(int profile) {
  if (profile < 0) profile = state_.profiles.currentProfile;
  if (!IsProfileIndex(profile)) return;
  // Page timers stop before the current profile changes, so no pending write reaches the new
  // profile.
  host_.StopPageTimers();
  state_.profiles.currentProfile = static_cast<std::uint8_t>(profile);
  driver_.SetActiveProfile(static_cast<std::uint8_t>(profile));
  host_.ShowProfile(profile);
}

void MainWindowCore::RevertProfile() {
  const int active = state_.profiles.currentProfile;
  if (!IsProfileIndex(active)) return;
  // The snapshot record replaces the edited one, is selected, and is then posted for writing with
  // the profile in lParam.
  state_.profiles.profiles[static_cast<std::size_t>(active)] = state_.snapshot.profiles[static_cast<std::size_t>(active)];
  SelectProfile(active);
  host_.PostToMainWindow(WM_APPLY_PROFILES, 0, active);
}

void MainWindowCore::OnAutoSwitchTimer() {
  if (!driver_.IsOpen() || state_.busy) return;
  const std::optional<int> linked = ProfileInFront(
      state_.profiles, [this] { return host_.ForegroundProgram(); },
      [this](std::u16string_view link, std::u16string& target) { return host_.ResolveShortcut(link, target); });
  // The switch happens only when the front program links to a profile other than the current one.
  if (linked && *linked != state_.profiles.currentProfile) SelectProfile(*linked);
}

}  // namespace vespera

/*
 * Moves whole profiles between the mouse and SyncState. Reading fills state.profiles, writing
 * sends state.profiles and copies it into the snapshot, and the factory reset clears both sides
 * and then reads back. Each device command returns 0 on success, and reads OR the results
 * together, so one failure makes the whole result nonzero. BeginTransfer and EndTransfer set and
 * clear the busy flag around the progress display, and Pump lets one queued window message through
 * between steps.
 */
#include "config_app/core/DeviceSync.h"

#include "config_app/core/ConfigMessages.h"
#include "device/DeviceReport.h"
#include "settings/ButtonTransfer.h"
#include "settings/MacroTransfer.h"
#include "settings/PerformanceBlocks.h"
#include "settings/ProfileFiles.h"

#include <algorithm>

namespace vespera {

namespace {

constexpr int kProgressStart = 10;
constexpr int kProgressDone = 100;
constexpr int kReadStep = 16;
constexpr int kApplyStepOne = 80;
constexpr int kApplyStepAll = 16;
constexpr std::size_t kNameUnitsFromMouse = 16;
constexpr std::uint8_t kEmptyMacroFunction = 255;
constexpr std::uint16_t kResetDeviceIndices = 20;

// The buttons the mouse reports, never more than a record holds.
int ButtonsToRead(const CUSBDriver& driver) {
  // The count is the information word's second byte: a word of 0x0C05 reports 12 buttons, capped
  // at kButtonCount.
  const int reported = static_cast<int>((driver.Information().word >> 8) & 0xFF);
  return std::min(reported, kButtonCount);
}

}  // namespace

std::u16string NameFromMouse(const ProfileNameBytes& bytes, std::u16string_view oldName) {
  std::u16string name;
  for (std::size_t unit = 0; unit < kNameUnitsFromMouse; ++unit) {
    // Each unit is two bytes read with ReadU16; a zero unit ends the name early and drops the rest
    // of the old name.
    const auto value = static_cast<char16_t>(ReadU16(&bytes[2 * unit]));
    if (value == 0) return FitNameField(name);
    name += value;
  }
  // Only a name that fills all 16 units keeps the old name's tail: an old 20-unit name keeps its
  // units 16 to 19.
  if (oldName.size() > kNameUnitsFromMouse) name += oldName.substr(kNameUnitsFromMouse);
  return FitNameField(name);
}

DeviceSync::DeviceSync(CUSBDriver& driver, SyncState& state, MainWindowHost& host, std::u16string macroText)
    : driver_(driver), state_(state), host_(host), macroText_(std::move(macroText)) {}

int DeviceSync::ReadAllFromDevice(ProgressSink& progress, int profile) {
  progress.SetPercent(kProgressStart);
  // A mouse that has already stopped answering reports failure without any command being sent.
  if (driver_.StoppedAnswering()) {
    progress.SetPercent(kProgressDone);
    return 1;
  }
  int result = 0;
  int first = profile;
  int last = profile;
  if (profile == -1) {
    std::uint8_t active = 0;
    const int read = driver_.GetActiveProfile(active);
    result |= read;
    // A profile number the mouse cannot have is not taken.
    if (read == 0 && IsProfileIndex(active)) {
      state_.deviceActiveProfile = active;
      state_.profiles.currentProfile = active;
    }
    first = 0;
    last = kProfileCount - 1;
  } else if (!IsProfileIndex(profile)) {
    return 1;
  }
  result |= driver_.SendSync();
  for (int e = first; e <= last; ++e) {
    if (driver_.StoppedAnswering()) {
      result = 1;
      break;
    }
    result |= driver_.SetActiveProfile(static_cast<std::uint8_t>(e));
    // Progress climbs 16 per profile from 10: profile 4 shows 74 before its read.
    progress.SetPercent(kReadStep * e + kProgressStart);
    result |= ReadProfile(e);
    Pump();
  }
  UserBlock block{};
  // The debounce block is read only from an open mouse that still answers; otherwise it counts as
  // a failure.
  const int blockRead = driver_.IsOpen() && !driver_.StoppedAnswering() ? driver_.ReadUserBlock(0, block) : 1;
  if (blockRead == 0) DecodeDebounceBlock(block, state_.profiles);
  result |= blockRead;
  progress.SetPercent(kProgressDone);
  return result;
}

int DeviceSync::ReadProfile(int profile) {
  ProfileRecord& record = state_.profiles.profiles[static_cast<std::size_t>(profile)];
  ProfileNameBytes name{};
  int result = driver_.GetProfileName(static_cast<std::uint8_t>(profile), name);
  if (result == 0) record.name = NameFromMouse(name, record.name);
  MacroNumbers macroNumbers{};
  // A mouse that stops answering ends the profile before its buttons and sensor block are read.
  for (int button = 0; button < ButtonsToRead(driver_); ++button) {
    if (driver_.StoppedAnswering()) return 1;
    result |= ReadButtonMacro(driver_, profile, button, macroNumbers[static_cast<std::size_t>(button)], macroText_);
  }
  result |= ReadButtons(driver_, record, macroNumbers);
  result |= ReadSensorBlock(driver_, record);
  return result;
}

void DeviceSync::BeginTransfer() {
  Pump();
  host_.Wait(1);
  state_.busy = true;
  host_.ShowProgress();
}

void DeviceSync::EndTransfer() {
  host_.SetProgress(kProgressDone);
  host_.Wait(100);
  host_.HideProgress();
  Pump();
  host_.Wait(1);
  state_.busy = false;
}

void DeviceSync::CopyIntoSnapshot(bool onlyActive) {
  // With onlyActive, only the active record is copied, and the other records keep what the mouse
  // last held.
  if (!onlyActive) {
    state_.snapshot = state_.profiles;
    return;
  }
  const std::uint8_t active = state_.profiles.currentProfile;
  state_.snapshot.currentProfile = active;
  if (IsProfileIndex(active)) state_.snapshot.profiles[active] = state_.profiles.profiles[active];
}

void DeviceSync::ApplyProfiles(bool onlyActive) {
  BeginTransfer();
  // The profile files are handed the edited set before any device command.
  SaveAllProfilesLater(state_.profiles);
  CopyIntoSnapshot(onlyActive);
  const int active = state_.profiles.currentProfile;
  // An active profile the set cannot hold writes nothing but still runs its steps.
  const int first = onlyActive ? active : 0;
  const int last = onlyActive ? active : kProfileCount - 1;
  // The steps share 80 points: all five profiles at 16 each run from 10 to 90, and one profile
  // takes all 80, also ending at 90, half after its writes and half after the pause.
  const double step = onlyActive ? kApplyStepOne : kApplyStepAll;
  double progress = kProgressStart;
  driver_.SendSync();
  host_.SetProgress(kProgressStart);
  host_.Wait(1);
  for (int e = first; e <= last; ++e) {
    if (driver_.IsOpen() && IsProfileIndex(e) && !driver_.StoppedAnswering()) {
      WriteProfile(e);
      progress += step / 2;
      host_.SetProgress(static_cast<int>(progress));
      WriteSensorBlock(driver_, state_.profiles.profiles[static_cast<std::size_t>(e)]);
      WriteReportRate(driver_, state_.profiles.profiles[static_cast<std::size_t>(e)]);
      driver_.StoreSettings();
    }
    progress += step / 2;
    host_.SetProgress(static_cast<int>(progress));
    host_.Wait(1);
    Pump();
  }
  // The snapshot is copied again after the writes, then the mouse is set to the snapshot's current
  // profile, because WriteProfile leaves the last profile written active.
  CopyIntoSnapshot(onlyActive);
  state_.deviceActiveProfile = state_.snapshot.currentProfile;
  driver_.SetActiveProfile(state_.snapshot.currentProfile);
  EndTransfer();
}

void DeviceSync::WriteProfile(int profile) {
  ProfileRecord& record = state_.profiles.profiles[static_cast<std::size_t>(profile)];
  driver_.SetActiveProfile(static_cast<std::uint8_t>(profile));
  WriteDebounce(driver_, state_.profiles, profile);
  driver_.SetProfileName(static_cast<std::uint8_t>(profile), record.name);
  WriteAllButtons(driver_, record, macroText_);
}

void DeviceSync::FactoryReset() {
  // The records and the current index are reset first, so the read-back below starts from them.
  for (ProfileRecord& record : state_.profiles.profiles) ResetProfile(record, true);
  if (!IsProfileIndex(state_.profiles.currentProfile)) state_.profiles.currentProfile = 0;
  BeginTransfer();
  driver_.ResetToDefaults();
  driver_.WriteUserBlock(0, UserBlock{});
  for (int e = 0; e < kProfileCount; ++e) ResetProfileOnMouse(e);
  driver_.SetActiveProfile(0);
  // The read-back replaces the records from the mouse before the snapshot and the files are taken
  // from them.
  host_.RunLoadingWindow([this](ProgressSink& progress) { ReadAllFromDevice(progress, -1); });
  state_.snapshot = state_.profiles;
  SaveAllProfiles(state_.profiles);
  host_.PostToMainWindow(WM_SELECT_PROFILE, 0, state_.profiles.currentProfile);
  EndTransfer();
}

void DeviceSync::ResetProfileOnMouse(int profile) {
  driver_.SetActiveProfile(static_cast<std::uint8_t>(profile));
  driver_.SetProfileName(static_cast<std::uint8_t>(profile), u"");
  // Each profile sends an empty macro to each of its 20 indices; progress runs 20 per profile and
  // reaches 100 after the fifth.
  for (std::uint16_t index = 0; index < kResetDeviceIndices; ++index) {
    if (!driver_.StoppedAnswering()) DownloadMacro(driver_, index, kEmptyMacroFunction, MacroRecord{});
    host_.SetProgress(20 * profile + index);
  }
  driver_.StoreSettings();
  host_.SetProgress(20 * (profile + 1));
}

}  // namespace vespera

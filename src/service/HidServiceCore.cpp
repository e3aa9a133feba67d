/*
 * Holds the service's profile set and pause flag, and acts on each window message. Start prepares
 * the folders, tray, settings and device. A plug greets the mouse and starts the auto-switch
 * timer. Notices and configuration starts adopt the mouse's active profile. Each timer tick moves
 * to the profile linked to the foreground program, and tells the mouse only when the service is
 * not paused.
 */
#include "service/HidServiceCore.h"

#include "common/Folders.h"
#include "common/TraySetting.h"
#include "service/AutoSwitch.h"
#include "device/WireCommands.h"
#include "settings/ProfileFiles.h"

namespace vespera {

HidServiceCore::HidServiceCore(CUSBDriver& driver, ServiceHost& host) : driver_(driver), host_(host) {}

void HidServiceCore::Start() {
  EnsureDataFolder(kDataFolderRelative);
  EnsureDataFolder(std::u16string(kDataFolderRelative) + u"Profiles\\");
  StartTrayIfWanted();
  LoadSettings();
  driver_.OpenDevice();
}

void HidServiceCore::LoadSettings() { ValidateProfileSet(profiles_); }

void HidServiceCore::StartTrayIfWanted() {
  if (ReadEnableTray() != 0) host_.StartTrayProgram();
}

void HidServiceCore::OnDevicePlug(bool arrived) {
  if (!arrived) {
    // On removal only the timer stops; the profile set is kept as it was.
    host_.StopAutoSwitchTimer();
    return;
  }
  driver_.GetDeviceInfo();
  driver_.ReadStateProfile();  // the reply is not used; the mouse is awake once it answers
  driver_.SetEventConfig(kEventMaskIndex, kNoticeEventMask, kNoticeEventFlags);
  host_.StartAutoSwitchTimer();
  StartTrayIfWanted();
}

// When every attempt fails there is no reply to take: the service keeps the profile it had.
void HidServiceCore::OnDeviceNotice() {
  driver_.AckEvent();
  // The notice is acknowledged before the active profile is read back.
  if (const std::optional<std::uint8_t> active = driver_.ReadStateProfile()) profiles_.currentProfile = *active;
}

void HidServiceCore::OnConfigActive(bool configurationStarted) {
  if (configurationStarted) {
    // While paused, the timer still tracks the foreground profile but does not send it to the
    // mouse.
    paused_ = 1;
    if (const std::optional<std::uint8_t> active = driver_.ReadStateProfile()) profiles_.currentProfile = *active;
    return;
  }
  paused_ = 0;
  LoadSettings();
}

void HidServiceCore::OnLinkChanged(std::uintptr_t profile) {
  for (int index = 0; index < kProfileCount; ++index) {
    // A value of 0 or above 4 rereads every link. A value from 1 to 4 rereads only the record with
    // that index, so 2 rereads index 2.
    const bool all = profile < 1 || profile > 4;
    if (all || static_cast<std::uintptr_t>(index) == profile) {
      profiles_.profiles[static_cast<std::size_t>(index)].linkName = ReadLinkName(index);
    }
  }
}

void HidServiceCore::OnAutoSwitchTimer() {
  if (!driver_.IsOpen()) return;
  const std::optional<int> linked = ProfileInFront(
      profiles_, [this] { return host_.ForegroundProgram(); },
      [this](std::u16string_view link, std::u16string& target) { return host_.ResolveShortcut(link, target); });
  if (!linked || *linked == profiles_.currentProfile) return;
  profiles_.currentProfile = static_cast<std::uint8_t>(*linked);
  if (!paused_) driver_.SetActiveProfile(profiles_.currentProfile);
}

}  // namespace vespera

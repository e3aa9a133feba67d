#pragma once
// Everything the device service does, as handlers of its window's messages: the settings
// it loads, the greeting when the mouse arrives, the answers to the mouse's notices, the
// pause while the configuration program runs, the link changes and the profile
// auto-switch. Portable; the window, its timer and the system's answers come through
// ServiceHost.

#include "device/CUSBDriver.h"
#include "settings/ProfileModel.h"

#include <optional>
#include <string>
#include <string_view>

namespace vespera {

inline constexpr std::uint32_t AUTO_SWITCH_TIMER = 4097;
inline constexpr std::uint32_t kAutoSwitchMilliseconds = 1000;

// What the service asks of its window and of the system.
class ServiceHost {
 public:
  virtual ~ServiceHost() = default;
  virtual void StartAutoSwitchTimer() = 0;
  virtual void StopAutoSwitchTimer() = 0;
  // Starts the tray program unless its window exists.
  virtual void StartTrayProgram() = 0;
  // The program file name of the process that owns the foreground window, if any.
  virtual std::optional<std::u16string> ForegroundProgram() = 0;
  // The program a shortcut leads to; false when the link is no shortcut.
  virtual bool ResolveShortcut(std::u16string_view link, std::u16string& target) = 0;
};

class HidServiceCore {
 public:
  HidServiceCore(CUSBDriver& driver, ServiceHost& host);

  // Window creation: the data folders, the tray program, the settings, the driver.
  void Start();
  void OnDevicePlug(bool arrived);
  void OnDeviceNotice();
  void OnConfigActive(bool configurationStarted);
  void OnLinkChanged(std::uintptr_t profile);
  void OnAutoSwitchTimer();

  const ProfileSet& Profiles() const { return profiles_; }
  bool Paused() const { return paused_ != 0; }

 private:
  void StartTrayIfWanted();
  void LoadSettings();

  CUSBDriver& driver_;
  ServiceHost& host_;
  ProfileSet profiles_;
  std::uint8_t paused_ = 0;
};

}  // namespace vespera

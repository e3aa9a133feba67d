#pragma once
// The main window's decisions: what it does when the mouse arrives or leaves, when the
// mouse reports a change of its own, when a page asks for a profile, and once a second
// for the profile auto-switch. Portable; the window, its timers, the pages and the
// message boxes come through MainWindowHost.

#include "config_app/core/DeviceSync.h"
#include "config_app/core/MainWindowHost.h"

#include <cstdint>
#include <string>

namespace vespera {

class MainWindowCore {
 public:
  // macroText is the language text STR_MACRO, part of the slot files' names.
  MainWindowCore(CUSBDriver& driver, MainWindowHost& host, std::u16string macroText);

  // The settings from the profile files, validated; the snapshot equal to them.
  void LoadSettings();
  // The firmware tip shows once, at the next arrival (the command line's "true").
  void SetFirmwareTip(bool on) { firmwareTip_ = on; }
  // Where the updater's package is read from (the program's FWUpdate folder unless set).
  void SetFirmwarePackage(std::u16string path) { firmwarePackage_ = std::move(path); }

  // The device messages; wParam as the drivers post it.
  void OnDevicePlug(std::uintptr_t wParam, bool arrived);
  void OnDeviceNotice(std::uintptr_t wParam);
  void OnAutoSwitchTimer();

  // The pages show profile p and the mouse runs it; a negative p selects the active
  // profile again. A profile the set cannot hold is refused.
  void SelectProfile(int profile);
  void ApplyProfiles(bool onlyActive) { sync_.ApplyProfiles(onlyActive); }
  void FactoryReset() { sync_.FactoryReset(); }
  // The active profile as the mouse last held it, written to the mouse again.
  void RevertProfile();

  ProfileSet& Profiles() { return state_.profiles; }
  ProfileSet& Snapshot() { return state_.snapshot; }
  int ActiveProfile() const { return state_.profiles.currentProfile; }
  int DeviceActiveProfile() const { return state_.deviceActiveProfile; }
  bool Busy() const { return state_.busy; }
  void SetBusy(bool busy) { state_.busy = busy; }
  bool Connected() const { return connected_; }
  const std::u16string& FirmwareVersion() const { return firmwareVersion_; }
  DeviceSync& Sync() { return sync_; }

 private:
  void Greet(int position);
  void ReadFirmware();
  void PrepareMouse(int position);
  void FinishGreeting();
  void OnRemoval();
  // The mouse's active profile from its device state, when it names one the set can hold.
  std::optional<int> ReadActiveProfile(int position = -1);
  void TakeSelectedStage(int profile);

  CUSBDriver& driver_;
  MainWindowHost& host_;
  SyncState state_;
  DeviceSync sync_;
  std::u16string firmwarePackage_;
  std::u16string firmwareVersion_;
  bool firmwareTip_ = false;
  bool connected_ = false;
  bool greeting_ = false;
  bool greetAgain_ = false;
  int greetPosition_ = 0;
};

}  // namespace vespera

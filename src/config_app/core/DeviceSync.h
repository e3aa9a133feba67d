#pragma once
// The transfers of whole profiles between the mouse, the set the user edits and the
// snapshot of what the mouse last held: reading everything back, writing one or all
// profiles, and the factory reset. They run on the window thread and take single window
// messages off the queue at fixed points; the busy flag keeps device notices and the
// auto-switch out meanwhile.

#include "config_app/core/MainWindowHost.h"
#include "device/CUSBDriver.h"
#include "settings/ProfileModel.h"

#include <string>

namespace vespera {

// The main window's state the transfers work on.
struct SyncState {
  ProfileSet profiles;  // what the pages edit
  ProfileSet snapshot;  // what was last read from or written to the mouse
  bool busy = false;
  int deviceActiveProfile = 0;  // the last value learned from the mouse
};

class DeviceSync {
 public:
  DeviceSync(CUSBDriver& driver, SyncState& state, MainWindowHost& host, std::u16string macroText);

  // Profile -1 reads all five and the mouse's active profile. The OR of the command
  // results (0 = all succeeded); a failed read leaves the record's values as they were.
  int ReadAllFromDevice(ProgressSink& progress, int profile);
  // Saves the profile files and writes one profile (the active one) or all five.
  void ApplyProfiles(bool onlyActive);
  // Every profile to its defaults, on the mouse and in the files, then read back.
  void FactoryReset();

  // The language text that names the slot files.
  const std::u16string& MacroText() const { return macroText_; }

 private:
  int ReadProfile(int profile);
  void WriteProfile(int profile);
  void ResetProfileOnMouse(int profile);
  void CopyIntoSnapshot(bool onlyActive);
  void BeginTransfer();
  void EndTransfer();
  void Pump() { host_.DispatchOnePendingMessage(); }

  CUSBDriver& driver_;
  SyncState& state_;
  MainWindowHost& host_;
  std::u16string macroText_;
};

// What a name read from the mouse makes of a record's name: its 16 units replace the start
// of the name; a name that fills all 16 keeps the rest of the old one.
std::u16string NameFromMouse(const ProfileNameBytes& bytes, std::u16string_view oldName);

}  // namespace vespera

// A backup file of any content reads as a restore reads it, without a fault: every profile
// ends in range and every slot's macro comes out normalized. What a restore then does with
// the macros (slot files, the mouse, the buttons that play them) is slot_store_fuzz's part;
// both together make up LoadAllFromFile.
#include "FuzzFile.h"
#include "settings/BackupFiles.h"
#include "settings/MacroFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace vespera;
  if (size > 1 << 20) return 0;
  const IniSnapshot backup{IniFile(fuzz::WriteInput("backup.mbf", data, size))};
  ProfileSet profiles;
  for (ProfileRecord& record : profiles.profiles) record = DefaultProfile();
  LoadBackupProfiles(backup, profiles);
  for (const ProfileRecord& record : profiles.profiles) {
    ProfileRecord clamped = record;
    ResetProfile(clamped, false);
    fuzz::Require(clamped == record);
  }
  MacroRecord macro;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    LoadBackupMacro(backup, slot, macro);
    MacroRecord normalized = macro;
    NormalizeMacroRecord(normalized);
    fuzz::Require(fuzz::SameMacro(normalized, macro) && macro.name.size() <= kMaxNameUnits);
  }
  return 0;
}

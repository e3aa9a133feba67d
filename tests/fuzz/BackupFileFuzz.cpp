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
  const std::u16string path = fuzz::WriteInput("backup.mbf", data, size);
  ProfileSet profiles;
  for (ProfileRecord& record : profiles.profiles) record = DefaultProfile();
  LoadBackupProfiles(path, profiles);
  for (const ProfileRecord& record : profiles.profiles) {
    ProfileRecord clamped = record;
    ResetProfile(clamped, false);
    fuzz::Require(clamped == record);
  }
  MacroRecord macro;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    LoadBackupMacro(path, slot, macro);
    MacroRecord normalized = macro;
    NormalizeMacroRecord(normalized);
    fuzz::Require(normalized == macro && macro.name.size() <= kMaxNameUnits);
  }
  return 0;
}

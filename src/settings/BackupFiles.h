#pragma once
// Backup files ("All.prf" in the data folder and the user's ".mbf" files): all five
// profiles under the section prefixes P1_..P5_ and all 55 macro slots under 1_..55_, in the
// profile-file and macro-file formats.
#include "common/IniFile.h"
#include "settings/MacroModel.h"
#include "settings/SettingsHost.h"

#include <cstdint>
#include <string>

namespace vespera {

// Data folder + "All.prf".
std::u16string AllSettingsFilePath();

// Writes every profile of the session and every slot file into a copy of the file, which
// then replaces it whole; other sections the file had are kept. False when the content did
// not reach the file.
bool SaveAllToFile(SettingsSession& session, const std::u16string& path);
// The same, posted to the FileWriteQueue with a copy of the profiles; the slot files are
// read when the write runs, after every write posted before it.
void SaveAllToFileLater(const ProfileSet& profiles, std::u16string_view macroText, const std::u16string& path);

// The two reads of a restore, from the backup file read once. The five profiles: each is
// loaded over the record it had (a value the file lacks keeps the record's), then
// out-of-range values become defaults.
void LoadBackupProfiles(const IniSnapshot& backup, ProfileSet& profiles);
// One slot's macro (0 to 54), empty when the file lacks its sections.
void LoadBackupMacro(const IniSnapshot& backup, int slot, MacroRecord& record);

// Reads the profiles and every slot as the two functions above do, stores each slot with
// StoreSlot, then posts kSelectProfileMessage (-1, 0) and kApplyProfilesMessage
// (pageWindow, 0) to the main window, whose handling of the latter ends the progress window.
// False, and nothing changed, when the file does not exist; false too, after everything
// else was done, when a slot file could not be written.
bool LoadAllFromFile(SettingsSession& session, const std::u16string& path, std::uintptr_t pageWindow);

}  // namespace vespera

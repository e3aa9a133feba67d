#pragma once
// The profile files: "config.ini" [Setting] Profile and Profile0.Prf ..
// Profile4.Prf in the data folder, UTF-16LE profile files read and written through IniFile.

#include "common/IniFile.h"
#include "settings/ProfileModel.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vespera {

// Data folder + "config.ini", data folder + "Profile<index>.Prf".
std::u16string ConfigFilePath();
std::u16string ProfileFilePath(int index);

// One record under the section prefix ("" in the profile files, "P1_".."P5_" in backups).
// Loading keeps the bytes a record held for every value that is absent, of the wrong
// length or with a wrong checksum; names are cut to the 259 units of their field.
void LoadProfile(const std::u16string& path, ProfileRecord& record, std::u16string_view prefix);
// The same from a file read once, for a file that holds several records.
void LoadProfile(const IniSnapshot& file, ProfileRecord& record, std::u16string_view prefix);
// False when the file could not be written.
bool SaveProfile(const std::u16string& path, const ProfileRecord& record, std::u16string_view prefix);
// What SaveProfile writes, in its order, for a caller that writes many records at once.
void AddProfileWrites(std::vector<IniFile::SectionKeyText>& writes, const ProfileRecord& record,
                      std::u16string_view prefix);

void LoadAllProfiles(ProfileSet& set);
// "config.ini" [Setting] Profile by a single-key write, then each profile file swapped in
// whole (WriteFileBySwap). True when every file was written.
bool SaveAllProfiles(const ProfileSet& set);
// The same, with the five profile files posted to the FileWriteQueue; the active profile in
// "config.ini" is written at once.
void SaveAllProfilesLater(const ProfileSet& set);

void WriteProfileName(const std::u16string& path, std::u16string_view name);
void WriteLinkName(int index, std::u16string_view link);
std::u16string ReadLinkName(int index);

// Reset to defaults, load, clamp; a current profile above 4 becomes 0.
void ValidateProfileSet(ProfileSet& set);

// The writes go into a temporary copy of the target (target +
// ".tmp", started from the existing file so other sections survive), which then replaces
// the target in one atomic step. A replace the system refuses (a reader holding the file
// without delete sharing) is tried again for about two seconds; after that the target is
// left whole as it was and the result is false: a file is never written in place. A write
// that returns false (the copy could not be written) ends it at once, the target untouched.
bool WriteFileBySwap(const std::u16string& target, const std::function<bool(const std::u16string& temp)>& write);

}  // namespace vespera

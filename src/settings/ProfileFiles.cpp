/*
 * Reads and writes profile records as sections of UTF-16 INI files, with a section prefix so one
 * file can hold several records. Loading reads the file once into an IniSnapshot, and saving
 * gathers all fifteen key writes in AddProfileWrites for a single IniFile::WriteAll. Saving the
 * whole set writes the active profile into config.ini in place, then swaps in each profile file
 * through WriteFileBySwap, either at once or posted to FileWriteQueue. ValidateProfileSet resets
 * to defaults, loads, then clamps. That order matters because loading keeps whatever bytes a
 * missing key leaves behind.
 */
#include "settings/ProfileFiles.h"

#include "common/FileWriteQueue.h"
#include "common/Folders.h"
#include "common/FormatText.h"
#include "common/IniFile.h"
#include "common/ProfileText.h"
#include "platform/FileReplace.h"
#include "platform/HighResolutionClock.h"

namespace vespera {

namespace {

constexpr std::u16string_view kSettingSection = u"Setting";
constexpr std::u16string_view kProfileKey = u"Profile";
// A reader holds a profile file for a moment only; a replace refused for two seconds in a
// row means something keeps the file open, and the old file then stays as it was.
constexpr int kReplaceTries = 2000;
// Together with kReplaceTries, this gives 2000 pauses of 1 ms, the two seconds named above, so
// change both constants together.
constexpr std::uint32_t kReplacePauseMilliseconds = 1;

// Plain concatenation: the prefix "P1_" and "NAME" give "P1_NAME", and an empty prefix gives the
// bare name used in the profile files.
std::u16string Section(std::u16string_view prefix, std::u16string_view name) {
  std::u16string section(prefix);
  section += name;
  return section;
}

}  // namespace

std::u16string ConfigFilePath() { return DataFolder() + u"config.ini"; }

// Index 3 gives DataFolder() + "Profile3.Prf". The folder text is joined with no separator here
// and in ConfigFilePath, so it must end with its own separator.
std::u16string ProfileFilePath(int index) { return FormatText(u"%sProfile%d%s", DataFolder(), index, u".Prf"); }

void LoadProfile(const std::u16string& path, ProfileRecord& record, std::u16string_view prefix) {
  // One reading of the file for its fifteen keys.
  LoadProfile(IniSnapshot(IniFile(path)), record, prefix);
}

void LoadProfile(const IniSnapshot& file, ProfileRecord& record, std::u16string_view prefix) {
  const std::u16string nameSection = Section(prefix, u"NAME");
  record.name = FitNameField(file.ReadString(nameSection, u"PROFILE_NAME", u""));
  record.linkName = FitNameField(file.ReadString(nameSection, u"LINK_NAME", u""));
  const std::u16string buttonSection = Section(prefix, u"BUTTON");
  for (int n = 1; n <= kButtonCount; ++n) {
    // The ReadStruct result is ignored, so a failed read leaves the button's earlier bytes in
    // place.
    file.ReadStruct(buttonSection, FormatText(u"BTN_%d", n), record.buttons[n - 1].bytes);
  }
  const std::u16string dpiSection = Section(prefix, u"DPI_SETTING");
  // Narrowed to 8 bits as read, with no range check here; ResetProfile brings it back into range
  // when called through ValidateProfileSet.
  record.selectedStage = static_cast<std::uint8_t>(file.ReadInt(dpiSection, u"SELECT_STAGE", 0));
  for (int n = 1; n <= kStageCount; ++n) {
    // A stage is kept as fields, so its current value is turned into bytes first; only a
    // successful read replaces it.
    std::array<std::uint8_t, CpiStage::kSize> bytes = record.stages[n - 1].ToBytes();
    if (file.ReadStruct(dpiSection, FormatText(u"DPI_%d", n), bytes)) {
      record.stages[n - 1] = CpiStage::FromBytes(bytes);
    }
  }
  file.ReadStruct(Section(prefix, u"SETTING"), u"BASE", record.base.bytes);
}

// Writes in LoadProfile's key order, 2 names, 9 buttons, SELECT_STAGE, 2 stages and BASE, which
// makes 15 entries per record.
void AddProfileWrites(std::vector<IniFile::SectionKeyText>& writes, const ProfileRecord& record,
                      std::u16string_view prefix) {
  const std::u16string nameSection = Section(prefix, u"NAME");
  writes.push_back({nameSection, u"PROFILE_NAME", FitNameField(record.name)});
  writes.push_back({nameSection, u"LINK_NAME", FitNameField(record.linkName)});
  const std::u16string buttonSection = Section(prefix, u"BUTTON");
  for (int n = 1; n <= kButtonCount; ++n) {
    writes.push_back({buttonSection, FormatText(u"BTN_%d", n), EncodeProfileStruct(record.buttons[n - 1].bytes)});
  }
  const std::u16string dpiSection = Section(prefix, u"DPI_SETTING");
  // Written as decimal text so that ReadInt in LoadProfile reads it back.
  writes.push_back({dpiSection, u"SELECT_STAGE", FormatText(u"%d", static_cast<int>(record.selectedStage))});
  for (int n = 1; n <= kStageCount; ++n) {
    writes.push_back({dpiSection, FormatText(u"DPI_%d", n), EncodeProfileStruct(record.stages[n - 1].ToBytes())});
  }
  writes.push_back({Section(prefix, u"SETTING"), u"BASE", EncodeProfileStruct(record.base.bytes)});
}

bool SaveProfile(const std::u16string& path, const ProfileRecord& record, std::u16string_view prefix) {
  std::vector<IniFile::SectionKeyText> writes;
  AddProfileWrites(writes, record, prefix);
  return IniFile(path).WriteAll(writes);
}

void LoadAllProfiles(ProfileSet& set) {
  set.currentProfile = static_cast<std::uint8_t>(IniFile(ConfigFilePath()).ReadInt(kSettingSection, kProfileKey, 0));
  for (int i = 0; i < kProfileCount; ++i) LoadProfile(ProfileFilePath(i), set.profiles[i], u"");
}

bool SaveAllProfiles(const ProfileSet& set) {
  // Uses &= rather than &&, so a failed file makes the result false while every later profile file
  // is still written.
  bool written = IniFile(ConfigFilePath()).WriteInt(kSettingSection, kProfileKey, set.currentProfile);
  for (int i = 0; i < kProfileCount; ++i) {
    written &= WriteFileBySwap(ProfileFilePath(i), [&](const std::u16string& temp) {
      return SaveProfile(temp, set.profiles[i], u"");
    });
  }
  return written;
}

void SaveAllProfilesLater(const ProfileSet& set) {
  IniFile(ConfigFilePath()).WriteInt(kSettingSection, kProfileKey, set.currentProfile);
  for (int i = 0; i < kProfileCount; ++i) {
    const std::u16string path = ProfileFilePath(i);
    // The init-capture copies the record, so later changes to the set do not reach the queued
    // write.
    FileWriteQueue::Post(path, [path, record = set.profiles[i]] {
      // The swap's result is dropped, so a queued write that fails is not reported.
      WriteFileBySwap(path, [&](const std::u16string& temp) { return SaveProfile(temp, record, u""); });
    });
  }
}

void WriteProfileName(const std::u16string& path, std::u16string_view name) {
  // Writes one key in place under the bare "NAME" section, so this fits only the unprefixed
  // profile files.
  IniFile(path).WriteString(u"NAME", u"PROFILE_NAME", FitNameField(name));
}

void WriteLinkName(int index, std::u16string_view link) {
  IniFile(ProfileFilePath(index)).WriteString(u"NAME", u"LINK_NAME", FitNameField(link));
}

std::u16string ReadLinkName(int index) {
  return FitNameField(IniFile(ProfileFilePath(index)).ReadString(u"NAME", u"LINK_NAME", u""));
}

void ValidateProfileSet(ProfileSet& set) {
  // Defaults go in first because LoadProfile keeps existing bytes for missing or bad keys, so
  // those keys end up at their defaults.
  for (ProfileRecord& record : set.profiles) ResetProfile(record, true);
  LoadAllProfiles(set);
  // Second pass: only out-of-range loaded values are replaced.
  for (ProfileRecord& record : set.profiles) ResetProfile(record, false);
  // 4 is the last index of the five profiles.
  if (set.currentProfile > 4) set.currentProfile = 0;
}

bool WriteFileBySwap(const std::u16string& target,
                     const std::function<bool(const std::u16string& temp)>& write) {
  // Direct saves and the writes queued by SaveAllProfilesLater share target + ".tmp", so the queue
  // is waited on for this target before the temp file is touched.
  FileWriteQueue::WaitFor(target);
  const std::u16string temp = target + u".tmp";
  // Clears a temp left by an earlier failed run, so the copy starts from the current target.
  platform::RemoveFile(temp);
  // With no target yet, the write starts from an empty temp; a failed copy returns before anything
  // is written.
  if (platform::FileExists(target) && !platform::CopyFileOver(target, temp)) return false;
  // A copy that could not be written (its folder gone, the disk full) is not waited for.
  if (!write(temp)) {
    platform::RemoveFile(temp);
    return false;
  }
  for (int attempt = 0; attempt < kReplaceTries; ++attempt) {
    if (platform::ReplaceFileWith(temp, target)) return true;
    SleepMilliseconds(kReplacePauseMilliseconds);
  }
  // After every replace is refused, the temp is removed and the target stays as it was.
  platform::RemoveFile(temp);
  return false;
}

}  // namespace vespera

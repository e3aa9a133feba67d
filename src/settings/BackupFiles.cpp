/*
 * Writes and restores the backup file of all profiles and slots. A write gathers every section key
 * into one list and replaces the file through a temporary copy, either at once or on the
 * FileWriteQueue. A restore waits for queued writes and reads the file once into a snapshot. It
 * then loads the profiles, keeping values the file lacks, stores each slot while showing progress,
 * and finally notifies the main window.
 */
#include "settings/BackupFiles.h"

#include "common/FileWriteQueue.h"
#include "common/Folders.h"
#include "common/IniFile.h"
#include "platform/FileReplace.h"
#include "settings/MacroFiles.h"
#include "settings/ProfileFiles.h"
#include "settings/SlotStore.h"

#include <string>

namespace vespera {

namespace {

std::u16string Decimal(int value) {
  std::u16string text;
  for (const char c : std::to_string(value)) text.push_back(static_cast<char16_t>(c));
  return text;
}

// Getting this default back from a read means the key is absent.
constexpr std::u16string_view kAbsent = u"\uFFFF";

bool HasKey(const IniSnapshot& file, const std::u16string& section, std::u16string_view key) {
  return file.ReadString(section, key, kAbsent) != kAbsent;
}

// A profile from the file; a name, link or selected stage the file lacks keeps the
// record's value, as every other value does.
void LoadProfileKeepingAbsentValues(const IniSnapshot& file, ProfileRecord& record, const std::u16string& prefix) {
  // The record as it was before loading is kept, so the name, link and selected stage the file
  // lacks can be put back.
  const ProfileRecord before = record;
  LoadProfile(file, record, prefix);
  const std::u16string names = prefix + u"NAME";
  if (!HasKey(file, names, u"PROFILE_NAME")) record.name = before.name;
  if (!HasKey(file, names, u"LINK_NAME")) record.linkName = before.linkName;
  if (!HasKey(file, prefix + u"DPI_SETTING", u"SELECT_STAGE")) record.selectedStage = before.selectedStage;
}

// Profile 0 gives "P1_" and slot 0 gives "1_", so the section numbers start at one.
std::u16string ProfilePrefix(int profile) { return u"P" + Decimal(profile + 1) + u"_"; }
std::u16string SlotPrefix(int slot) { return Decimal(slot + 1) + u"_"; }

// Every profile and slot in one write of the file.
bool WriteAll(const ProfileSet& profiles, std::u16string_view macroText, const std::u16string& path) {
  std::vector<IniFile::SectionKeyText> writes;
  for (int p = 0; p < kProfileCount; ++p) AddProfileWrites(writes, profiles.profiles[p], ProfilePrefix(p));
  MacroRecord record;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    // Cleared before each slot so that fields of the previous slot do not carry over.
    record = MacroRecord{};
    LoadSlot(slot, record, macroText);
    AddMacroWrites(writes, record, SlotPrefix(slot));
  }
  return IniFile(path).WriteAll(writes);
}

}  // namespace

std::u16string AllSettingsFilePath() { return DataFolder() + u"All.prf"; }

bool SaveAllToFile(SettingsSession& session, const std::u16string& path) {
  return WriteFileBySwap(path, [&](const std::u16string& temp) { return WriteAll(session.profiles, session.macroText, temp); });
}

void SaveAllToFileLater(const ProfileSet& profiles, std::u16string_view macroText, const std::u16string& path) {
  // Captures copies of the profiles, text and path, because the write runs after the caller has
  // returned.
  FileWriteQueue::Post(path, [profiles, text = std::u16string(macroText), path] {
    WriteFileBySwap(path, [&](const std::u16string& temp) { return WriteAll(profiles, text, temp); });
  });
}

void LoadBackupProfiles(const IniSnapshot& backup, ProfileSet& profiles) {
  for (int p = 0; p < kProfileCount; ++p) {
    ProfileRecord& profile = profiles.profiles[p];
    LoadProfileKeepingAbsentValues(backup, profile, ProfilePrefix(p));
    ResetProfile(profile, false);
  }
}

void LoadBackupMacro(const IniSnapshot& backup, int slot, MacroRecord& record) {
  LoadMacroRecord(backup, record, SlotPrefix(slot));
}

bool LoadAllFromFile(SettingsSession& session, const std::u16string& path, std::uintptr_t pageWindow) {
  // Queued writes to this path finish first, so the restore reads their result.
  FileWriteQueue::WaitFor(path);
  if (!platform::FileExists(path)) return false;
  // One reading of the file for its 5 profiles and 55 slots.
  const IniSnapshot backup{IniFile(path)};
  LoadBackupProfiles(backup, session.profiles);
  // Lets one pending message run and waits before the progress window is shown.
  session.host.DispatchOnePendingMessage();
  session.host.Wait(1);
  session.host.ShowProgress();
  MacroRecord record;
  bool slotFilesWritten = true;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    // Progress runs from 0 to 98; slot 27 gives 100*27/55 = 49.
    session.host.SetProgress(100 * slot / kSlotCount);
    LoadBackupMacro(backup, slot, record);
    // A failed slot does not stop the loop: the remaining slots are still stored, and the result
    // becomes false.
    slotFilesWritten &= StoreSlot(session, record, slot, false);
  }
  session.host.PostToMainWindow(kSelectProfileMessage, static_cast<std::uintptr_t>(-1), 0);
  session.host.PostToMainWindow(kApplyProfilesMessage, pageWindow, 0);
  return slotFilesWritten;
}

}  // namespace vespera

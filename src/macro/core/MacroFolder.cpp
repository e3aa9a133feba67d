/*
 * Carries out the macro page's file operations inside one root folder: choosing and writing macro
 * files, creating folders, renaming, deleting, importing and exporting. SplitEntry breaks each
 * path into parent, name and whether a trailing separator marks a folder. Names are either checked
 * for characters file names cannot hold or cleaned of them. Rename and Delete first confirm
 * through IsEntryBelowRoot that the entry lies strictly below the root.
 */
#include "macro/core/MacroFolder.h"

#include "common/FileUtilities.h"
#include "common/Folders.h"
#include "common/IniFile.h"
#include "platform/EntryRename.h"
#include "platform/FileReplace.h"
#include "settings/MacroFiles.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace vespera {

namespace fs = std::filesystem;

namespace {

constexpr std::u16string_view kForbiddenCharacters = u"\\/:*?\"<>|";

// A file's or folder's path split at its last separator.
struct Entry {
  std::u16string path;    // without a trailing separator
  std::u16string parent;  // with its trailing separator
  std::u16string name;
  bool isFolder = false;
};

Entry SplitEntry(std::u16string_view entryPath) {
  Entry entry;
  entry.isFolder = !entryPath.empty() && IsPathSeparator(entryPath.back());
  entry.path = std::u16string(entry.isFolder ? entryPath.substr(0, entryPath.size() - 1) : entryPath);
  std::size_t start = entry.path.size();
  while (start > 0 && !IsPathSeparator(entry.path[start - 1])) --start;
  entry.parent = entry.path.substr(0, start);
  entry.name = entry.path.substr(start);
  return entry;
}

// A file's name splits at its last '.'; a folder's name has no extension.
std::size_t ExtensionStart(const Entry& entry) {
  if (entry.isFolder) return entry.name.size();
  // Example: "a.b.mcm" gives stem "a.b" and extension ".mcm"; a file named only ".mcm" has an
  // empty stem.
  const std::size_t dot = entry.name.rfind(u'.');
  return dot == std::u16string::npos ? entry.name.size() : dot;
}

std::u16string Stem(const Entry& entry) { return entry.name.substr(0, ExtensionStart(entry)); }
std::u16string Extension(const Entry& entry) { return entry.name.substr(ExtensionStart(entry)); }

bool IsForbidden(char16_t c) { return c < 0x20 || kForbiddenCharacters.find(c) != std::u16string_view::npos; }

bool HasForbiddenCharacter(std::u16string_view name) {
  for (const char16_t c : name) {
    if (IsForbidden(c)) return true;
  }
  return false;
}

// A macro's name as a file name: characters no file name may hold become '_', so a name
// can neither fail the write nor point into another folder.
std::u16string FileStemOfName(std::u16string_view name) {
  std::u16string stem(name);
  for (char16_t& c : stem) {
    if (IsForbidden(c)) c = u'_';
  }
  return stem;
}

std::u16string WithTrailingSeparator(std::u16string folder) {
  if (folder.empty() || !IsPathSeparator(folder.back())) folder.push_back(kPathSeparator);
  return folder;
}

bool IsTaken(const std::u16string& path) {
  std::error_code error;
  // symlink_status counts a link itself as taken, even one whose target is gone; a status that
  // cannot be read counts as free.
  return fs::exists(fs::symlink_status(fs::path(path), error));
}

bool IsSameEntry(const std::u16string& a, const std::u16string& b) {
  std::error_code error;
  return fs::equivalent(fs::path(a), fs::path(b), error);
}

// Written beside the file and swapped in, so the file holds the whole record or what it
// held before, and nothing of an earlier content (a damaged file, a copy) stays.
bool WriteRecordFile(const std::u16string& file, const MacroRecord& record) {
  std::vector<IniFile::SectionKeyText> writes;
  AddMacroWrites(writes, record, u"");
  // The temporary name starts from the file's path plus ".part" and is made free; on any failure
  // that temporary file is removed.
  const std::u16string part = MakeUniqueFileName(file + u".part");
  if (IniFile(part).WriteAll(writes) && platform::ReplaceFileWith(part, file)) return true;
  platform::RemoveFile(part);
  return false;
}

std::u16string OrFallback(std::u16string text, std::u16string_view fallback) {
  text = FileStemOfName(text);
  // Lets both texts serve as file stems: they are cleaned of forbidden characters, and the
  // fallback is used when nothing is left.
  return text.empty() ? std::u16string(fallback) : text;
}

}  // namespace

MacroFolder::MacroFolder(std::u16string root, MacroFolderTexts texts)
    : root_(WithTrailingSeparator(std::move(root))), texts_(std::move(texts)) {
  texts_.newMacro = OrFallback(std::move(texts_.newMacro), u"Macro");
  texts_.newFolder = OrFallback(std::move(texts_.newFolder), u"New folder");
}

std::u16string MacroFolder::CreateNewFolder() const {
  std::error_code error;
  // Errors are ignored here: when the root still does not exist, create_directory below fails and
  // the empty result reports it.
  fs::create_directories(fs::path(root_.substr(0, root_.size() - 1)), error);
  const std::u16string folder = MakeUniqueFileName(root_ + texts_.newFolder);
  if (!fs::create_directory(fs::path(folder), error)) return {};
  return folder + kPathSeparator;
}

std::u16string MacroFolder::FileForSave(const SaveTarget& target, std::u16string_view name, bool* nameTooLong) const {
  if (nameTooLong) *nameTooLong = false;
  // An overwrite target is returned as given, without the length check.
  if (!target.overwrite.empty()) return target.overwrite;
  const std::u16string folder = target.folder.empty() ? root_ : WithTrailingSeparator(target.folder);
  const std::u16string stem = name.empty() ? texts_.newMacro : FileStemOfName(name);
  std::u16string file = MakeUniqueFileName(folder + stem + std::u16string(kMacroFileExtension));
  // The length is checked after the free name is chosen, so a suffix counts. A 129-character name
  // that becomes "name(1)" is 132 characters long and falls back to the STR_SCRIPT name.
  if (Stem(SplitEntry(file)).size() <= kMacroFileNameCharacters) return file;
  if (nameTooLong) *nameTooLong = true;
  return MakeUniqueFileName(folder + texts_.newMacro + std::u16string(kMacroFileExtension));
}

std::u16string MacroFolder::SaveRecord(const std::u16string& file, MacroRecord record) const {
  // The stored name follows the file's final stem, suffix included, e.g. "Jump(1)" for
  // "Jump(1).mcm".
  record.name = FitNameField(Stem(SplitEntry(file)));
  return WriteRecordFile(file, record) ? file : std::u16string{};
}

// Names with a separator would move the entry into another folder, and entries outside
// the macro folder (or the folder itself) are not the list's to rename.
MacroFolder::RenameResult MacroFolder::Rename(std::u16string_view entryPath, std::u16string_view newName,
                                              std::u16string* renamed) const {
  const Entry entry = SplitEntry(entryPath);
  if (!IsEntryBelowRoot(entry.path)) return RenameResult::Failed;
  // Comparing with the current stem first makes an unchanged name report Unchanged before any
  // other check.
  if (newName == Stem(entry)) return RenameResult::Unchanged;
  if (newName.empty()) return RenameResult::Empty;
  if (HasForbiddenCharacter(newName)) return RenameResult::ForbiddenCharacter;
  const std::u16string target = entry.parent + std::u16string(newName) + Extension(entry);
  // A taken target that is the same entry, such as a change only of letter case on a file system
  // that ignores case, may still be renamed.
  if (IsTaken(target) && !IsSameEntry(entry.path, target)) return RenameResult::Taken;
  // After a failed rename the target is looked up again, so a name taken meanwhile reports Taken.
  if (!platform::RenameEntry(entry.path, target)) return IsTaken(target) ? RenameResult::Taken : RenameResult::Failed;
  if (renamed) *renamed = entry.isFolder ? target + kPathSeparator : target;
  return RenameResult::Renamed;
}

std::u16string MacroFolder::EntryName(std::u16string_view entryPath) { return Stem(SplitEntry(entryPath)); }

bool MacroFolder::Delete(std::u16string_view entryPath) const {
  const Entry entry = SplitEntry(entryPath);
  // The below-root check also refuses the root itself, since its path without a separator is
  // shorter than the root.
  if (!IsEntryBelowRoot(entry.path)) return false;
  return entry.isFolder ? DeleteFolderTree(entry.path) : platform::RemoveFile(entry.path);
}

std::u16string MacroFolder::Import(const std::u16string& chosenFile, const std::u16string& folder) const {
  if (!platform::FileExists(chosenFile)) return {};
  MacroRecord record;
  LoadMacroFile(record, chosenFile, true, u"");
  std::u16string stem = Stem(SplitEntry(chosenFile));
  if (stem.empty()) stem = texts_.newMacro;
  std::u16string destination = WithTrailingSeparator(folder) + stem + std::u16string(kMacroFileExtension);
  // A free name is written straight away. A taken one first gets the chosen file copied to a free
  // name beside it; the record is then written over that copy, which is removed if the write
  // fails.
  const bool copied = IsTaken(destination);
  if (copied) destination = CopyToUniqueFile(chosenFile, destination);
  if (destination.empty()) return {};
  if (WriteRecordFile(destination, record)) return destination;
  if (copied) platform::RemoveFile(destination);
  return {};
}

// A file exported onto itself stays as it is.
bool MacroFolder::Export(const std::u16string& file, const std::u16string& target) {
  if (IsSameEntry(file, target)) return true;
  return platform::CopyFileOver(file, target);
}

std::u16string MacroFolder::ExportName(std::u16string_view file) const {
  const std::u16string stem = Stem(SplitEntry(file));
  return stem.empty() ? texts_.newMacro : stem;
}

bool MacroFolder::IsEntryBelowRoot(std::u16string_view path) const {
  // Example with root "R\": "R\a\b" is below it. "R\a\..\x", "R\\a" and "R\a\" each hold a "..",
  // or empty part and are refused. The comparison with the root is exact, letter case included.
  if (path.size() <= root_.size() || !path.starts_with(root_)) return false;
  std::u16string_view rest = path.substr(root_.size());
  while (true) {
    std::size_t end = 0;
    while (end < rest.size() && !IsPathSeparator(rest[end])) ++end;
    const std::u16string_view part = rest.substr(0, end);
    if (part.empty() || part == u"." || part == u"..") return false;
    if (end == rest.size()) return true;
    rest.remove_prefix(end + 1);
  }
}

}  // namespace vespera

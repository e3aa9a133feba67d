#pragma once
// The macro folder (data folder + "Macros\") and the file operations the macro page runs on
// it: saving a macro as a file, new folders, renaming, deleting, importing and exporting.
// Paths use the platform's separator; a folder's path ends with one. Nothing here asks the
// user: the page asks first and calls these with the answer.

#include "settings/MacroModel.h"

#include <optional>
#include <string>
#include <string_view>

namespace vespera {

inline constexpr std::size_t kMacroFileNameCharacters = 130;
inline constexpr std::u16string_view kMacroFileExtension = u".mcm";

// The texts of the language the folder operations name things with.
struct MacroFolderTexts {
  std::u16string newMacro;   // STR_SCRIPT: a macro without a name
  std::u16string newFolder;  // STR_SCRIPT_PATH: a new folder
};

class MacroFolder {
 public:
  // root: the macro folder, with a trailing separator.
  MacroFolder(std::u16string root, MacroFolderTexts texts);
  const std::u16string& Root() const { return root_; }

  // A free "New folder", "New folder(1)" ... below the root, created; its path with a
  // trailing separator, empty when it could not be made.
  std::u16string CreateNewFolder() const;

  // Where a macro dropped on the folder list goes.
  struct SaveTarget {
    std::u16string folder;     // the destination folder (trailing separator); empty: the root
    std::u16string overwrite;  // a file to overwrite (after the user said Yes); else empty
  };
  // The file the record is to be written to: folder + name + ".mcm" (STR_SCRIPT when the
  // name is empty) made free; or, when that name is longer than kMacroFileNameCharacters,
  // folder + STR_SCRIPT + ".mcm" made free and `nameTooLong` set. With `overwrite` set
  // the answer is that file.
  std::u16string FileForSave(const SaveTarget& target, std::u16string_view name, bool* nameTooLong = nullptr) const;
  // Writes the record there, its name set to the file's name; the path written, empty
  // when the write failed.
  std::u16string SaveRecord(const std::u16string& file, MacroRecord record) const;

  enum class RenameResult { Renamed, Unchanged, Empty, Taken, ForbiddenCharacter, Failed };
  // entryPath: a file's or a folder's full path (a folder's with its trailing separator).
  // A file keeps its extension (".mcm" for a macro file); `renamed` receives the new path
  // (a folder's with a trailing separator). Control characters count as forbidden too, and
  // an entry that is not below the root is not renamed (Failed).
  RenameResult Rename(std::u16string_view entryPath, std::u16string_view newName, std::u16string* renamed) const;
  // The entry's name as the delete question shows it: no folder, no extension.
  static std::u16string EntryName(std::u16string_view entryPath);
  // A folder goes with everything below it; the root itself is never deleted.
  bool Delete(std::u16string_view entryPath) const;
  // The path (without a trailing separator) names an entry below the root, without "."
  // or ".." parts.
  bool IsEntryBelowRoot(std::u16string_view path) const;

  // Import: the chosen file into the folder (trailing separator): the record read with
  // its name from the file name, written as folder + name + ".mcm" (STR_SCRIPT for a file
  // named only ".mcm"), or to a free name
  // beside it when that is taken. The path written; empty when it failed (a chosen file
  // that is missing or no file included).
  std::u16string Import(const std::u16string& chosenFile, const std::u16string& folder) const;
  // Export: the file copied to the target, replacing what is there; false on failure.
  static bool Export(const std::u16string& file, const std::u16string& target);
  // The name the export dialog proposes: the file's name, or STR_SCRIPT when it has none.
  std::u16string ExportName(std::u16string_view file) const;

 private:
  std::u16string root_;
  MacroFolderTexts texts_;
};

}  // namespace vespera

// The macro folder's file operations on a real folder: saving a macro as a file, new
// folders, renames, deletes, imports and exports, with damaged and hostile input.
#include "macro/core/MacroFolder.h"

#include "common/Folders.h"
#include "common/IniFile.h"
#include "settings/MacroFiles.h"
#include "support/TempFolder.h"
#include "unit/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace vespera {
namespace {

namespace fs = std::filesystem;

// Converts UTF-16 text to a narrow string through std::filesystem::path, for test messages and the
// bodies written by Create.
std::string Narrow(std::u16string_view text) { return fs::path(text).string(); }

// Press of key 0x04, a kWaitEvent with 120 in its delay, then the release, with loop type 2, so
// saved and reloaded records can be compared field by field.
MacroRecord SampleRecord(std::u16string name) {
  MacroRecord record;
  record.name = std::move(name);
  record.loopType = 2;
  record.events[0] = {0, 0x04, 0, 0, 0};
  record.events[1] = {0, kWaitEvent, 0, 120, 0};
  record.events[2] = {1, 0x04, 0, 0, 0};
  return record;
}

// Loads keeping the name from the file's NAME entry and with no prefix; a missing file gives a
// default record.
MacroRecord Load(const std::u16string& file) {
  MacroRecord record;
  LoadMacroFile(record, file, false, u"");
  return record;
}

// Each test gets a fresh temporary folder whose Macros sub-folder is the root; folder_ gets Macro
// as its default file name and New folder as its default folder name, as the expected paths below
// show.
class MacroFolderTest : public ::testing::Test {
 protected:
  // The root exists from the start of every test, so an empty root is the starting state that
  // EntriesBelowRoot counts from.
  MacroFolderTest() { fs::create_directories(fs::path(root_)); }

  // A path below the macro folder, written with backslashes.
  std::u16string At(std::u16string_view relative) const { return root_ + NativeSeparators(relative); }

  // Files (with their content) and folders (names ending in a backslash) below the root.
  void Create(std::initializer_list<std::u16string_view> names) const {
    // A name ending in a backslash is made as a folder; any other name becomes a file, with its
    // parent folders made first.
    for (const auto name : names) {
      if (name.ends_with(u'\\')) {
        fs::create_directories(fs::path(At(name)));
      } else {
        fs::create_directories(fs::path(At(name)).parent_path());
        // Each body names its file, so after a rename or an import the content shows which file
        // ended up where.
        test::WriteBytes(fs::path(At(name)), "content of " + Narrow(name));
      }
    }
  }
  // A file's bytes; a folder reads as "folder".
  std::string Content(std::u16string_view relative) const {
    // A folder always reads as "folder", so before-and-after comparisons of Content work for
    // folders too.
    if (fs::is_directory(fs::path(At(relative)))) return "folder";
    return test::ReadBytes(fs::path(At(relative)));
  }
  bool Exists(std::u16string_view relative) const { return fs::exists(fs::path(At(relative))); }
  // Counts every file and folder at any depth under the root; tests use it to show that an
  // operation left no extra or temporary entries.
  size_t EntriesBelowRoot() const {
    return static_cast<size_t>(std::distance(fs::recursive_directory_iterator(fs::path(root_)), {}));
  }

  test::TempFolder temp_;
  // root_ is built from temp_ and folder_ from root_, so these three members must stay declared in
  // this order.
  const std::u16string root_ = temp_.File(u"Macros") + kPathSeparator;
  const MacroFolder folder_{root_, {u"Macro", u"New folder"}};
};

// Names are tried in turn, New folder and then New folder(1) with no space before the bracket, and
// each returned path ends in a separator.
TEST_F(MacroFolderTest, NewFoldersTakeFreeNames) {
  EXPECT_EQ(folder_.CreateNewFolder(), At(u"New folder\\"));
  EXPECT_EQ(folder_.CreateNewFolder(), At(u"New folder(1)\\"));
  EXPECT_TRUE(fs::is_directory(fs::path(At(u"New folder(1)"))));

  // A root that is not there yet is made with it.
  const MacroFolder missing(temp_.File(u"Missing") + kPathSeparator, {u"Macro", u"Neuer Ordner"});
  EXPECT_EQ(missing.CreateNewFolder(), temp_.File(NativeSeparators(u"Missing\\Neuer Ordner\\")));
}

// FileForSave takes the folder and the current file as a pair, the wished name and a flag for
// names that are too long, and returns the free path to save to.
TEST_F(MacroFolderTest, FileForSaveMakesAFreeSafeName) {
  Create({u"Jump.mcm", u"Sub\\"});
  struct Case {
    const char* what;
    std::u16string folder;
    std::u16string name;
    std::u16string expected;
    bool tooLong;
  };
  // The case labels put kMacroFileNameCharacters at 130: a name of that length is kept, one
  // character more falls back to Macro.mcm and sets the flag.
  const std::u16string longest(kMacroFileNameCharacters, u'n');
  // Each forbidden character, tab included, becomes an underscore; separators inside a name are
  // replaced too, so ..\..\x stays in Sub as .._.._x.mcm, and an empty folder means the root.
  const Case cases[] = {
      {"free name", root_, u"Run", At(u"Run.mcm"), false},
      {"taken name", root_, u"Jump", At(u"Jump(1).mcm"), false},
      {"empty name", root_, u"", At(u"Macro.mcm"), false},
      {"folder without its separator", At(u"Sub"), u"Run", At(u"Sub\\Run.mcm"), false},
      {"no folder", u"", u"Run", At(u"Run.mcm"), false},
      {"forbidden characters", root_, u"a\\b/c:d*e?f\"g<h>i|j\tk", At(u"a_b_c_d_e_f_g_h_i_j_k.mcm"), false},
      {"a name cannot leave the folder", At(u"Sub\\"), u"..\\..\\x", At(u"Sub\\.._.._x.mcm"), false},
      {"130 characters", root_, longest, At(longest + u".mcm"), false},
      {"131 characters", root_, longest + u"n", At(u"Macro.mcm"), true},
  };
  for (const Case& c : cases) {
    // The flag starts at the opposite of the expected value, so the test proves that FileForSave
    // writes it either way.
    bool tooLong = !c.tooLong;
    EXPECT_EQ(folder_.FileForSave({c.folder, u""}, c.name, &tooLong), c.expected) << c.what;
    EXPECT_EQ(tooLong, c.tooLong) << c.what;
  }
  // When the current file is the one the name would produce, that name counts as free, so Jump
  // stays Jump.mcm and does not become Jump(1).mcm.
  EXPECT_EQ(folder_.FileForSave({root_, At(u"Jump.mcm")}, u"Jump"), At(u"Jump.mcm"));
}

// The file name decides the stored name: the record passed as Other reads back as Run, with every
// other field unchanged.
TEST_F(MacroFolderTest, SaveRecordWritesTheWholeRecordNamedAfterItsFile) {
  const std::u16string written = folder_.SaveRecord(At(u"Run.mcm"), SampleRecord(u"Other"));
  ASSERT_EQ(written, At(u"Run.mcm"));
  MacroRecord expected = SampleRecord(u"Run");
  EXPECT_EQ(Load(written), expected);
}

TEST_F(MacroFolderTest, SaveRecordReplacesADamagedFileWhole) {
  // The old file has a foreign OTHER section and an undecodable KEY_INFO; the save must drop the
  // OTHER section, not merge into it.
  test::WriteBytes(fs::path(At(u"Junk.mcm")), test::Utf16LeBytes(u"[OTHER]\r\nKEY=1\r\n[MACRO]\r\nKEY_INFO=zz\r\n"));
  ASSERT_EQ(folder_.SaveRecord(At(u"Junk.mcm"), SampleRecord(u"")), At(u"Junk.mcm"));
  EXPECT_EQ(IniFile(At(u"Junk.mcm")).ReadString(u"OTHER", u"KEY", u"gone"), u"gone");
  EXPECT_EQ(Load(At(u"Junk.mcm")).events, SampleRecord(u"").events);
  // One entry means the save left nothing next to Junk.mcm.
  EXPECT_EQ(EntriesBelowRoot(), 1u);

  // A save into a missing folder returns an empty path and creates neither the folder nor the
  // file.
  EXPECT_EQ(folder_.SaveRecord(At(u"Missing\\Run.mcm"), SampleRecord(u"")), u"");
  EXPECT_EQ(EntriesBelowRoot(), 1u);
}

// Rename returns a result code and writes the new path to its out parameter; a file keeps its own
// extension and a renamed folder keeps its trailing separator.
TEST_F(MacroFolderTest, RenameChecksTheNameAndKeepsTheEntryInItsFolder) {
  struct Case {
    const char* what;
    std::u16string_view entry;
    std::u16string newName;
    MacroFolder::RenameResult result;
    std::u16string_view renamed;  // relative to the root; empty when nothing moved
  };
  using R = MacroFolder::RenameResult;
  // A change of case alone counts as Renamed, not Unchanged; plain .. as a folder's new name
  // refers to an existing entry and so gives Taken.
  const Case cases[] = {
      {"file", u"A.mcm", u"Z", R::Renamed, u"Z.mcm"},
      {"file in a sub-folder", u"Sub\\C.mcm", u"D", R::Renamed, u"Sub\\D.mcm"},
      {"file keeps its own extension", u"notes.txt", u"memo", R::Renamed, u"memo.txt"},
      {"case only", u"A.mcm", u"a", R::Renamed, u"a.mcm"},
      {"folder", u"Sub\\", u"Tools", R::Renamed, u"Tools\\"},
      {"unchanged", u"A.mcm", u"A", R::Unchanged, u""},
      {"empty", u"A.mcm", u"", R::Empty, u""},
      {"taken file name", u"A.mcm", u"B", R::Taken, u""},
      {"taken folder name", u"Sub\\", u"Other", R::Taken, u""},
      {"a folder named after its parent", u"Sub\\", u"..", R::Taken, u""},
      {"missing entry", u"Missing.mcm", u"X", R::Failed, u""},
  };
  for (const Case& c : cases) {
    // The tree is rebuilt for each case, so every case starts from the same files and folders.
    fs::remove_all(fs::path(root_));
    Create({u"A.mcm", u"B.mcm", u"notes.txt", u"Sub\\C.mcm", u"Other\\"});
    const std::string before = Content(c.entry);
    std::u16string renamed;
    EXPECT_EQ(folder_.Rename(At(c.entry), c.newName, &renamed), c.result) << c.what;
    // When nothing should move, the out path must be empty, and both the entry and B.mcm, the
    // clash target, must keep their bytes.
    if (c.renamed.empty()) {
      EXPECT_EQ(renamed, u"") << c.what;
      EXPECT_EQ(Content(c.entry), before) << c.what;
      EXPECT_EQ(Content(u"B.mcm"), "content of B.mcm") << c.what;
      continue;
    }
    EXPECT_EQ(renamed, At(c.renamed)) << c.what;
    EXPECT_TRUE(Exists(c.renamed)) << c.what;
    // Content is compared for files only; a folder reads as "folder" either way.
    if (!c.entry.ends_with(u'\\')) {
      EXPECT_EQ(Content(c.renamed), before) << c.what;
    }
  }
  // The last case, a missing entry, ran on a fresh tree and must not have touched Sub\C.mcm.
  EXPECT_TRUE(Exists(u"Sub\\C.mcm"));
}

// Each forbidden character is tried alone, inside a name and behind .., and every form must be
// refused as ForbiddenCharacter with nothing renamed.
TEST_F(MacroFolderTest, RenameRefusesEveryForbiddenCharacter) {
  Create({u"A.mcm"});
  for (const char16_t c : std::u16string_view(u"\\/:*?\"<>|\t")) {
    const std::u16string one(1, c);
    for (const std::u16string& name : {one, u"x" + one + u"y", u".." + one + u"A"}) {
      std::u16string renamed;
      EXPECT_EQ(folder_.Rename(At(u"A.mcm"), name, &renamed), MacroFolder::RenameResult::ForbiddenCharacter)
          << Narrow(name);
      EXPECT_EQ(renamed, u"");
    }
  }
  EXPECT_EQ(Content(u"A.mcm"), "content of A.mcm");
  // A single entry means no refused rename created anything.
  EXPECT_EQ(EntriesBelowRoot(), 1u);
}

TEST_F(MacroFolderTest, EntriesOutsideTheFolderAreNeitherRenamedNorDeleted) {
  Create({u"Sub\\A.mcm"});
  const std::u16string outside = temp_.WriteFile(u"Outside.mcm", "outside");
  // Paths that are not strictly inside the root: the root itself with and without its separator, a
  // file beside it, paths that climb out through .., a dot segment naming a file that does exist
  // inside, and the empty path.
  const std::u16string escapes[] = {
      root_, root_.substr(0, root_.size() - 1), outside, At(u"Sub\\..\\..\\Outside.mcm"), At(u"..\\"),
      At(u"Sub\\.\\A.mcm"), u"",
  };
  for (const std::u16string& path : escapes) {
    // Rename accepts nullptr for its out parameter.
    EXPECT_EQ(folder_.Rename(path, u"X", nullptr), MacroFolder::RenameResult::Failed) << Narrow(path);
    EXPECT_FALSE(folder_.Delete(path)) << Narrow(path);
  }
  // After every attempt the outside file and the file inside keep their content and their place.
  EXPECT_EQ(test::ReadBytes(fs::path(outside)), "outside");
  EXPECT_TRUE(Exists(u"Sub\\A.mcm"));
}

// EntryName drops the folder and only the last extension; a trailing separator marks a folder
// whose dots are kept, and .mcm alone gives an empty name.
TEST_F(MacroFolderTest, EntryNameDropsFolderAndExtension) {
  struct Case {
    std::u16string_view entry;
    std::u16string_view name;
  };
  const Case cases[] = {
      {u"Jump.mcm", u"Jump"}, {u"Sub\\Jump.mcm", u"Jump"}, {u"x.tar.gz", u"x.tar"},
      {u"notes", u"notes"},   {u"My.Folder\\", u"My.Folder"}, {u".mcm", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(MacroFolder::EntryName(At(c.entry)), c.name) << Narrow(c.entry);
}

// Twenty nested levels, each holding a file, are removed by one Delete of the top folder.
TEST_F(MacroFolderTest, DeleteRemovesAFileOrAWholeTree) {
  Create({u"A.mcm", u"B.mcm"});
  std::u16string deep = u"Deep\\";
  for (int level = 0; level < 20; ++level) {
    Create({deep + u"step.mcm"});
    deep += u"Level\\";
  }
  EXPECT_TRUE(folder_.Delete(At(u"A.mcm")));
  EXPECT_TRUE(folder_.Delete(At(u"Deep\\")));
  // A missing entry returns false, and the sibling B.mcm stays.
  EXPECT_FALSE(folder_.Delete(At(u"Missing.mcm")));
  EXPECT_FALSE(Exists(u"A.mcm"));
  EXPECT_FALSE(Exists(u"Deep"));
  EXPECT_TRUE(Exists(u"B.mcm"));
}

// Import writes the chosen file into the given folder under the chosen file's base name, which
// also replaces the stored name: Stored name becomes Jump.
TEST_F(MacroFolderTest, ImportWritesTheChosenMacroUnderAFreeName) {
  const std::u16string chosen = temp_.File(u"Jump.mcm");
  SaveMacroFile(chosen, SampleRecord(u"Stored name"), u"");
  Create({u"Sub\\"});

  EXPECT_EQ(folder_.Import(chosen, At(u"Sub\\")), At(u"Sub\\Jump.mcm"));
  EXPECT_EQ(Load(At(u"Sub\\Jump.mcm")), SampleRecord(u"Jump"));

  const std::string first = Content(u"Sub\\Jump.mcm");
  // A second import takes the next free name and leaves the first copy untouched.
  EXPECT_EQ(folder_.Import(chosen, At(u"Sub\\")), At(u"Sub\\Jump(1).mcm"));
  EXPECT_EQ(Content(u"Sub\\Jump.mcm"), first);
  EXPECT_EQ(Load(At(u"Sub\\Jump(1).mcm")), SampleRecord(u"Jump"));

  // A file called .mcm has an empty base name, so the import falls back to the default Macro.
  const std::u16string unnamed = temp_.File(u".mcm");
  SaveMacroFile(unnamed, SampleRecord(u""), u"");
  EXPECT_EQ(folder_.Import(unnamed, At(u"Sub\\")), At(u"Sub\\Macro.mcm"));
  EXPECT_EQ(Load(At(u"Sub\\Macro.mcm")).events, SampleRecord(u"").events);
}

// Every input, even 10 MiB (10 << 20 bytes) of A, still yields a new file with no events and under
// 64 KiB, so the import writes a fresh record instead of copying bytes.
TEST_F(MacroFolderTest, ImportOfDamagedOrForeignFilesGivesACleanEmptyMacro) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty", ""},
      {"another format", "GIF89a\x01\x00\x01\x00"},
      {"damaged block", test::Utf16LeBytes(u"[MACRO]\r\nNAME=x\r\nKEY_INFO=0A0B\r\n")},
      {"10 MB", std::string(10 << 20, 'A')},
  };
  // Bad.mcm already exists in the root, so each import must pick a free name; the final check
  // shows it was never overwritten.
  Create({u"Bad.mcm"});
  for (const Case& c : cases) {
    const std::u16string chosen = temp_.WriteFile(u"Bad.mcm", c.bytes);
    const std::u16string written = folder_.Import(chosen, root_);
    ASSERT_NE(written, u"") << c.what;
    EXPECT_EQ(Load(written).events, MacroRecord{}.events) << c.what;
    EXPECT_LT(fs::file_size(fs::path(written)), 64u * 1024) << c.what;
  }
  EXPECT_EQ(Content(u"Bad.mcm"), "content of Bad.mcm");
}

// Import returns an empty path for a missing source, for a folder as the source (Macros is the
// root itself) and for a missing target folder, and writes nothing in any of these cases.
TEST_F(MacroFolderTest, ImportFailsWithoutAFileOrAFolder) {
  const std::u16string chosen = temp_.WriteFile(u"Jump.mcm", "");
  EXPECT_EQ(folder_.Import(temp_.File(u"Missing.mcm"), root_), u"");
  EXPECT_EQ(folder_.Import(temp_.File(u"Macros"), root_), u"");
  EXPECT_EQ(folder_.Import(chosen, At(u"Missing\\")), u"");
  EXPECT_EQ(EntriesBelowRoot(), 0u);
}

// Export copies the macro file's bytes over an existing target.
TEST_F(MacroFolderTest, ExportReplacesTheTarget) {
  Create({u"Jump.mcm"});
  const std::u16string target = temp_.WriteFile(u"Desktop.mcm", "older file");
  EXPECT_TRUE(MacroFolder::Export(At(u"Jump.mcm"), target));
  EXPECT_EQ(test::ReadBytes(fs::path(target)), "content of Jump.mcm");

  // Exporting a file onto itself still succeeds and keeps its content.
  EXPECT_TRUE(MacroFolder::Export(At(u"Jump.mcm"), At(u"Jump.mcm")));
  EXPECT_EQ(Content(u"Jump.mcm"), "content of Jump.mcm");

  // A missing source or a target in a missing folder fails and leaves the earlier export in place.
  EXPECT_FALSE(MacroFolder::Export(At(u"Missing.mcm"), target));
  EXPECT_FALSE(MacroFolder::Export(At(u"Jump.mcm"), temp_.File(NativeSeparators(u"Nowhere\\x.mcm"))));
  EXPECT_EQ(test::ReadBytes(fs::path(target)), "content of Jump.mcm");
}

// ExportName proposes the base name, or the default Macro when that is empty.
TEST_F(MacroFolderTest, ExportProposesTheFilesName) {
  EXPECT_EQ(folder_.ExportName(At(u"Sub\\Jump.mcm")), u"Jump");
  EXPECT_EQ(folder_.ExportName(At(u".mcm")), u"Macro");
}

}  // namespace
}  // namespace vespera

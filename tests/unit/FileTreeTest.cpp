// The macro folder's tree against real folders: what its list shows, expanding and
// collapsing, expanded folders kept across rescans, looking entries up, names the list
// shortens, folders that cannot be read, and large and long-named trees.
#include "skin/CFileList.h"

#include "common/Folders.h"
#include "support/RecordingFileList.h"
#include "support/TempFolder.h"
#include "unit/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace vespera {
namespace {

namespace fs = std::filesystem;
using test::RecordingFileList;

// Each test gets its own temporary Macros root, a fresh tree, and a recording list that captures
// what the tree inserts and selects.
class FileTreeTest : public ::testing::Test {
 protected:
  // Folders end with a backslash; everything else is a file. Separators are the native ones.
  void Create(std::initializer_list<std::u16string_view> names) const {
    // Parents are created first, so a nested file needs no separate folder entry. Each file gets a
    // one-byte body.
    for (const std::u16string_view name : names) {
      const fs::path path(PathOf(name));
      if (name.ends_with(u'\\')) {
        fs::create_directories(path);
      } else {
        fs::create_directories(path.parent_path());
        test::WriteBytes(path, "x");
      }
    }
  }
  // Root ends with a separator, so PathOf(u"") is the root itself, and a trailing backslash in a
  // name stays a trailing separator.
  std::u16string PathOf(std::u16string_view relative) const { return Root() + NativeSeparators(relative); }
  std::u16string Root() const { return temp_.File(u"Macros") + kPathSeparator; }

  // Builds the tree over the root and fills the list, as the macro page does at start.
  void Build() {
    // Calling Build again rescans the disk, and FillFileList(-1) fills the list from the root.
    tree_.BuildFileTree(Root(), &list_);
    tree_.FillFileList(-1, &list_);
  }
  void Toggle(std::u16string_view text) {
    // The lookup is by shown text, so the test's names must be unique among the items shown.
    const int index = list_.IndexOf(text);
    ASSERT_GE(index, 0) << "no item shows this text";
    tree_.ToggleFolder(index);
  }
  std::set<std::u16string> Shown() const {
    // A set is used because folder order follows the file system and is not fixed.
    const std::vector<std::u16string> texts = list_.Texts();
    return {texts.begin(), texts.end()};
  }

  test::TempFolder temp_;
  CFileList tree_;
  RecordingFileList list_;
};

// Before any toggle only top entries show. FindEntry returns true for a folder and false for a
// file, but fills the path in both cases. With the flag true it gives the full path; with it
// false, the shown name.
TEST_F(FileTreeTest, TheListShowsTheTopEntriesWithFoldersCollapsed) {
  Create({u"Games\\Arena.mcm", u"Games\\Old\\", u"Office.mcm", u"Empty\\"});
  Build();
  EXPECT_EQ(Shown(), (std::set<std::u16string>{u"Games", u"Office", u"Empty"}));
  for (int i = 0; i < list_.ItemCount(); ++i) {
    const BMPMENUINFO& item = list_.items[static_cast<std::size_t>(i)];
    EXPECT_EQ(item.code, i) << "an item's code is its place in the list";
    EXPECT_EQ(item.tooltip, item.text);
    EXPECT_TRUE(item.enabled);
    EXPECT_EQ(item.swatchColour, kNoSwatch);
    EXPECT_EQ(item.iconMask, item.text == u"Office" ? 0 : kCollapsedFolderIcon) << "files have no folder icon";
  }
  std::u16string path;
  EXPECT_TRUE(tree_.FindEntry(list_.IndexOf(u"Games"), true, path));
  EXPECT_EQ(path, PathOf(u"Games\\")) << "a folder's path ends with a separator";
  EXPECT_FALSE(tree_.FindEntry(list_.IndexOf(u"Office"), true, path));
  EXPECT_EQ(path, PathOf(u"Office.mcm"));
  EXPECT_FALSE(tree_.FindEntry(list_.IndexOf(u"Office"), false, path));
  EXPECT_EQ(path, u"Office") << "the name as the list shows it";
}

TEST_F(FileTreeTest, ExpandingAFolderShowsItsEntriesRightAfterItAndCollapsingHidesThem) {
  Create({u"Games\\Arena.mcm", u"Games\\Racing.mcm", u"Office.mcm"});
  Build();
  list_.top = 0;
  Toggle(u"Games");
  const int games = list_.IndexOf(u"Games");
  EXPECT_EQ(list_.items[static_cast<std::size_t>(games)].iconMask, kExpandedFolderIcon);
  // The children must sit right after Games. Their order among themselves is not fixed, so they
  // are compared as a set.
  EXPECT_EQ((std::set<std::u16string>{list_.items[games + 1].text, list_.items[games + 2].text}),
            (std::set<std::u16string>{u"Arena", u"Racing"}));
  EXPECT_EQ(list_.selected, games) << "the toggled folder is selected";
  EXPECT_TRUE(list_.redraw);
  // Expanding inserts the two children with drawing off, so only the initial fill counted.
  EXPECT_EQ(list_.insertsWhileDrawing, 2) << "only the first fill, of Games and Office, drew item by item";

  Toggle(u"Games");
  EXPECT_EQ(Shown(), (std::set<std::u16string>{u"Games", u"Office"}));
  EXPECT_EQ(list_.items[static_cast<std::size_t>(list_.IndexOf(u"Games"))].iconMask, kCollapsedFolderIcon);
}

// Depth is 0 for the root's entries and grows by one per folder level: Rush, inside Arena inside
// Games, is 2.
TEST_F(FileTreeTest, EachEntryKnowsHowDeepItLies) {
  Create({u"Games\\Arena\\Rush.mcm", u"Games\\Racing.mcm", u"Office.mcm"});
  Build();
  Toggle(u"Games");
  Toggle(u"Arena");
  const struct {
    const char16_t* text;
    int depth;
  } cases[] = {{u"Games", 0}, {u"Arena", 1}, {u"Rush", 2}, {u"Racing", 1}, {u"Office", 0}};
  for (const auto& c : cases) {
    const int index = list_.IndexOf(c.text);
    ASSERT_GE(index, 0);
    EXPECT_EQ(list_.items[static_cast<std::size_t>(index)].depth, c.depth);
  }
}

TEST_F(FileTreeTest, TogglingAFileOrAPlaceBeyondTheListChangesNothing) {
  Create({u"Games\\Arena.mcm", u"Office.mcm"});
  Build();
  const std::vector<std::u16string> before = list_.Texts();
  // A file's index, -1, one past the end and 1000 all leave the texts exactly as they were.
  for (const int index : {list_.IndexOf(u"Office"), -1, list_.ItemCount(), 1000}) {
    tree_.ToggleFolder(index);
    EXPECT_EQ(list_.Texts(), before) << index;
  }
}

// Expanded state is kept per path. Collapsing A keeps A1's state, and a rescan restores A, A1 and
// B. New D and untouched C start collapsed, and a renamed folder is a new path.
TEST_F(FileTreeTest, ExpandedFoldersStayExpandedWhenCollapsedAndReopenedAndAcrossRescans) {
  Create({u"A\\A1\\deep.mcm", u"A\\a.mcm", u"B\\b.mcm", u"C\\c.mcm"});
  Build();
  Toggle(u"A");
  Toggle(u"A1");
  Toggle(u"B");
  Toggle(u"A");  // collapsed: A1 keeps its state inside
  EXPECT_EQ(list_.IndexOf(u"deep"), -1);
  Toggle(u"A");
  EXPECT_GE(list_.IndexOf(u"deep"), 0) << "A1 was still expanded";

  Create({u"D\\d.mcm"});
  Build();  // a rescan, as after a change on disk
  const std::set<std::u16string> expected{u"A", u"A1", u"deep", u"a", u"B", u"b", u"C", u"D"};
  EXPECT_EQ(Shown(), expected) << "A, A1 and B expanded as before; C and the new D collapsed";

  fs::rename(fs::path(PathOf(u"B\\")), fs::path(PathOf(u"Renamed\\")));
  Build();
  EXPECT_EQ(list_.IndexOf(u"b"), -1) << "a renamed folder is another path: collapsed";
}

TEST_F(FileTreeTest, NamesLoseTheirFolderAndTheirLastExtension) {
  const struct {
    std::u16string_view entry;
    std::u16string_view shown;
  } cases[] = {
      {u"v1.2\\", u"v1"},              // a folder with a dot: cut at the last dot like a file
      {u"Arena.Night.mcm", u"Arena.Night"},
      {u"Plain", u"Plain"},
      {u"notes.txt", u"notes"},        // any file is listed, not only macros
      {u".hidden", u""},               // all extension, no name
      {u"Sp\u00e9cial \u00e9t\u00e9.mcm", u"Sp\u00e9cial \u00e9t\u00e9"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // Removing the root and recreating it gives each case a tree of exactly one entry.
    fs::remove_all(fs::path(Root()));
    Create({cases[i].entry});
    Build();
    ASSERT_EQ(list_.ItemCount(), 1) << "case " << i;
    EXPECT_EQ(list_.items[0].text, cases[i].shown) << "case " << i;
    std::u16string path;
    tree_.FindEntry(0, true, path);
    EXPECT_EQ(path, PathOf(cases[i].entry)) << "case " << i << ": the full path keeps the whole name";
  }
}

// A stand-in for the file system that refuses to read any folder called "Locked".
std::optional<std::vector<platform::FolderEntry>> ListAllButLocked(const std::u16string& folder) {
  // Only a folder whose path ends in "Locked" plus a separator gets no listing. Every other folder
  // uses the real listing.
  if (folder.ends_with(std::u16string(u"Locked") + kPathSeparator)) return std::nullopt;
  return platform::ListFolder(folder);
}

TEST_F(FileTreeTest, AFolderThatCannotBeReadShowsNoEntries) {
  Create({u"Locked\\secret.mcm", u"Open\\visible.mcm"});
  // The lister is injected through the constructor, so this tree reads folders through
  // ListAllButLocked.
  CFileList tree(&ListAllButLocked);
  tree.BuildFileTree(Root(), &list_);
  tree.FillFileList(-1, &list_);
  tree.ToggleFolder(list_.IndexOf(u"Locked"));
  tree.ToggleFolder(list_.IndexOf(u"Open"));
  // Locked still shows as an entry, but expanding it adds nothing. Open expands normally.
  EXPECT_EQ(Shown(), (std::set<std::u16string>{u"Locked", u"Open", u"visible"}));
}

TEST_F(FileTreeTest, ARootThatCannotBeReadLeavesAnEmptyList) {
  Create({u"file.mcm"});
  // One root is a missing folder and the other names a file, and neither can be listed as a
  // folder.
  const std::u16string roots[] = {temp_.File(u"missing") + kPathSeparator, PathOf(u"file.mcm")};
  for (const std::u16string& root : roots) {
    // Three stale items are planted first, so the test can check that the failed build clears the
    // list.
    list_.items.assign(3, MakeMenuItem(u"stale", 0));
    tree_.BuildFileTree(root, &list_);
    EXPECT_EQ(list_.ItemCount(), 0) << "no item of an earlier list stays";
    EXPECT_EQ(tree_.FillFileList(-1, &list_), 0);
    EXPECT_EQ(list_.ItemCount(), 0);
  }
}

// SelectPath expands collapsed ancestors, selects the entry and returns its index. A folder is
// matched by its path with a trailing separator.
TEST_F(FileTreeTest, SelectPathShowsTheEntryInsideCollapsedFoldersAndSelectsIt) {
  Create({u"A\\B\\target.mcm", u"A\\other.mcm", u"C.mcm"});
  Build();
  list_.top = 0;
  const int index = tree_.SelectPath(PathOf(u"A\\B\\target.mcm"));
  ASSERT_GE(index, 0);
  EXPECT_EQ(list_.items[static_cast<std::size_t>(index)].text, u"target");
  EXPECT_EQ(list_.selected, index);
  EXPECT_EQ(tree_.SelectPath(PathOf(u"A\\B\\")), list_.IndexOf(u"B"));

  // A missing file, a different case, a folder path without its separator, and an empty path all
  // return -1 and clear the selection.
  const std::u16string unknown[] = {PathOf(u"A\\B\\missing.mcm"), PathOf(u"a\\other.mcm"), PathOf(u"A\\B"), u""};
  for (const std::u16string& path : unknown) {
    EXPECT_EQ(tree_.SelectPath(path), -1) << "exact comparison: case and trailing separator count";
    EXPECT_EQ(list_.selected, -1);
  }
}

TEST_F(FileTreeTest, AnIndexNamesTheEntryShownThereNowNotOneHiddenSinceAnEarlierFill) {
  Create({u"A\\inside.mcm", u"B\\"});
  Build();
  Toggle(u"A");
  const int hiddenLater = list_.IndexOf(u"inside");
  Toggle(u"A");
  std::u16string text;
  // FindEntry reads the list as it is shown now, so an index taken before collapsing names
  // whatever sits there afterwards.
  tree_.FindEntry(hiddenLater, false, text);
  // The folders come in the file system's order: the index now shows B, or lies past the end.
  const bool shown = hiddenLater < list_.ItemCount();
  EXPECT_EQ(text, shown ? list_.items[static_cast<std::size_t>(hiddenLater)].text : u"");
  EXPECT_FALSE(tree_.FindEntry(list_.ItemCount(), false, text));
  EXPECT_EQ(text, u"");
  // Index -1 is the root, which has no item, so the call returns false.
  EXPECT_FALSE(tree_.FindEntry(-1, false, text)) << "the root has no item";
}

TEST_F(FileTreeTest, TenThousandEntriesAreAllListedWhenExpanded) {
  constexpr int kFolders = 100;
  constexpr int kFilesPerFolder = 99;
  for (int f = 0; f < kFolders; ++f) {
    const fs::path folder = fs::path(PathOf(u"")) / ("F" + std::to_string(f));
    fs::create_directories(folder);
    for (int n = 0; n < kFilesPerFolder; ++n) test::WriteBytes(folder / ("m" + std::to_string(n) + ".mcm"), "");
  }
  Build();
  ASSERT_EQ(list_.ItemCount(), kFolders);
  // Expanding inserts after the toggled folder, so working from the last folder keeps earlier
  // folders at their indexes.
  for (int f = kFolders - 1; f >= 0; --f) tree_.ToggleFolder(f);  // from the last, so the indexes stay
  // 100 folders, each followed by its 99 files, make 100 × 100 = 10,000 items.
  ASSERT_EQ(list_.ItemCount(), kFolders * (kFilesPerFolder + 1));
  std::u16string path;
  EXPECT_FALSE(tree_.FindEntry(list_.ItemCount() - 1, true, path));
  EXPECT_TRUE(path.ends_with(u".mcm"));
  // The last item's code equals its index, so codes follow places in the list after the inserts.
  EXPECT_EQ(list_.items.back().code, list_.ItemCount() - 1);
}

TEST_F(FileTreeTest, NamesOf255CharactersArePathsAndTextsInFull) {
  const std::u16string folder(255, u'f');
  // 251 characters plus ".mcm" make a 255-character file name, matching the folder's length.
  const std::u16string file = std::u16string(251, u'm') + u".mcm";
  Create({folder + u"\\", folder + u"\\" + file});
  Build();
  ASSERT_EQ(list_.ItemCount(), 1);
  EXPECT_EQ(list_.items[0].text, folder);
  tree_.ToggleFolder(0);
  ASSERT_EQ(list_.ItemCount(), 2);
  EXPECT_EQ(list_.items[1].text, std::u16string(251, u'm'));
  std::u16string path;
  tree_.FindEntry(1, true, path);
  EXPECT_EQ(path, PathOf(folder + u"\\" + file));
}

}  // namespace
}  // namespace vespera

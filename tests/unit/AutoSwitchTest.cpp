// The auto-switch's decision: which profile's linked program is in the foreground.
#include "service/AutoSwitch.h"

#include "common/TextUtf.h"

#include <gtest/gtest.h>

#include <array>
#include <map>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace vespera {
namespace {

// Shortcuts as a table: a link found here resolves to its target.
ShortcutResolver Shortcuts(std::map<std::u16string, std::u16string> table) {
  // The table is moved into the lambda, so the resolver owns it; a link not in the table returns
  // false and leaves target as it was.
  return [table = std::move(table)](std::u16string_view link, std::u16string& target) {
    const auto found = table.find(std::u16string(link));
    if (found == table.end()) return false;
    target = found->second;
    return true;
  };
}

TEST(AutoSwitch, FindsTheLowestProfileLinkedToTheForegroundProgram) {
  const ShortcutResolver shortcuts = Shortcuts({{u"C:\\Users\\me\\Desktop\\Arena.lnk", u"D:\\Games\\Arena\\arena64.exe"}});
  // Each case lists the links of profiles 0 to 4, with unlisted ones empty. For example, the first
  // case matches only the file name of profile 1's link, ignoring case, and gives 1. In "two
  // profiles", profiles 2 and 3 both match and 2 wins. Arena.lnk matches ARENA64.EXE only through
  // its resolved target, while notes.lnk, which is not in the table, is compared by its own name.
  const struct {
    const char* name;
    std::array<std::u16string, 5> links;
    const char16_t* foreground;
    std::optional<int> expected;
  } cases[] = {
      {"other case, any folder", {u"", u"C:\\Games\\Game.EXE"}, u"game.exe", 1},
      {"two profiles: the lower wins", {u"", u"", u"C:\\a\\game.exe", u"D:\\b\\GAME.exe"}, u"Game.exe", 2},
      {"empty links never match", {u"", u"", u"", u"", u""}, u"game.exe", std::nullopt},
      {"no extension is another name", {u"C:\\Games\\game"}, u"game.exe", std::nullopt},
      {"shortcut target", {u"C:\\Users\\me\\Desktop\\Arena.lnk"}, u"ARENA64.EXE", 0},
      {"shortcut not followed means no match", {u"C:\\Users\\me\\Desktop\\Arena.lnk"}, u"Arena.lnk", std::nullopt},
      {"unresolved link compared as written", {u"", u"E:\\tools\\notes.lnk"}, u"notes.lnk", 1},
      {"forward slashes", {u"", u"", u"", u"C:/x/Editor.exe"}, u"editor.exe", 3},
      {"accented letters", {u"C:\\\u00c9diteur.exe"}, u"\u00e9diteur.exe", 0},
      {"prefix is no match", {u"C:\\game.exe"}, u"game.exe2", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindLinkedProfile(c.foreground, c.links, shortcuts), c.expected) << c.name;
  }
}

TEST(AutoSwitch, ForegroundProgramComesFromTheSnapshot) {
  // Each entry pairs a process id with its program file name.
  const std::vector<ProcessEntry> snapshot = {{4, u"System"}, {1200, u"explorer.exe"}, {3300, u"Game.exe"}};
  EXPECT_EQ(ForegroundProgramFile(3300, snapshot), u"Game.exe");
  EXPECT_EQ(ForegroundProgramFile(77, snapshot), std::nullopt) << "a process the snapshot does not list";
  EXPECT_EQ(ForegroundProgramFile(0, {}), std::nullopt);
}

TEST(AutoSwitch, FileNamesAndCase) {
  EXPECT_EQ(FileNameOfPath(u"C:\\a\\b\\Game.exe"), u"Game.exe");
  // In a drive-relative path the name starts after the colon.
  EXPECT_EQ(FileNameOfPath(u"C:game.exe"), u"game.exe");
  // A trailing separator leaves an empty file name.
  EXPECT_EQ(FileNameOfPath(u"C:\\a\\"), u"");
  // Case folding must go beyond ASCII: Cyrillic upper- and lowercase letters, and U+0178 against
  // U+00FF, whose cases lie in different Unicode blocks.
  EXPECT_TRUE(SameFileName(u"\u0416\u0130.EXE", u"\u0436\u0130.exe"));
  EXPECT_TRUE(SameFileName(u"\u0178", u"\u00ff"));
  EXPECT_FALSE(SameFileName(u"a.exe", u"b.exe"));
}

TEST(AutoSwitch, TheSystemNamesThisProgram) {
#ifdef _WIN32
  const std::uint32_t self = GetCurrentProcessId();
#else
  const auto self = static_cast<std::uint32_t>(getpid());
#endif
  // The snapshot of the real process list must include the test program itself.
  const auto snapshot = TakeProcessSnapshot();
  ASSERT_TRUE(snapshot.has_value());
  const std::optional<std::u16string> listed = ForegroundProgramFile(self, *snapshot);
  const std::optional<std::u16string> asked = ProcessProgramPath(self);
  ASSERT_TRUE(listed.has_value());
  ASSERT_TRUE(asked.has_value());
  // The snapshot gives only a file name while ProcessProgramPath gives a full path, so the file
  // names are compared.
  EXPECT_TRUE(SameFileName(FileNameOfPath(*asked), *listed)) << "both ways give the same program file";
  EXPECT_EQ(ProcessProgramPath(0xFFFFFFF0u), std::nullopt);
}

}  // namespace
}  // namespace vespera

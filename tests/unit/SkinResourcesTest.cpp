// Placements, language folders, line breaks and the global font of the skin, layout and
// language documents; the tray setting in config.ini.
#include "common/SkinResources.h"

#include "common/TextUtf.h"
#include "common/TraySetting.h"
#include "support/TempFolder.h"
#include "unit/FolderOverrides.h"

#include <gtest/gtest.h>

#include <vector>

namespace vespera {
namespace {

// Right is left plus width and bottom is top plus height: 700 + 24 = 724, 10 + 24 = 34. With extra
// fields, the name is the second-to-last field and the flag the last. Only "TRUE" in that case
// reads 1; any other flag is read as its leading integer, so "-3x" gives -3.
TEST(ParsePlacement, ReadsRectangleNameAndFlag) {
  const struct {
    const char16_t* value;
    Placement expected;
  } cases[] = {
      {u"close,700,10,24,24,tip,TRUE", {700, 10, 724, 34, u"tip", 1}},
      {u"close,700,10,24,24,tip,0", {700, 10, 724, 34, u"tip", 0}},
      {u"close,700,10,24,24,tip,true", {700, 10, 724, 34, u"tip", 0}},
      {u"close,700,10,24,24,tip,12", {700, 10, 724, 34, u"tip", 12}},
      {u"close,700,10,24,24,tip,-3x", {700, 10, 724, 34, u"tip", -3}},
      {u"list,5, 6, 7, 8,extra,name,TRUE", {5, 6, 12, 14, u"name", 1}},
      {u"gap,1,2 ,3,4,n,1", {1, 2, 1, 2, u"n", 1}},
      {u"short,1,2", {1, 2, 1, 2, u"1", 2}},
      {u"alone", {0, 0, 0, 0, u"", 0}},
      {u"bad,x,2,3,4,n,7", {0, 0, 0, 0, u"n", 7}},
      {u"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParsePlacement(c.value), c.expected) << Utf16ToUtf8(c.value);
}

// Each argument that is a known key replaces the choice, matched without regard to case ("GERMAN",
// "german"). A later unknown argument ("nonsense") keeps the earlier key. Keys with no folder, and
// non-ASCII text, give no folder.
TEST(LanguageFolder, LastKeyOfTheCommandLineWins) {
  const struct {
    std::vector<std::u16string> arguments;
    std::u16string folder;
  } cases[] = {
      {{u"xx", u"GERMAN"}, u"Lang\\German\\"},
      {{u"german", u"cs"}, u"Lang\\CS\\"},
      {{u"cs", u"nonsense"}, u"Lang\\CS\\"},
      {{u"French"}, u"Lang\\French\\"},
      {{u"EN"}, u"Lang\\EN\\"},
      {{u"ct"}, u"Lang\\CT\\"},
      {{u"japanese"}, u""},  // the folder has no key
      {{u"germ\u00c4n"}, u""},
      {{}, u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LanguageFolder(LanguageIndexFromArguments(c.arguments)), c.folder)
        << (c.arguments.empty() ? "" : Utf16ToUtf8(c.arguments.back()));
  }
  EXPECT_EQ(LanguageFolder(17), u"Lang\\Viet_Nam\\");
  EXPECT_EQ(LanguageFolder(kNoLanguage), u"");
  EXPECT_EQ(LanguageFolder(-1), u"");
}

// Only the written pair \r\n becomes CR LF; a lone \r, or \n followed by \r, stays as written.
TEST(ExpandLineBreaks, TurnsTheWrittenEscapeIntoALineBreak) {
  EXPECT_EQ(ExpandLineBreaks(u"one\\r\\ntwo"), u"one\r\ntwo");
  EXPECT_EQ(ExpandLineBreaks(u"a\\r\\n\\r\\nb\\r"), u"a\r\n\r\nb\\r");
  EXPECT_EQ(ExpandLineBreaks(u"\\n\\r"), u"\\n\\r");
}

// With two MAIN sections, the lookup returns the first. A file that fails to load gives empty
// lookups and a font height of 0.
TEST(SkinDocuments, GlobalFontAndFirstSectionOfAName) {
  test::TempFolder folder;
  const std::u16string file = folder.WriteFile(u"Strings.xml",
                                               "<?xml version=\"1.0\"?><S><GLOBAL><FONT>Noto Sans</FONT>"
                                               "<FONT_SIZE>-13</FONT_SIZE></GLOBAL><MAIN><K>first</K></MAIN>"
                                               "<MAIN><K>second</K></MAIN></S>");
  MarkupDoc document;
  ASSERT_TRUE(LoadDocument(document, file));
  const GlobalFont font = ReadGlobalFont(document);
  EXPECT_EQ(font.face, u"Noto Sans");
  EXPECT_EQ(font.height, -13);
  EXPECT_EQ(document.LookupText(u"MAIN", u"K"), u"first");

  MarkupDoc missing;
  EXPECT_FALSE(LoadDocument(missing, folder.File(u"none.xml")));
  EXPECT_EQ(missing.LookupText(u"TRAYICON", u"NAME"), u"");
  EXPECT_EQ(ReadGlobalFont(missing).height, 0);
}

// Without config.ini the tray reads 1. Each write is read back at once, so the toggle is shown to
// persist both ways.
TEST(TraySetting, ReadsOneUntilToggled) {
  test::TempFolder appData;
  test::ScopedFolderOverrides overrides({.appData = appData.Path().u16string(), .desktop = std::nullopt});
  EnsureDataFolder(kDataFolderRelative);
  EXPECT_EQ(ReadEnableTray(), 1) << "no config.ini";
  EXPECT_TRUE(WriteEnableTray(0));
  EXPECT_EQ(ReadEnableTray(), 0);
  EXPECT_TRUE(WriteEnableTray(1));
  EXPECT_EQ(ReadEnableTray(), 1);
}

}  // namespace
}  // namespace vespera

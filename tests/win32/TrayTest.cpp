// The tray program's menu, language file and tooltip, in the test process.
#include "common/SkinResources.h"
#include "platform/win32/WideText.h"
#include "tray_app/CTrayIconApp.h"
#include "tray_app/CTrayIconWnd.h"
#include "tray_app/TrayMenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vespera {
namespace {

// The build's program folder, where the data files are copied beside the programs.
std::u16string ProgramFolderOfTheBuild() {
  // The macro is a wide string literal, so L"\\" joins onto it and the folder always ends in a
  // backslash; forward slashes become backslashes so names such as u"nowhere\\" can be appended
  // directly.
  std::u16string folder = win32::FromWide(VESPERA_PROGRAM_FOLDER_W L"\\");
  std::replace(folder.begin(), folder.end(), u'/', u'\\');
  return folder;
}

// Computed once, during static initialisation, before any test runs.
const std::u16string kProgramFolder = ProgramFolderOfTheBuild();

// A snapshot of one menu item: its command id, its text, and its MFS_ state and MFT_ type flags.
struct MenuItem {
  UINT id;
  std::u16string text;
  UINT state;
  UINT type;
};

std::vector<MenuItem> Items(HMENU menu) {
  std::vector<MenuItem> items;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    // The buffer is zeroed, so an item that has no string, such as a separator, reads back as an
    // empty text.
    wchar_t text[256] = {};
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_STRING | MIIM_STATE | MIIM_FTYPE;
    info.dwTypeData = text;
    // One unit less than the buffer, leaving room for the terminating zero.
    info.cch = 255;
    // TRUE selects the item by position, so the items come back in menu order.
    GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
    items.push_back({info.wID, win32::FromWide(text), info.fState, info.fType});
  }
  return items;
}

TEST(TrayMenu, GermanTextsAndTheCheckMarkOfTheSetting) {
  const std::vector<std::u16string> arguments = {u"xx", u"GERMAN"};
  MarkupDoc language;
  ASSERT_TRUE(LoadDocument(language, TrayLanguageFile(kProgramFolder, arguments)));
  // The menu is built for both values of the setting; only the check mark of the execute item
  // should differ between them.
  for (const bool enabled : {true, false}) {
    const win32::UniqueMenu menu = BuildTrayMenu(language, enabled);
    const std::vector<MenuItem> items = Items(menu.get());
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].id, ID_TRAY_LAUNCH);
    EXPECT_EQ(items[0].text, u"VESPERA CONTROL \u00f6ffnen");
    EXPECT_TRUE(items[0].state & MFS_DEFAULT);
    EXPECT_TRUE(items[1].type & MFT_SEPARATOR);
    EXPECT_EQ(items[2].id, ID_TRAY_EXECUTE);
    // The flag is reduced to a bool, so a checked item must go with true and an unchecked one with
    // false.
    EXPECT_EQ((items[2].state & MFS_CHECKED) != 0, enabled);
    EXPECT_EQ(items[3].id, ID_TRAY_EXIT);
    EXPECT_EQ(items[3].text, u"Beenden");
  }
}

TEST(TrayMenu, MissingLanguageDocumentGivesEmptyTextsThatStillWork) {
  MarkupDoc language;
  // A folder that does not exist, so loading fails; the menu below is built from the empty
  // document anyway.
  EXPECT_FALSE(LoadDocument(language, TrayLanguageFile(kProgramFolder + u"nowhere\\", {})));
  const win32::UniqueMenu menu = BuildTrayMenu(language, true);
  const std::vector<MenuItem> items = Items(menu.get());
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[3].id, ID_TRAY_EXIT);
  EXPECT_EQ(items[3].text, u"");
}

TEST(TrayMenu, EveryShippedLanguageHasAllFourTexts) {
  for (const char16_t* key : {u"en", u"french", u"german", u""}) {
    const std::vector<std::u16string> arguments = {key};
    MarkupDoc language;
    ASSERT_TRUE(LoadDocument(language, TrayLanguageFile(kProgramFolder, arguments)));
    for (const char16_t* text : {u"NAME", u"LAUNCH", u"EXECUTE", u"EXIT"}) {
      EXPECT_FALSE(language.LookupText(u"TRAYICON", text).empty());
    }
  }
}

// A pair at units 126 and 127 cannot be kept whole within 127 units; cutting at 127 would leave a
// lone high surrogate, so the result drops the whole pair and keeps 126 units.
TEST(TooltipText, IsCutTo127UnitsNeverInsideASurrogatePair) {
  EXPECT_EQ(TooltipText(u"VESPERA CONTROL"), u"VESPERA CONTROL");
  EXPECT_EQ(TooltipText(std::u16string(200, u'x')).size(), 127u);
  std::u16string paired(126, u'x');
  paired += u"\U0001F5B1";  // a pair at units 126 and 127
  EXPECT_EQ(TooltipText(paired), std::u16string(126, u'x'));
}

}  // namespace
}  // namespace vespera

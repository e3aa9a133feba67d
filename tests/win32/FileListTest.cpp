// The macro folder's tree in a skinned list under Wine: the folders and files a list
// shows, with their folder pictures, and a folder opened by a real double-click on its
// picture, as the macro page passes the list's notice to the tree.
#include "skin/CFileList.h"
#include "skin/FileListMenu.h"

#include "common/Folders.h"
#include "support/TempFolder.h"
#include "win32/MenuTestSupport.h"
#include "win32/SkinTestSupport.h"

#include <filesystem>
#include <fstream>
#include <memory>

namespace vespera::test {
namespace {

namespace fs = std::filesystem;

// The picture's left edge within each row. The double-click lands four pixels to the right of it,
// at the row's middle height.
constexpr int kIconLeft = 10;
constexpr int kTextOffset = 36;

class FileListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SkinProgramFolder();
    ASSERT_TRUE(owner_.CreateFromTemplate(nullptr, kPopupTemplate));
    SetWindowPos(owner_.Handle(), nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    SetForegroundWindow(owner_.Handle());
    // These six files give four top-level entries: Games, v1.2, Office.mcm and Browser.mcm. Games
    // holds two macros and the folder Old, which is where the counts of 4 rows and then 7 rows
    // come from.
    for (const char* name : {"Games/Arena.mcm", "Games/Racing night.mcm", "Games/Old/Retro.mcm", "Office.mcm",
                             "v1.2/Patch.mcm", "Browser.mcm"}) {
      const fs::path file = temp_.Path() / "Macros" / name;
      fs::create_directories(file.parent_path());
      std::ofstream(file) << "x";
    }
    // Parks the pointer in the screen's bottom-right corner, away from where the list opens,
    // before any row exists.
    MoveTo({GetSystemMetrics(SM_CXSCREEN) - 2, GetSystemMetrics(SM_CYSCREEN) - 2});
    PumpFor(std::chrono::milliseconds(50));
  }

  // A fixed list of eight rows with the skin's look, its rows showing the folder pictures.
  std::unique_ptr<CBtnMenu> OpenFolderList() {
    auto list = std::make_unique<CBtnMenu>(owner_.Handle());
    StyleFromSkin(*list);
    list->Style().visibleRows = 8;
    list->Style().fixedList = true;
    list->Style().stretch = true;
    list->Style().textFlags = 0;
    list->Style().textOffset = kTextOffset;
    list->Style().accessibleName = u"Macro files";
    list->Style().position = {300, 100};
    list->CreateFromTemplate(owner_.Handle(), kPopupTemplate);
    // The picture files are named by the skin's MACRO section and read from its 1920x1080 folder.
    // The test checks that both of them loaded.
    const std::u16string folder = SkinProgramFolder() + u"Skins\\1920x1080\\Macro\\";
    LoadPicture(folder + Skin().skin.LookupText(u"MACRO", u"FOLDER_OPEN"), open_);
    LoadPicture(folder + Skin().skin.LookupText(u"MACRO", u"FOLDER_CLOSED"), closed_);
    const SIZE icon = PictureSize(open_.get());
    RECT row{};
    GetClientRect(list->RowAt(0)->Handle(), &row);
    for (int r = 0; r < list->RowCount(); ++r) {
      // Each picture is centred in row 0's height, and that height serves for every row. For
      // example, a 24-pixel row and a 16-pixel picture give a top of 4.
      list->RowAt(r)->SetRowIcons(open_.get(), closed_.get(), {0, 0, icon.cx, icon.cy}, kIconLeft,
                                  (row.bottom - icon.cy) / 2);
    }
    return list;
  }

  std::u16string Root() const { return (temp_.Path() / "Macros").make_preferred().u16string() + u"\\"; }

  // Pumps until the owner heard the notice, a second at the most.
  std::optional<Notice> AwaitNotice(UINT message) {
    // Notices heard before the call count too, so one that has already arrived returns at once.
    // The earliest match in owner_.notices is the one returned.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < end) {
      for (const Notice& notice : owner_.notices) {
        if (notice.message == message) return notice;
      }
      PumpFor(std::chrono::milliseconds(5));
    }
    return std::nullopt;
  }

  TempFolder temp_;
  MenuOwner owner_;
  UniqueBitmap open_;
  UniqueBitmap closed_;
};

TEST_F(FileListTest, ADoubleClickOnAFoldersPictureOpensItInTheList) {
  const std::unique_ptr<CBtnMenu> list = OpenFolderList();
  ASSERT_TRUE(open_ && closed_) << "the skin draws both folder pictures";
  FileListMenu view(*list);
  CFileList tree;
  tree.BuildFileTree(Root(), &view);
  view.SetRedraw(false);
  tree.FillFileList(-1, &view);
  view.SetRedraw(true);
  view.RefreshList(0);
  ASSERT_EQ(list->Items().size(), 4u);

  int games = -1;
  // The Games row is found by its text rather than assumed at a fixed place, since the test does
  // not fix the order of the four entries.
  for (int i = 0; i < 4; ++i) {
    if (list->Items()[static_cast<std::size_t>(i)].text == u"Games") games = i;
  }
  ASSERT_GE(games, 0);
  RECT row{};
  GetWindowRect(list->RowAt(games)->Handle(), &row);
  const POINT picture{row.left + kIconLeft + 4, (row.top + row.bottom) / 2};
  MoveTo(picture);
  PumpFor(std::chrono::milliseconds(30));
  // Two press-release pairs separated by short pumps fall within the double-click time, so the
  // list sees one double-click rather than two clicks.
  for (int click = 0; click < 2; ++click) {
    MouseButton(true);
    MouseButton(false);
    PumpFor(std::chrono::milliseconds(20));
  }
  const std::optional<Notice> third = AwaitNotice(kMenuThirdNotice);
  ASSERT_TRUE(third) << "a double-click on the picture is the list's third notice";
  // The clicked row travels in the high word of the notice's wParam.
  tree.ToggleFolder(static_cast<int>(HIWORD(third->wParam)));

  ASSERT_EQ(list->Items().size(), 7u) << "Games shows its two macros and its folder";
  EXPECT_EQ(list->Items()[static_cast<std::size_t>(games)].iconMask, kExpandedFolderIcon);
  EXPECT_EQ(list->Selected(), games);
  std::u16string path;
  // Once Games is opened, the row below it is its first child. So the path filled in lies under
  // Games, even though FindEntry answers false for it.
  EXPECT_FALSE(tree.FindEntry(games + 1, true, path));
  EXPECT_TRUE(path.starts_with(Root() + u"Games\\"));
  // The pointer leaves the list and settles before the picture is saved, so no row shows as
  // hovered.
  MoveTo({GetSystemMetrics(SM_CXSCREEN) - 2, GetSystemMetrics(SM_CYSCREEN) - 2});
  PumpFor(std::chrono::milliseconds(100));
  SaveWindowPicture(list->Handle(), u"folder_tree.bmp");
  list->CloseMenu();
}

}  // namespace
}  // namespace vespera::test

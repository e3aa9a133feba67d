// Under Wine: a rescan of the macro folder's tree and a fill of its list over 1,000 macro
// files in 100 folders, every folder expanded (1,100 items), into a list in memory and
// into a skinned list on screen with its drawing held, as the macro page rebuilds it after
// a change on disk. Prints median and 99th percentile.
#include "TimingHarness.h"
#include "skin/CBaseDlg.h"
#include "skin/CFileList.h"
#include "skin/FileListMenu.h"
#include "skin/MenuSkin.h"
#include "support/RecordingFileList.h"
#include "support/TempFolder.h"
#include "wintk/CApplication.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

using namespace vespera;
using vespera::bench::Report;

namespace {

namespace fs = std::filesystem;

std::u16string MakeMacroFolder(const test::TempFolder& temp) {
  for (int f = 0; f < 100; ++f) {
    const fs::path folder = temp.Path() / ("Folder " + std::to_string(f));
    fs::create_directories(folder);
    for (int n = 0; n < 10; ++n) std::ofstream(folder / ("Macro " + std::to_string(n) + ".mcm")) << "x";
  }
  return fs::path(temp.Path()).make_preferred().u16string() + u"\\";
}

void ExpandAll(CFileList& tree, FileListView& list, const std::u16string& root) {
  tree.BuildFileTree(root, &list);
  tree.FillFileList(-1, &list);
  for (int f = 99; f >= 0; --f) tree.ToggleFolder(f);
}

}  // namespace

int main() {
  const OleSession ole;
  const test::TempFolder temp;
  const std::u16string root = MakeMacroFolder(temp);

  CFileList inMemory;
  test::RecordingFileList memoryList;
  ExpandAll(inMemory, memoryList, root);
  memoryList.SetRedraw(false);
  Report("rescan + fill, 1,100 items, list in memory", [&] {
    inMemory.BuildFileTree(root, &memoryList);
    inMemory.FillFileList(-1, &memoryList);
  }, 50, true);

  std::u16string folder(reinterpret_cast<const char16_t*>(VESPERA_PROGRAM_FOLDER_W L"\\"));
  std::replace(folder.begin(), folder.end(), u'/', u'\\');
  LoadSkinDocuments(folder);
  MenuSkin skin;
  skin.Load({u"1920x1080", u"LIST_FUNC", u"BUTTON_SETTING", u"LIST_FUNC"});
  CBaseDlg page(u"", u"TREE_BENCH");
  page.CreateFromTemplate(nullptr, kPopupTemplate);
  ShowWindow(page.Handle(), SW_SHOW);
  CBtnMenu menu(page.Handle());
  skin.Apply(menu);
  menu.Style().visibleRows = 10;
  menu.Style().fixedList = true;
  menu.Style().stretch = true;
  menu.Style().position = {200, 100};
  menu.CreateFromTemplate(page.Handle(), kPopupTemplate);
  FileListMenu onScreen(menu);
  CFileList tree;
  ExpandAll(tree, onScreen, root);
  Report("  of which the rescan alone", [&] { tree.BuildFileTree(root, nullptr); }, 50, true);
  Report("  of which the fill alone, drawing held", [&] {
    onScreen.SetRedraw(false);
    tree.FillFileList(-1, &onScreen);
    onScreen.SetRedraw(true);
  }, 50, true);
  Report("rescan + fill + show, 1,100 items, skinned list", [&] {
    tree.BuildFileTree(root, &onScreen);
    onScreen.SetRedraw(false);
    tree.FillFileList(-1, &onScreen);
    onScreen.SetRedraw(true);
    onScreen.RefreshList(0);
    RedrawWindow(menu.Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    GdiFlush();
  }, 50, true);
  return 0;
}

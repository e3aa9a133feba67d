// Under Wine: how long the button page's function menu takes from the click to its first
// complete paint (the menu with its three items and their rows, 55 macros waiting in the
// Macro item), opened again from the windows the page's menu kept and, for comparison, made
// anew each time; and how long one line of scrolling in a 400-item list takes until every
// row is repainted. Prints median and 99th percentile.
#include "TimingHarness.h"
#include "skin/CBaseDlg.h"
#include "skin/CBtnMenu.h"
#include "skin/MenuSkin.h"
#include "wintk/CApplication.h"

#include <algorithm>
#include <memory>
#include <string>

using namespace vespera;
using vespera::bench::Report;

namespace {

std::u16string Numbered(std::u16string_view text, int n) {
  const std::string digits = std::to_string(n);
  return std::u16string(text) + std::u16string(digits.begin(), digits.end());
}

// The page loads the menu's skin once and gives it to every menu it opens.
MenuSkin& FunctionMenuSkin() {
  static MenuSkin skin;
  return skin;
}

void StyleFromSkin(CBtnMenu& menu) { FunctionMenuSkin().Apply(menu); }

// The function menu's items, given to the current popup menu.
void AddFunctionItems() {
  AddMenuItem(u"Default (Left click)", 0x2001);
  for (int code = 0x2011; code <= 0x2017; ++code) AddSubMenuItem(0, Numbered(u"Function ", code), code);
  AddSubMenuItem(0, u"DPI cycle", 0x2067);
  AddMenuItem(u"Disable", 0x2000);
  AddMenuItem(u"Macro", 0x2100);
  for (int n = 1; n <= 55; ++n) AddSubMenuItem(2, Numbered(u"Macro ", n), 0x2100 + n);
}

// What the button page does on a click on a function button: its one menu, styled when the
// page was made, filled and opened.
void OpenFunctionMenu(CBtnMenu& menu, HWND owner) {
  CurrentPopupMenu() = &menu;
  AddFunctionItems();
  menu.Style().position = {400, 200};
  menu.Open(owner);
}

// The same with a menu made for this click alone, its windows made and destroyed with it.
std::unique_ptr<CBtnMenu> OpenNewFunctionMenu(HWND owner) {
  auto menu = std::make_unique<CBtnMenu>(owner);
  CurrentPopupMenu() = menu.get();
  StyleFromSkin(*menu);
  AddFunctionItems();
  menu->Style().position = {400, 200};
  menu->CreateFromTemplate(owner, kPopupTemplate);
  return menu;
}

// Every paint the menu and its rows still owe, done now.
void PaintNow(HWND window) {
  RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  GdiFlush();
}

}  // namespace

int main() {
  const OleSession ole;
  std::u16string folder(reinterpret_cast<const char16_t*>(VESPERA_PROGRAM_FOLDER_W L"\\"));
  std::replace(folder.begin(), folder.end(), u'/', u'\\');
  LoadSkinDocuments(folder);
  FunctionMenuSkin().Load({u"1920x1080", u"LIST_FUNC", u"BUTTON_SETTING", u"LIST_FUNC"});
  CBaseDlg page(u"", u"MENU_BENCH");
  page.CreateFromTemplate(nullptr, kPopupTemplate);
  ShowWindow(page.Handle(), SW_SHOW);

  CBtnMenu kept(page.Handle());
  StyleFromSkin(kept);
  OpenFunctionMenu(kept, page.Handle());  // the first opening makes the windows, as "made anew" times
  PaintNow(kept.Handle());
  Report("function menu opened again: click to first complete paint", [&] {
    OpenFunctionMenu(kept, page.Handle());
    PaintNow(kept.Handle());
  }, 40, true, [&] { kept.CloseMenu(); });
  kept.CloseMenu();

  std::unique_ptr<CBtnMenu> open;
  Report("function menu made anew: click to first complete paint", [&] {
    open = OpenNewFunctionMenu(page.Handle());
    PaintNow(open->Handle());
  }, 40, true, [&] {
    if (open) open->CloseMenu();
    open.reset();
  });
  if (open) open->CloseMenu();
  open.reset();

  auto list = std::make_unique<CBtnMenu>(page.Handle());
  StyleFromSkin(*list);
  list->Style().fixedList = true;
  for (int n = 1; n <= 400; ++n) list->AppendItem(MakeMenuItem(Numbered(u"Item ", n), n));
  list->Style().position = {400, 200};
  list->CreateFromTemplate(page.Handle(), kPopupTemplate);
  PaintNow(list->Handle());
  int step = 0;
  Report("400-item list: one line scrolled and repainted", [&] {
    const WPARAM request = (step++ / 100) % 2 == 0 ? SB_LINEDOWN : SB_LINEUP;
    SendMessageW(list->Handle(), WM_VSCROLL, MAKEWPARAM(request, 0), 0);
    PaintNow(list->Handle());
  }, 400, true);
  list->CloseMenu();
  return 0;
}

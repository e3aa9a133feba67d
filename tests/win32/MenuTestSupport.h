#pragma once
// What the list and menu tests share: a skinned page that owns menus and keeps what they
// tell it, and the function menu built from the shipped skin as the button page builds it
// (Default with its eight mouse functions, Disable, and Macro with a sub-item per macro).

#include "skin/CBaseDlg.h"
#include "skin/CBtnMenu.h"
#include "support/PointerInput.h"

#include <memory>
#include <vector>

namespace vespera::test {

struct Notice {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// A plain skinned dialog that keeps every menu notice it is posted (not the hover codes,
// which it counts).
class MenuOwner : public CBaseDlg {
 public:
  MenuOwner() : CBaseDlg(u"", u"MENU_TEST") {}
  std::vector<Notice> notices;
  int hovers = 0;

 protected:
  std::optional<LRESULT> OnAppMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Makes the owner's window with the shipped skin loaded, shows it in front at (40, 40) and
// moves the pointer out of the way; false when the window could not be made.
bool ShowMenuOwner(MenuOwner& owner);

// The menu's look from the shipped skin: the LIST_FUNC pictures and layout entry.
void StyleFromSkin(CBtnMenu& menu);

// The function menu's items, given to the current popup menu: Default with its eight
// mouse functions, Disable, and Macro with `macros` sub-items.
void AddFunctionMenuItems(int macros);

// The function menu with `macros` macro sub-items, made the current popup menu, opened at
// the point (screen coordinates) for the owner.
std::unique_ptr<CBtnMenu> OpenFunctionMenu(HWND owner, POINT at, int macros = 55);
// The same in the menu a page keeps: made current, filled and opened again.
void ReopenFunctionMenu(CBtnMenu& menu, HWND owner, POINT at, int macros = 55);

// A fixed list of `count` items "Item n" with the skin's look, on the owner at the point.
std::unique_ptr<CBtnMenu> OpenList(HWND owner, POINT at, int count, int rows = 10);

// The centre of a row of the menu, in screen coordinates.
POINT RowCentre(const CBtnMenu& menu, int row);
// Real mouse input: clicks at the point (absolute).
void ClickAt(POINT screen);
void WheelAt(POINT screen, int notches);

}  // namespace vespera::test

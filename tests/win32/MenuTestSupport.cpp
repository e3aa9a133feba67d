/*
 * Builds skinned popup menus and lists on a test owner window and drives them with real pointer
 * input. ShowMenuOwner makes and shows the owner first, and RowCentre gives the screen points that
 * ClickAt and WheelAt act on. The function menu's items go through AddMenuItem and AddSubMenuItem,
 * which take no menu argument, so OpenFunctionMenu and ReopenFunctionMenu set CurrentPopupMenu
 * before filling. MenuOwner keeps each app message posted to it in notices, except WM_MENU_HOVER,
 * which it only counts.
 */
#include "win32/MenuTestSupport.h"

#include "skin/MenuSkin.h"
#include "win32/SkinTestSupport.h"

#include <cstdlib>
#include <string>

namespace vespera::test {

// Each message is answered with 0 as handled; notices keeps the non-hover ones in the order they
// arrive.
std::optional<LRESULT> MenuOwner::OnAppMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MENU_HOVER) {
    ++hovers;
    return 0;
  }
  notices.push_back({message, wParam, lParam});
  return 0;
}

bool ShowMenuOwner(MenuOwner& owner) {
  SkinProgramFolder();
  if (!owner.CreateFromTemplate(nullptr, kPopupTemplate)) return false;
  // SWP_NOSIZE keeps the template's size, so the zero width and height are ignored; only the
  // position and showing take effect.
  SetWindowPos(owner.Handle(), nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
  SetForegroundWindow(owner.Handle());
  // Parks the pointer two pixels inside the bottom right corner of the screen, away from the owner
  // at (40, 40).
  MoveTo({GetSystemMetrics(SM_CXSCREEN) - 2, GetSystemMetrics(SM_CYSCREEN) - 2});
  // The 50 ms pump lets the show, foreground and move messages be handled before the caller goes
  // on.
  PumpFor(std::chrono::milliseconds(50));
  return true;
}

// Loaded once, as the button page keeps it for its life.
void StyleFromSkin(CBtnMenu& menu) {
  // A function-local static: the skin is loaded on the first call only, and every later call
  // applies that same loaded skin.
  static const MenuSkin skin = [] {
    SkinProgramFolder();
    MenuSkin loaded;
    loaded.Load({u"1920x1080", u"LIST_FUNC", u"BUTTON_SETTING", u"LIST_FUNC"});
    return loaded;
  }();
  skin.Apply(menu);
}

void AddFunctionMenuItems(int macros) {
  AddMenuItem(u"Default (Left click)", 0x2001);
  for (const auto& [name, code] : {std::pair{u"Left click", 0x2011}, {u"Right click", 0x2012}, {u"Middle click", 0x2013},
                                   {u"Forward", 0x2014}, {u"Back", 0x2015}, {u"Scroll up", 0x2016},
                                   {u"Scroll down", 0x2017}, {u"DPI cycle", 0x2067}}) {
    // Parent index 0 is Default, the first top-level item, so these eight codes become its
    // sub-items.
    AddSubMenuItem(0, name, code);
  }
  AddMenuItem(u"Disable", 0x2000);
  AddMenuItem(u"Macro", 0x2100);
  // Macro is the third top-level item, hence parent index 2; macro n gets code 0x2100 + n, e.g.
  // macro 55 gets 0x2137. With macros at zero or below, Macro has no sub-items.
  for (int n = 1; n <= macros; ++n) {
    const std::string number = std::to_string(n);
    // std::to_string yields ASCII digits, so copying each char into a char16_t gives the same
    // text.
    AddSubMenuItem(2, u"Macro " + std::u16string(number.begin(), number.end()), 0x2100 + n);
  }
}

std::unique_ptr<CBtnMenu> OpenFunctionMenu(HWND owner, POINT at, int macros) {
  auto menu = std::make_unique<CBtnMenu>(owner);
  // Must come before AddFunctionMenuItems, which adds to the current popup menu.
  CurrentPopupMenu() = menu.get();
  StyleFromSkin(*menu);
  menu->Style().accessibleName = u"Functions";
  AddFunctionMenuItems(macros);
  // The position is set before CreateFromTemplate, which makes the window from the style as it
  // stands.
  menu->Style().position = at;
  menu->CreateFromTemplate(owner, kPopupTemplate);
  return menu;
}

// The kept menu is not restyled and is opened with Open rather than made again from the template.
void ReopenFunctionMenu(CBtnMenu& menu, HWND owner, POINT at, int macros) {
  CurrentPopupMenu() = &menu;
  AddFunctionMenuItems(macros);
  menu.Style().position = at;
  menu.Open(owner);
}

// Items go straight onto the list with AppendItem, so CurrentPopupMenu is left as it was; item n
// gets code 0x3000 + n.
std::unique_ptr<CBtnMenu> OpenList(HWND owner, POINT at, int count, int rows) {
  auto list = std::make_unique<CBtnMenu>(owner);
  StyleFromSkin(*list);
  list->Style().visibleRows = rows;
  list->Style().fixedList = true;
  list->Style().stretch = true;
  list->Style().accessibleName = u"Items";
  for (int n = 1; n <= count; ++n) {
    const std::string number = std::to_string(n);
    list->AppendItem(MakeMenuItem(u"Item " + std::u16string(number.begin(), number.end()), 0x3000 + n));
  }
  list->Style().position = at;
  list->CreateFromTemplate(owner, kPopupTemplate);
  return list;
}

POINT RowCentre(const CBtnMenu& menu, int row) {
  RECT area{};
  GetWindowRect(menu.RowAt(row)->Handle(), &area);
  // Integer halving rounds down: a row from left 10 to right 21 gives x 15.
  return {(area.left + area.right) / 2, (area.top + area.bottom) / 2};
}

// Each 30 ms pump lets the move, the press and the release be handled one at a time.
void ClickAt(POINT screen) {
  MoveTo(screen);
  PumpFor(std::chrono::milliseconds(30));
  MouseButton(true);
  PumpFor(std::chrono::milliseconds(30));
  MouseButton(false);
  PumpFor(std::chrono::milliseconds(30));
}

void WheelAt(POINT screen, int notches) {
  MoveTo(screen);
  PumpFor(std::chrono::milliseconds(20));
  for (int notch = 0; notch < std::abs(notches); ++notch) {  // a turn of the wheel, notch by notch
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = MOUSEEVENTF_WHEEL;
    // One WHEEL_DELTA per notch, its sign taken from notches; zero notches sends nothing after the
    // move. The negative value is stored as its two's complement bits in the DWORD.
    input.mi.mouseData = static_cast<DWORD>(notches < 0 ? -WHEEL_DELTA : WHEEL_DELTA);
    SendInput(1, &input, sizeof input);
    PumpFor(std::chrono::milliseconds(20));
  }
}

}  // namespace vespera::test

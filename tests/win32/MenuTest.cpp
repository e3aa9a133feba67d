// The skinned lists and popup menus under Wine, driven by real mouse and keyboard input:
// rows and scroll bar, hover and sub-menus inside the screen, choices as their owner
// receives them, scrolling by wheel and scroll bar, the keyboard, screen readers, a kept
// menu opened again, what a closed menu leaves behind, and bad input.
#include "skin/CBtnMenu.h"

#include "win32/MenuTestSupport.h"
#include "win32/SkinTestSupport.h"

#include <oleacc.h>

#include <string>

namespace vespera::test {
namespace {

// Appends the decimal digits of n to the text, so ("Item ", 3) gives "Item 3"; the digits and a
// minus sign are ASCII, so widening each char to char16_t keeps them exact.
std::u16string Numbered(std::u16string_view text, int n) {
  const std::string digits = std::to_string(n);
  return std::u16string(text) + std::u16string(digits.begin(), digits.end());
}

// Keeps only kMenuClickNotice entries, in the order they arrived, so hover and scroll notices do
// not count; tests compare these counts before and after a click.
std::vector<Notice> ChoicesOf(const MenuOwner& owner) {
  std::vector<Notice> choices;
  for (const Notice& notice : owner.notices) {
    if (notice.message == kMenuClickNotice) choices.push_back(notice);
  }
  return choices;
}

// Walks the direct children in z-order, starting at GW_CHILD and following GW_HWNDNEXT, and counts
// only the visible ones; grandchildren are not counted.
int VisibleChildren(HWND window) {
  int count = 0;
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    count += IsWindowVisible(child) != FALSE;
  }
  return count;
}

// Parks the pointer two pixels inside the bottom-right corner, far from menus opened near {300,
// 100}, and pumps so the hover ends before the next opening; otherwise that opening could start
// with a row under the pointer.
void MovePointerAway() {
  MoveTo({GetSystemMetrics(SM_CXSCREEN) - 2, GetSystemMetrics(SM_CYSCREEN) - 2});
  PumpFor(std::chrono::milliseconds(30));
}

class MenuTest : public ::testing::Test {
 protected:
  // ASSERT here stops the test before any menu is opened for an owner that could not be shown.
  void SetUp() override { ASSERT_TRUE(ShowMenuOwner(owner_)); }
  // Clears the global current menu so that a pointer to a menu from this test, some of which live
  // on the stack, cannot reach the next test.
  void TearDown() override { CurrentPopupMenu() = nullptr; }

  // Pumps until the condition holds, a second at the most.
  template <typename Condition>
  bool PumpUntil(Condition done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (!done() && std::chrono::steady_clock::now() < end) PumpFor(std::chrono::milliseconds(5));
    // Evaluated once more after the loop, so a condition that became true right at the deadline
    // still counts as met.
    return done();
  }

  std::vector<Notice> ChoicesSeen() const { return ChoicesOf(owner_); }

  // Collects every notice and the hover count that the menus under test send to their owner.
  MenuOwner owner_;
};

// With ten rows at most, 3 items give 3 rows and no bar, while 30 items give 10 rows and a bar
// that narrows each row by kScrollBarWidth.
TEST_F(MenuTest, RowsFollowTheItemsAndTheScrollBarTakesItsWidthFromThem) {
  const struct {
    int items;
    int rows;
    bool scrollBar;
  } cases[] = {{3, 3, false}, {30, 10, true}};
  for (const auto& c : cases) {
    const std::unique_ptr<CBtnMenu> list = OpenList(owner_.Handle(), {300, 100}, c.items, 10);
    EXPECT_EQ(list->RowCount(), c.rows) << c.items;
    EXPECT_EQ(IsWindowVisible(list->ScrollBar().Handle()) != FALSE, c.scrollBar) << c.items;
    RECT row{};
    GetClientRect(list->RowAt(0)->Handle(), &row);
    // The client rectangle starts at 0, so right is the row width: 240 without a bar and 240 minus
    // kScrollBarWidth with one.
    EXPECT_EQ(row.right, 240 - (c.scrollBar ? kScrollBarWidth : 0)) << c.items << ": the rows make room";
    list->CloseMenu();
  }
}

TEST_F(MenuTest, HoverOpensASubMenuBesideItsItemAndMovingOnClosesIt) {
  const std::unique_ptr<CBtnMenu> menu = OpenFunctionMenu(owner_.Handle(), {300, 120});
  MoveTo(RowCentre(*menu, 0));
  // ASSERT rather than EXPECT, because the lines below dereference OpenSubMenu().
  ASSERT_TRUE(PumpUntil([&] { return menu->OpenSubMenu() != nullptr; })) << "Default has sub-items";
  RECT own{}, sub{};
  GetWindowRect(menu->Handle(), &own);
  GetWindowRect(menu->OpenSubMenu()->Handle(), &sub);
  // The sub-menu is placed flush against the menu's right edge and aligned with its top.
  EXPECT_EQ(sub.left, own.right);
  EXPECT_EQ(sub.top, own.top);
  EXPECT_EQ(menu->OpenSubMenu()->Items().size(), 8u);
  SaveWindowsPicture({menu->Handle(), menu->OpenSubMenu()->Handle()}, u"function_menu.bmp");

  MoveTo(RowCentre(*menu, 1));  // Disable: no sub-items
  // Hovering a row without sub-items must close the sub-menu that the previous row opened, not
  // just leave it standing.
  EXPECT_TRUE(PumpUntil([&] { return menu->OpenSubMenu() == nullptr; }));
  MoveTo(RowCentre(*menu, 2));  // Macro: its 55 macros
  ASSERT_TRUE(PumpUntil([&] { return menu->OpenSubMenu() != nullptr; }));
  EXPECT_EQ(menu->OpenSubMenu()->Items().size(), 55u);
  // All 55 macros are items, but the sub-menu shows ten rows at most and scrolls the rest.
  EXPECT_EQ(menu->OpenSubMenu()->RowCount(), 10);
  EXPECT_GT(owner_.hovers, 0) << "the owner hears where the pointer is";
  menu->CloseMenu();
}

TEST_F(MenuTest, ASubMenuNearTheRightOrBottomEdgeOpensInsideTheScreen) {
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  const struct {
    const char* name;
    POINT at;
    int row;
  } cases[] = {{"right edge", {width - 300, 100}, 0}, {"bottom edge", {300, height - 330}, 2}};
  for (const auto& c : cases) {
    const std::unique_ptr<CBtnMenu> menu = OpenFunctionMenu(owner_.Handle(), c.at);
    MoveTo(RowCentre(*menu, c.row));
    ASSERT_TRUE(PumpUntil([&] { return menu->OpenSubMenu() != nullptr; })) << c.name;
    RECT sub{};
    GetWindowRect(menu->OpenSubMenu()->Handle(), &sub);
    EXPECT_LE(sub.right, width) << c.name;
    EXPECT_LE(sub.bottom, height) << c.name;
    EXPECT_GE(sub.left, 0) << c.name;
    EXPECT_GE(sub.top, 0) << c.name;
    menu->CloseMenu();
    // Parks the pointer so that the next case's menu does not open with a row already hovered.
    MoveTo({width - 2, height - 2});
    PumpFor(std::chrono::milliseconds(30));
  }
}

TEST_F(MenuTest, ChoicesReachTheOwnerPackedWithTheirItemsAndCodes) {
  const std::unique_ptr<CBtnMenu> menu = OpenFunctionMenu(owner_.Handle(), {300, 120});
  ClickAt(RowCentre(*menu, 1));  // Disable
  ASSERT_TRUE(PumpUntil([&] { return ChoicesSeen().size() == 1; }));
  // wParam packs the row index in the high word and the sub-row index in the low word, with 0xFFFF
  // when the row itself was chosen: Disable is row 1, giving 0x0001FFFF.
  EXPECT_EQ(ChoicesSeen()[0].wParam, 0x0001FFFFu);
  EXPECT_EQ(static_cast<std::uint32_t>(ChoicesSeen()[0].lParam), 0x20000000u);

  MoveTo(RowCentre(*menu, 2));  // Macro, then its fourth macro
  ASSERT_TRUE(PumpUntil([&] { return menu->OpenSubMenu() != nullptr; }));
  const POINT fourth = RowCentre(*menu->OpenSubMenu(), 3);
  MoveTo({fourth.x, RowCentre(*menu, 2).y});  // along the item, onto the sub-menu
  // Lets the hover settle on the sub-menu before the click, so the click lands on an open
  // sub-menu.
  PumpFor(std::chrono::milliseconds(30));
  ClickAt(fourth);
  ASSERT_TRUE(PumpUntil([&] { return ChoicesSeen().size() == 2; }));
  EXPECT_EQ(ChoicesSeen()[1].wParam, 0x00020003u) << "the Macro item and its fourth sub-item";
  EXPECT_EQ(static_cast<std::uint32_t>(ChoicesSeen()[1].lParam), 0x21002104u) << "their codes";
  menu->CloseMenu();
}

TEST_F(MenuTest, ClicksOnADisabledItemOrAnEmptyRowPostNothing) {
  auto list = std::make_unique<CBtnMenu>(owner_.Handle());
  StyleFromSkin(*list);
  list->Style().fixedList = true;
  list->Style().visibleRows = 5;
  list->Style().stretch = true;
  list->AppendItem(MakeMenuItem(u"Enabled", 0x10));
  list->AppendItem(MakeMenuItem(u"Disabled", 0x11, 0, 0, false));
  list->Style().position = {300, 100};
  ASSERT_TRUE(list->CreateFromTemplate(owner_.Handle(), kPopupTemplate));
  // RemoveItem(5) is out of range for two items and must leave the list unchanged.
  list->RemoveItem(5);  // out of range: nothing happens
  ASSERT_EQ(list->RowCount(), 2) << "two items, two rows";
  list->InsertItem(-1, u"Third", 0x12, 0, true);
  // This relies on an index of -1 appending: Third becomes index 2 and is removed again, so
  // Disabled stays on row 1.
  list->RemoveItem(2);
  ClickAt(RowCentre(*list, 1));
  // There is nothing to wait for when no choice is expected, so the test pumps for a fixed 100 ms
  // before checking that nothing arrived.
  PumpFor(std::chrono::milliseconds(100));
  EXPECT_TRUE(ChoicesSeen().empty());
  ClickAt(RowCentre(*list, 0));
  EXPECT_TRUE(PumpUntil([&] { return ChoicesSeen().size() == 1; })) << "the enabled one is heard";
  list->CloseMenu();
}

TEST_F(MenuTest, WheelAndScrollBarMoveTheListAndTellTheOwner) {
  const std::unique_ptr<CBtnMenu> list = OpenList(owner_.Handle(), {300, 100}, 30);
  // One wheel notch moves one row: -3 scrolls down to top 3, and +1 brings it back to top 2, where
  // row 0 shows "Item 3" because captions count from 1.
  WheelAt(RowCentre(*list, 4), -3);
  EXPECT_TRUE(PumpUntil([&] { return list->Top() == 3; })) << list->Top();
  WheelAt(RowCentre(*list, 4), 1);
  EXPECT_TRUE(PumpUntil([&] { return list->Top() == 2; })) << list->Top();
  EXPECT_EQ(list->RowAt(0)->Caption(), u"Item 3");

  RECT bar{};
  GetWindowRect(list->ScrollBar().Handle(), &bar);
  // A click four pixels above the bar's bottom lands on the down arrow and moves the list down by
  // one row, from 2 to 3.
  ClickAt({(bar.left + bar.right) / 2, bar.bottom - 4});  // the down arrow
  EXPECT_TRUE(PumpUntil([&] { return list->Top() == 3; })) << list->Top();
  const RECT thumb = list->ScrollBar().ThumbRectangle();
  // ThumbRectangle is relative to the bar, so the bar's screen origin is added to get a screen
  // point at the thumb's centre.
  const POINT grip{bar.left + (thumb.left + thumb.right) / 2, bar.top + (thumb.top + thumb.bottom) / 2};
  MoveTo(grip);
  PumpFor(std::chrono::milliseconds(30));
  MouseButton(true);
  PumpFor(std::chrono::milliseconds(30));
  MoveTo({grip.x, bar.bottom + 200});  // dragged past the end
  PumpFor(std::chrono::milliseconds(60));
  MouseButton(false);
  // A drag past the end is clamped to the last full page: 30 items minus 10 rows gives top 20,
  // with "Item 30" on row 9.
  EXPECT_TRUE(PumpUntil([&] { return list->Top() == 20; })) << list->Top();
  EXPECT_EQ(list->RowAt(9)->Caption(), u"Item 30");
  SaveWindowPicture(list->Handle(), u"list_scrolled.bmp");
  int scrolled = 0;
  for (const Notice& notice : owner_.notices) scrolled += notice.message == WM_MENU_SCROLLED;
  // The two wheel moves, the arrow click and at least one drag step each notify the owner, so at
  // least four are expected.
  EXPECT_GE(scrolled, 4);
  list->CloseMenu();
}

TEST_F(MenuTest, TheKeyboardMovesChoosesOpensAndCloses) {
  const std::unique_ptr<CBtnMenu> menu = OpenFunctionMenu(owner_.Handle(), {300, 120});
  SetForegroundWindow(menu->Handle());
  SetFocus(menu->RowAt(0)->Handle());
  const auto key = [&](WORD k) {
    PressKey(k);
    PumpFor(std::chrono::milliseconds(40));
  };
  key(VK_DOWN);
  // The first Down with nothing selected selects row 0 rather than row 1.
  EXPECT_EQ(menu->Selected(), 0);
  key(VK_END);
  EXPECT_EQ(menu->Selected(), 2);
  key(VK_RIGHT);
  ASSERT_NE(menu->OpenSubMenu(), nullptr) << "Right opens Macro's sub-menu";
  EXPECT_EQ(menu->OpenSubMenu()->Selected(), 0);
  EXPECT_EQ(GetFocus(), menu->OpenSubMenu()->RowAt(0)->Handle());
  key(VK_NEXT);
  // Page Down moves ten rows, from 0 to 10, and the list scrolls to top 1 so that row 10 becomes
  // the last visible one.
  EXPECT_EQ(menu->OpenSubMenu()->Selected(), 10);
  EXPECT_EQ(menu->OpenSubMenu()->Top(), 1) << "the selection stays in view";
  key(VK_LEFT);
  EXPECT_EQ(menu->OpenSubMenu(), nullptr) << "Left closes it";
  // Closing the sub-menu returns focus to the row that opened it.
  EXPECT_EQ(GetFocus(), menu->RowAt(2)->Handle());
  key(VK_HOME);
  key(VK_DOWN);
  // Home then Down lands on row 1 (Disable), and Enter chooses it as a click would.
  key(VK_RETURN);
  ASSERT_TRUE(PumpUntil([&] { return ChoicesSeen().size() == 1; }));
  EXPECT_EQ(ChoicesSeen()[0].wParam, 0x0001FFFFu) << "Enter chose Disable";
  key(VK_ESCAPE);
  // A menu made for one opening is destroyed by Escape, not just hidden.
  EXPECT_FALSE(IsWindow(menu->Handle())) << "Escape closes the menu";
}

// Lists on a page (as the macro page's three): Tab goes from one list to the next rather
// than staying in the first, and Escape reaches the page and leaves the list in place
// (closing it as a menu would destroy it).
TEST_F(MenuTest, AListOnAPageLeavesTabAndEscapeToThePage) {
  // Makes a child window of the owner from kChildTemplate, three fixed rows of "Item 1" to "Item
  // 3"; EXPECT is used because ASSERT cannot be used inside a lambda that returns a value.
  const auto childList = [&](int top) {
    auto list = std::make_unique<CBtnMenu>(owner_.Handle());
    StyleFromSkin(*list);
    list->Style().visibleRows = 3;
    list->Style().fixedList = true;
    list->Style().position = {10, top};
    for (int n = 1; n <= 3; ++n) list->AppendItem(MakeMenuItem(Numbered(u"Item ", n), 0x3000 + n));
    EXPECT_TRUE(list->CreateFromTemplate(owner_.Handle(), kChildTemplate));
    return list;
  };
  const std::unique_ptr<CBtnMenu> first = childList(10);
  const std::unique_ptr<CBtnMenu> second = childList(200);
  // The owner must be in the foreground for the key presses to reach the focused child row.
  SetForegroundWindow(owner_.Handle());
  SetFocus(first->RowAt(0)->Handle());
  PressKey(VK_TAB);
  EXPECT_TRUE(PumpUntil([&] { return GetFocus() == second->RowAt(0)->Handle(); })) << "Tab moves on to the next list";
  SetFocus(first->RowAt(0)->Handle());
  PressKey(VK_ESCAPE);
  PumpFor(std::chrono::milliseconds(40));
  EXPECT_TRUE(IsWindow(first->Handle()) && IsWindowVisible(first->Handle())) << "Escape leaves the list";
  EXPECT_EQ(GetFocus(), first->RowAt(0)->Handle());
}

TEST_F(MenuTest, AScreenReaderHearsMenuItems) {
  const std::unique_ptr<CBtnMenu> menu = OpenFunctionMenu(owner_.Handle(), {300, 120});
  // Reads the accessibility tree from a separate process and maps each control by its window
  // handle, so the rows are found by RowAt(...)->Handle().
  const std::map<HWND, ReadControl> read = ReadFromAnotherProcess(menu->Handle());
  const struct {
    int row;
    const wchar_t* name;
    long state;
  } expected[] = {{0, L"Default (Left click)", STATE_SYSTEM_HASPOPUP}, {1, L"Disable", 0}, {2, L"Macro", STATE_SYSTEM_HASPOPUP}};
  for (const auto& e : expected) {
    const auto found = read.find(menu->RowAt(e.row)->Handle());
    ASSERT_NE(found, read.end()) << e.row;
    EXPECT_EQ(found->second.name, e.name);
    EXPECT_EQ(found->second.role, ROLE_SYSTEM_MENUITEM);
    // Only the HASPOPUP bit is compared: the two rows with sub-items carry it, while Disable must
    // not.
    EXPECT_EQ(found->second.state & STATE_SYSTEM_HASPOPUP, e.state) << e.row;
  }
  const win32::ComPtr<IAccessible> object = AccessibleOf(menu->Handle());
  ASSERT_TRUE(object);
  long items = 0;
  object->get_accChildCount(&items);
  EXPECT_EQ(items, 3) << "the menu itself lists its items";
  menu->CloseMenu();
}

// A menu the page keeps, opened again with other items: the same window, only the new
// items, the rows, size, outline and scroll bar they need, and a screen reader hears them.
// It is the current popup menu only while it is open.
TEST_F(MenuTest, AKeptMenuOpenedAgainShowsOnlyItsNewItemsAtTheirSize) {
  // One object is kept on the stack for all five openings, which grow and shrink, and then sit on
  // either side of the ten-row limit (12 items scroll, while 10 fill the rows exactly without a
  // bar).
  CBtnMenu menu(owner_.Handle());
  StyleFromSkin(menu);
  const struct {
    int items;
    int rows;
    bool scrollBar;
  } openings[] = {{3, 3, false}, {30, 10, true}, {2, 2, false}, {12, 10, true}, {10, 10, false}};
  HWND first = nullptr;
  for (const auto& o : openings) {
    // AddMenuItem adds to the current popup menu, and closing resets that to null, so it is set
    // again before each opening.
    CurrentPopupMenu() = &menu;
    for (int n = 1; n <= o.items; ++n) AddMenuItem(Numbered(u"Choice ", n), 0x3000 + n);
    menu.Style().position = {300, 100};
    ASSERT_TRUE(menu.Open(owner_.Handle())) << o.items;
    PumpFor(std::chrono::milliseconds(30));
    if (first == nullptr) first = menu.Handle();
    EXPECT_EQ(menu.Handle(), first) << o.items << ": the windows are kept";
    EXPECT_EQ(CurrentPopupMenu(), &menu) << o.items;
    ASSERT_EQ(menu.RowCount(), o.rows) << o.items;
    for (int r = 0; r < o.rows; ++r) EXPECT_EQ(menu.RowAt(r)->Caption(), Numbered(u"Choice ", r + 1)) << o.items;
    // After 30 items, an opening with 2 items must hide the eight rows left over: the count is 2,
    // or 11 with ten rows and the bar.
    EXPECT_EQ(VisibleChildren(menu.Handle()), o.rows + (o.scrollBar ? 1 : 0)) << o.items << ": rows left over hide";
    RECT window{};
    GetWindowRect(menu.Handle(), &window);
    EXPECT_EQ(window.right - window.left, 240) << o.items;
    // Each row is 32 pixels tall, so the window height follows the rows: 3 rows give 96.
    EXPECT_EQ(window.bottom - window.top, o.rows * 32) << o.items << ": stretched to the rows";
    RECT outline{};
    ASSERT_NE(GetWindowRgnBox(menu.Handle(), &outline), ERROR) << o.items;
    EXPECT_EQ(outline.bottom, o.rows * 32) << o.items << ": the outline of this height";
    EXPECT_EQ(IsWindowVisible(menu.ScrollBar().Handle()) != FALSE, o.scrollBar) << o.items;
    RECT row{};
    GetClientRect(menu.RowAt(0)->Handle(), &row);
    EXPECT_EQ(row.right, 240 - (o.scrollBar ? kScrollBarWidth : 0)) << o.items;
    const win32::ComPtr<IAccessible> object = AccessibleOf(menu.Handle());
    ASSERT_TRUE(object);
    long items = 0;
    object->get_accChildCount(&items);
    EXPECT_EQ(items, o.items);
    if (o.items == 12) SaveWindowPicture(menu.Handle(), u"menu_reopened.bmp");

    menu.CloseMenu();
    EXPECT_FALSE(IsWindowVisible(menu.Handle())) << o.items;
    EXPECT_EQ(CurrentPopupMenu(), nullptr) << o.items << ": a closed menu is not current";
    // Closing empties the items, so the next opening's 2 items are shown alone and not added to
    // the previous 30.
    EXPECT_TRUE(menu.Items().empty()) << o.items;
  }
}

// A kept menu with no owner of its own tells the window it was opened for; its sub-menus,
// kept as well, show the items of this opening and pass the choices up packed.
TEST_F(MenuTest, ChoicesFromAReopenedMenuAndItsSubMenusReachTheirOwner) {
  MenuOwner other;
  ASSERT_TRUE(other.CreateFromTemplate(nullptr, kPopupTemplate));
  SetWindowPos(other.Handle(), nullptr, 80, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
  // This menu has no owner of its own, so each choice must reach only the window it was opened
  // for; idle is the other window, which must hear nothing.
  CBtnMenu menu;
  StyleFromSkin(menu);
  const struct {
    MenuOwner* owner;
    int macros;
    int row;
    int subRow;  // -1: the row itself
    std::uint32_t wParam;
    std::uint32_t lParam;
  } choices[] = {
      {&owner_, 55, 1, -1, 0x0001FFFF, 0x20000000},  // Disable
      {&other, 5, 2, 1, 0x00020001, 0x21002102},     // Macro, its second of five
      {&other, 55, 0, 3, 0x00000003, 0x20012014},    // Default, Forward
      {&owner_, 30, 2, 4, 0x00020004, 0x21002105},   // Macro, its fifth of thirty
  };
  for (const auto& c : choices) {
    MenuOwner& idle = c.owner == &owner_ ? other : owner_;
    const std::size_t before = ChoicesOf(*c.owner).size();
    const std::size_t idleBefore = ChoicesOf(idle).size();
    ReopenFunctionMenu(menu, c.owner->Handle(), {300, 120}, c.macros);
    if (c.subRow < 0) {
      ClickAt(RowCentre(menu, c.row));
    } else {
      MoveTo(RowCentre(menu, c.row));
      ASSERT_TRUE(PumpUntil([&] { return menu.OpenSubMenu() != nullptr; })) << c.wParam;
      CBtnMenu& sub = *menu.OpenSubMenu();
      // Only Macro's sub-menu follows the macro count; Default always has 8, so 5 macros give five
      // rows and no bar, and 30 give ten rows with a bar.
      const int subItems = c.row == 2 ? c.macros : 8;
      EXPECT_EQ(sub.Items().size(), static_cast<std::size_t>(subItems)) << c.wParam;
      EXPECT_EQ(sub.RowCount(), std::min(subItems, 10)) << c.wParam;
      EXPECT_EQ(sub.ScrollBarShown(), subItems > 10) << c.wParam;
      const POINT target = RowCentre(sub, c.subRow);
      MoveTo({target.x, RowCentre(menu, c.row).y});  // along the item, onto the sub-menu
      PumpFor(std::chrono::milliseconds(30));
      if (c.macros == 5) SaveWindowsPicture({menu.Handle(), sub.Handle()}, u"function_menu_reopened.bmp");
      ClickAt(target);
    }
    // Counting from before keeps the check right whichever of the two owners has already received
    // earlier choices.
    ASSERT_TRUE(PumpUntil([&] { return ChoicesOf(*c.owner).size() == before + 1; })) << c.wParam;
    EXPECT_EQ(ChoicesOf(*c.owner).back().wParam, c.wParam);
    EXPECT_EQ(static_cast<std::uint32_t>(ChoicesOf(*c.owner).back().lParam), c.lParam) << c.wParam;
    EXPECT_EQ(ChoicesOf(idle).size(), idleBefore) << c.wParam << ": nothing reaches the other window";
    menu.CloseMenu();
    // Closing the menu also closes the sub-menu it had open.
    EXPECT_EQ(menu.OpenSubMenu(), nullptr);
    MovePointerAway();
  }
}

// Closed with the pointer on a row, scrolled, with a selection, or by Escape: the next
// opening starts at the top with nothing selected and no row under the pointer.
TEST_F(MenuTest, AReopenedMenuStartsAfresh) {
  CBtnMenu menu(owner_.Handle());
  StyleFromSkin(menu);
  // Thirty items overflow the ten rows, so the scroll position can differ from the top; Open's
  // result is not checked here.
  const auto open = [&] {
    CurrentPopupMenu() = &menu;
    for (int n = 1; n <= 30; ++n) AddMenuItem(Numbered(u"Choice ", n), n);
    menu.Style().position = {300, 100};
    menu.Open(owner_.Handle());
    PumpFor(std::chrono::milliseconds(30));
  };
  const auto expectFresh = [&](const char* after) {
    EXPECT_TRUE(IsWindowVisible(menu.Handle())) << after;
    EXPECT_EQ(menu.Top(), 0) << after;
    EXPECT_EQ(menu.Selected(), kNoItem) << after;
    for (int r = 0; r < menu.RowCount(); ++r) {
      EXPECT_FALSE(menu.RowAt(r)->IsHovered()) << after << ", row " << r;
      EXPECT_FALSE(menu.RowAt(r)->IsChecked()) << after << ", row " << r;
    }
  };
  open();
  // Selecting item 15 lies beyond the first page, so the menu is closed while both scrolled and
  // selected.
  menu.SelectItem(15, true);
  MoveTo(RowCentre(menu, 1));
  ASSERT_TRUE(PumpUntil([&] { return menu.RowAt(1)->IsHovered(); }));
  menu.CloseMenu();
  MovePointerAway();
  open();
  expectFresh("a close with a selection and the pointer on a row");

  SetForegroundWindow(menu.Handle());
  SetFocus(menu.RowAt(0)->Handle());
  for (WORD key : {VK_END, VK_ESCAPE}) {
    // End selects the last item and scrolls to the bottom before Escape closes the menu; a kept
    // menu only hides, and it stops being the current menu.
    PressKey(key);
    PumpFor(std::chrono::milliseconds(40));
  }
  EXPECT_FALSE(IsWindowVisible(menu.Handle())) << "Escape closes it";
  EXPECT_EQ(CurrentPopupMenu(), nullptr);
  SetForegroundWindow(owner_.Handle());
  open();
  expectFresh("Escape");
  EXPECT_EQ(menu.RowAt(0)->Caption(), u"Choice 1");
  menu.CloseMenu();
}

// Whether made for each opening or kept by the page: a hundred openings with a sub-menu
// open leave no handle behind, and every item tree is freed once the menu closes.
TEST_F(MenuTest, AMenuClosedWithItsSubMenuOpenLeavesNothingBehind) {
  CBtnMenu kept(owner_.Handle());
  StyleFromSkin(kept);
  // kept is used only in the second pass; in the first, assigning a new menu to made deletes the
  // one from the previous opening.
  for (const bool keptByPage : {false, true}) {
    const char* way = keptByPage ? "kept by the page" : "made for each opening";
    std::unique_ptr<CBtnMenu> made;
    const auto open = [&](int macros) -> CBtnMenu& {
      if (keptByPage) {
        ReopenFunctionMenu(kept, owner_.Handle(), {300, 120}, macros);
        return kept;
      }
      made = OpenFunctionMenu(owner_.Handle(), {300, 120}, macros);
      return *made;
    };
    const auto cycle = [&] {
      CBtnMenu& menu = open(20);
      MoveTo(RowCentre(menu, 2));
      PumpUntil([&] { return menu.OpenSubMenu() != nullptr; });
      menu.CloseMenu();
      MoveTo({GetSystemMetrics(SM_CXSCREEN) - 2, GetSystemMetrics(SM_CYSCREEN) - 2});
      PumpFor(std::chrono::milliseconds(10));
    };
    // One warm-up cycle runs before the counts are taken, so that one-time allocations are not
    // counted as leaks.
    cycle();
    const DWORD gdi = GdiObjectCount();
    const DWORD user = UserObjectCount();
    for (int round = 0; round < 100; ++round) cycle();
    EXPECT_EQ(GdiObjectCount(), gdi) << way;
    EXPECT_EQ(UserObjectCount(), user) << way;

    // A weak pointer to Macro's sub-item list, index 2, observes it without keeping it alive; it
    // expires only if neither the menu nor its sub-menu still holds the list after closing.
    std::weak_ptr<MenuItemList> subItems;
    {
      CBtnMenu& menu = open(5);
      subItems = menu.Items()[2].subItems;
      MoveTo(RowCentre(menu, 2));
      PumpUntil([&] { return menu.OpenSubMenu() != nullptr; });
      menu.CloseMenu();
    }
    // In the first pass, made still owns the menu object here, so it is the close and not the
    // destruction that must free the tree.
    EXPECT_TRUE(subItems.expired()) << way << ": every item tree is freed once the menu closes";
    MovePointerAway();
  }
}

TEST_F(MenuTest, BadInputGivesTheDocumentedOutcome) {
  // Pictures that are missing or not pictures, and a mask of another height.
  auto broken = std::make_unique<CBtnMenu>(owner_.Handle());
  const std::u16string folder = SkinProgramFolder() + u"Skins\\1920x1080\\";
  // The paths are a file that does not exist, a file that is not a picture, two empty paths, and a
  // mask picture.
  broken->LoadMenuPictures({folder + u"missing.bmp", folder + u"../../Skins.xml", u"", u"", folder + u"main_mask.bmp"},
                           false);
  broken->AppendItem(MakeMenuItem(u"One", 1));
  ASSERT_TRUE(broken->CreateFromTemplate(owner_.Handle(), kPopupTemplate));
  PumpFor(std::chrono::milliseconds(30));
  // A picture that cannot be loaded leaves the row without a face instead of failing the creation.
  EXPECT_FALSE(broken->RowAt(0)->Face(ButtonFace::Normal)) << "no picture, no face";
  broken->CloseMenu();

  // Rows of 0 and -5 count as "as many as items"; a text of 300 characters is cut.
  for (int rows : {0, -5}) {
    auto list = std::make_unique<CBtnMenu>(owner_.Handle());
    StyleFromSkin(*list);
    list->Style().visibleRows = rows;
    list->Style().stretch = true;
    list->AppendItem(MakeMenuItem(std::u16string(300, u'W'), 1));
    list->AppendItem(MakeMenuItem(u"Two", 2));
    ASSERT_TRUE(list->CreateFromTemplate(owner_.Handle(), kPopupTemplate));
    // A row count of zero or less falls back to one row per item: two items give two rows.
    EXPECT_EQ(list->RowCount(), 2) << rows;
    EXPECT_EQ(list->Items()[0].text.size(), kMenuTextUnits);
    list->CloseMenu();
  }

  // 5,000 items scroll like 30.
  const std::unique_ptr<CBtnMenu> big = OpenList(owner_.Handle(), {300, 100}, 5000);
  big->SelectItem(4321, true);
  // Selecting index 4321 scrolls it to the bottom row: top is 4321 - 9 = 4312, and row 9 shows
  // "Item 4322" because captions count from 1.
  EXPECT_EQ(big->Top(), 4312);
  EXPECT_EQ(big->RowAt(9)->Caption(), u"Item 4322");
  big->ScrollTo(99999);
  // Scrolling past the end is clamped to 5000 - 10 = 4990.
  EXPECT_EQ(big->Top(), 4990);
  big->CloseMenu();

  // A sub-item for an item that does not exist, with and without a current menu.
  CurrentPopupMenu() = nullptr;
  // With no current menu, adding a sub-item must do nothing.
  AddSubMenuItem(0, u"Nowhere", 1);
  auto menu = std::make_unique<CBtnMenu>(owner_.Handle());
  CurrentPopupMenu() = menu.get();
  AddMenuItem(u"Only", 1);
  AddSubMenuItem(3, u"Nowhere", 2);
  AddSubMenuItem(-1, u"Nowhere", 3);
  // Indices 3 and -1 fall outside the single item, so no item is added and the item gains no
  // sub-items.
  EXPECT_EQ(menu->Items().size(), 1u);
  EXPECT_FALSE(menu->Items()[0].hasSubItems);
  menu.reset();
  // Destroying the menu clears the current popup menu if it points to that menu.
  EXPECT_EQ(CurrentPopupMenu(), nullptr) << "a deleted menu is no longer current";
}

}  // namespace
}  // namespace vespera::test

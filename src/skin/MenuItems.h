#pragma once
// The items of the skinned lists and popup menus, and the arithmetic of a list that shows
// a few rows over a longer list of items: the rows in view, the scroll limits, the scroll
// requests, the selection, the notifications a choice posts, the place of a sub-menu and
// the row mapping that stretches a menu picture. Plain C++, tested in both builds; the
// list window (CBtnMenu) only draws and calls it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vespera {

inline constexpr std::size_t kMenuTextUnits = 259;  // the item's text and tooltip, without the end mark
inline constexpr int kNoSwatch = -1;
inline constexpr int kNoItem = -1;

struct BMPMENUINFO;
using MenuItemList = std::vector<BMPMENUINFO>;

// One menu item. Copies share the sub-item list; the list goes with the last item that
// holds it, so a menu destroyed with its sub-menus open leaves nothing behind.
struct BMPMENUINFO {
  std::u16string text;
  bool hasSubItems = false;
  bool subMenuOpen = false;
  bool enabled = false;
  std::int32_t code = 0;
  std::int32_t iconId = 0;
  std::int32_t iconMask = 0;
  std::int32_t swatchColour = kNoSwatch;
  std::int32_t depth = 0;  // in a tree's list: how deep the entry lies; each level indents the row
  std::u16string tooltip;
  std::shared_ptr<MenuItemList> subItems;
};

// A new item: the text and tooltip cut to what an item holds (never inside a surrogate pair).
BMPMENUINFO MakeMenuItem(std::u16string_view text, std::int32_t code, std::int32_t iconId = 0, std::int32_t iconMask = 0,
                         bool enabled = true);
std::u16string CutMenuText(std::u16string_view text);

// --- rows and scrolling ---

// The rows a list shows: the configured number, or as many as there are items when it is
// -1 or below 1; never more than the items unless the list is empty.
int VisibleRowCount(int configuredRows, int itemCount);
// The largest first item in view: count - rows, 0 when every item fits.
int LargestTop(int itemCount, int rows);
// A wished first item (-1: the current one) within 0 .. LargestTop.
int ClampTop(int wished, int currentTop, int itemCount, int rows);

enum class ScrollRequest { LineUp, LineDown, PageUp, PageDown, ThumbPosition, ThumbTrack, Top, Bottom, End };

// The first item in view after a scroll request (the scroll bar's SB_* codes, or a wheel
// notch as a line); the same top when the request changes nothing.
int ScrolledTop(ScrollRequest request, int thumbPosition, int top, int itemCount, int rows);
// A wheel turn: one line down for a delta of 0 or below, one line up above.
ScrollRequest WheelRequest(int delta);

// --- selection ---

struct SelectionChange {
  int releasedRow = -1;  // the row that no longer shows the selection, -1: none
  int latchedRow = -1;   // the row that now shows it, -1: none
  int selected = kNoItem;
  std::optional<int> scrollTo;  // the top that brings the selection into view
};

// Selecting an item (kNoItem or beyond the list: no selection), with the row that shows
// the old selection, the first item and the rows in view.
SelectionChange SelectItem(int index, bool makeVisible, int highlightedRow, int top, int rows, int itemCount);

// The selection after the item at `removed` went from a list now `itemCount` long.
int SelectionAfterRemoval(int removed, int selected, int itemCount);

// --- notifications ---

struct PackedNotice {
  std::uint32_t wParam = 0;
  std::uint32_t lParam = 0;
  bool operator==(const PackedNotice&) const = default;
};

// A choice of item `itemIndex` in a menu whose parent item is `parentIndex` (-1 at the top):
// the item in the high word of wParam and the parent in the low word; the item's code in
// the high word of lParam.
PackedNotice ItemNotice(int itemIndex, int parentIndex, std::int32_t code);
// Whether a notice that reaches a parent menu from its sub-menu still needs rewriting
// (a deeper menu has not done it yet).
bool NeedsRewrite(const PackedNotice& notice);
// The notice a parent menu passes on for its sub-menu's choice: its own item and the chosen
// sub-item in wParam, their codes in lParam.
PackedNotice RewrittenNotice(const PackedNotice& fromSubMenu, int parentItemIndex, std::int32_t parentItemCode);

// --- sub-menus ---

struct SubMenuPlace {
  int menuX = 0;            // the parent menu's place and width
  int menuY = 0;
  int menuWidth = 0;
  int subMenuWidth = 0;     // the sub-menu picture's width
  int row = 0;              // the row of the item that opens it
  int itemHeight = 0;
  int subItemCount = 0;
  int configuredRows = -1;  // the parent's configured rows
  int screenWidth = 0;
  int screenHeight = 0;
};

struct ScreenPoint {
  int x = 0;
  int y = 0;
  bool operator==(const ScreenPoint&) const = default;
};

// Beside the item, moved left of the parent when it would pass the right screen edge and up
// by whole rows when it would pass the bottom.
ScreenPoint SubMenuPosition(const SubMenuPlace& place);

// --- stretching a menu picture ---

struct RowCopy {
  int sourceRow;
  int targetRow;
  int rows;
  bool operator==(const RowCopy&) const = default;
};

// The copies, in order, that make a picture `sourceHeight` tall into one `targetHeight`
// tall keeping its first and last `border` rows.
std::vector<RowCopy> StretchRows(int sourceHeight, int border, int targetHeight);

// --- the scroll bar ---

struct ThumbPlace {
  int top = 0;
  int height = 0;
  bool operator==(const ThumbPlace&) const = default;
};

// The thumb in a track `trackLength` long for a range minimum..maximum, a page and a
// position; never shorter than `minimumThumb` (nor than the track).
ThumbPlace ThumbFor(int trackLength, int minimum, int maximum, int page, int position, int minimumThumb);
// The position whose thumb starts at `thumbTop` (dragging the thumb).
int PositionForThumb(int thumbTop, int trackLength, int minimum, int maximum, int page, int minimumThumb);

}  // namespace vespera

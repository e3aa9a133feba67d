/*
 * Holds the stateless integer rules behind the skinned lists: cutting item text, the rows in view,
 * and the top after scrolls and selections. It also packs and rewrites choice notices, places
 * sub-menus, splits a stretched picture into row copies, and maps scroll positions to thumbs and
 * back. ScrolledTop and SelectItem rely on ClampTop. ThumbFor and PositionForThumb share RangeOf,
 * so both directions use the same thumb height. Callers pass the current top, rows and counts each
 * time.
 */
#include "skin/MenuItems.h"

#include <algorithm>

namespace vespera {

namespace {

bool IsLeadSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

std::uint32_t LowWord(int value) { return static_cast<std::uint32_t>(value) & 0xFFFF; }

// Division that rounds up, for positive divisors.
int CeilDivide(int numerator, int divisor) {
  // Negative numerators round toward zero, which for them is upward: 7/3 gives 3, -7/3 gives -2.
  return numerator >= 0 ? (numerator + divisor - 1) / divisor : -((-numerator) / divisor);
}

}  // namespace

std::u16string CutMenuText(std::u16string_view text) {
  std::size_t length = std::min(text.size(), kMenuTextUnits);
  // Cutting just after a lead surrogate would split a pair, so the cut steps back one unit; the
  // length > 0 test keeps it from underflowing.
  if (length < text.size() && length > 0 && IsLeadSurrogate(text[length - 1])) --length;
  return std::u16string(text.substr(0, length));
}

BMPMENUINFO MakeMenuItem(std::u16string_view text, std::int32_t code, std::int32_t iconId, std::int32_t iconMask,
                         bool enabled) {
  BMPMENUINFO item;
  item.text = CutMenuText(text);
  item.code = code;
  item.iconId = iconId;
  item.iconMask = iconMask;
  item.enabled = enabled;
  return item;
}

// --- rows and scrolling ---

int VisibleRowCount(int configuredRows, int itemCount) {
  if (configuredRows < 1) return itemCount;
  // An empty list keeps the configured rows: 5 rows over 0 items gives 5, over 3 items gives 3.
  if (itemCount > 0 && itemCount < configuredRows) return itemCount;
  return configuredRows;
}

int LargestTop(int itemCount, int rows) { return std::max(0, itemCount - rows); }

int ClampTop(int wished, int currentTop, int itemCount, int rows) {
  const int top = wished == -1 ? currentTop : wished;
  if (top < 0 || itemCount < rows) return 0;
  return std::min(top, LargestTop(itemCount, rows));
}

int ScrolledTop(ScrollRequest request, int thumbPosition, int top, int itemCount, int rows) {
  const int page = rows;
  int wished = top;
  switch (request) {
    case ScrollRequest::LineUp:
      if (top > 0) wished = top - 1;
      break;
    case ScrollRequest::LineDown:
      // LineDown stops once the last page is in view: with 10 items and 4 rows, top 6 stays.
      if (top < itemCount - page) wished = top + 1;
      break;
    case ScrollRequest::PageUp:
      if (top > 0) wished = std::max(0, top - page);
      break;
    case ScrollRequest::PageDown:
      // Top 3, 10 items, 4 rows: min(7, 6) gives 6.
      if (top < itemCount) wished = std::min(top + page, itemCount - page);
      break;
    case ScrollRequest::Top:
      wished = 0;
      break;
    case ScrollRequest::Bottom:
      wished = itemCount - rows;
      break;
    case ScrollRequest::ThumbPosition:
    case ScrollRequest::ThumbTrack:
      wished = thumbPosition;
      break;
    case ScrollRequest::End:
      break;
  }
  // A request that leaves the top unchanged returns it unclamped. Any other wish is raised to 0
  // and clamped, so Bottom with 3 items and 4 rows wishes -1 and gets 0.
  return wished == top ? top : ClampTop(std::max(wished, 0), top, itemCount, rows);
}

ScrollRequest WheelRequest(int delta) { return delta <= 0 ? ScrollRequest::LineDown : ScrollRequest::LineUp; }

// --- selection ---

SelectionChange SelectItem(int index, bool makeVisible, int highlightedRow, int top, int rows, int itemCount) {
  SelectionChange change;
  if (index < 0 || index >= itemCount) {
    change.releasedRow = highlightedRow;
    return change;
  }
  change.selected = index;
  const bool inView = index >= top && index < top + rows;
  if (!inView) {
    change.releasedRow = highlightedRow;
    // Scrolls so the item sits on the last row: index 9 with 4 rows wishes top 6, then clamps it.
    if (makeVisible) change.scrollTo = ClampTop(index - rows + 1, top, itemCount, rows);
    return change;
  }
  const int row = index - top;
  // When the item already shows on the highlighted row, nothing is released; the row is only
  // latched again.
  if (row != highlightedRow) change.releasedRow = highlightedRow;
  change.latchedRow = row;
  return change;
}

int SelectionAfterRemoval(int removed, int selected, int itemCount) {
  if (selected < 0) return kNoItem;
  // Removing an item above the selection moves it up one: removed 2, selected 5 gives 4. A
  // selection now past the end moves back: selected 4 in a list now 4 long gives 3.
  if (removed < selected || selected >= itemCount) return std::max(selected - 1, kNoItem);
  return selected;
}

// --- notifications ---

PackedNotice ItemNotice(int itemIndex, int parentIndex, std::int32_t code) {
  // Each value keeps only its low 16 bits, so -1 packs as 0xFFFF: item 2 under parent -1 gives
  // wParam 0x0002FFFF, and lParam's low word stays 0.
  return {LowWord(itemIndex) << 16 | LowWord(parentIndex), LowWord(code) << 16};
}

// ItemNotice leaves lParam's low word 0, and RewrittenNotice fills it with the sub-item's code, so
// a zero low word marks a notice not yet rewritten.
bool NeedsRewrite(const PackedNotice& notice) { return (notice.lParam & 0xFFFF) == 0; }

PackedNotice RewrittenNotice(const PackedNotice& fromSubMenu, int parentItemIndex, std::int32_t parentItemCode) {
  // The sub-menu's item and code move from the high words to the low words, and the parent's item
  // and code take the high words; the sub-menu's own parent index is dropped.
  return {LowWord(parentItemIndex) << 16 | fromSubMenu.wParam >> 16,
          LowWord(parentItemCode) << 16 | fromSubMenu.lParam >> 16};
}

// --- sub-menus ---

// The rows below the first one that must fit: all of the sub-items, or the configured rows.
// The bottom check keeps the sub-menu's last row on the screen, and neither edge leaves the
// screen on the other side.
ScreenPoint SubMenuPosition(const SubMenuPlace& place) {
  ScreenPoint point{place.menuX + place.menuWidth, place.menuY + place.row * place.itemHeight};
  const int c = place.subItemCount;
  const int v = place.configuredRows;
  // k counts the rows below the first: the configured rows when they are fewer than c - 1, else c
  // - 1, which -1 also selects.
  int k = (v == -1 || v >= c - 1) ? c - 1 : v;
  if (place.row == 8) ++k;
  // Past the right edge, the sub-menu moves to the parent's left side.
  if (point.x + place.subMenuWidth > place.screenWidth) point.x -= place.menuWidth + place.subMenuWidth;
  const int h = place.itemHeight;
  const int overrun = point.y + k * h - (place.screenHeight - h);
  // It rises by whole rows: with h 20 and an overrun of 30 it rises 40. The h > 0 test keeps
  // CeilDivide from dividing by zero.
  if (h > 0 && overrun > 0) point.y -= h * CeilDivide(overrun, h);
  point.x = std::max(point.x, 0);
  point.y = std::max(point.y, 0);
  return point;
}

// --- stretching a menu picture ---

namespace {

// Drops what would land past the picture's end, and what is empty.
void AddCopy(std::vector<RowCopy>& copies, int sourceRow, int targetRow, int rows, int targetHeight) {
  rows = std::min(rows, targetHeight - targetRow);
  if (rows > 0 && sourceRow >= 0 && targetRow >= 0) copies.push_back({sourceRow, targetRow, rows});
}

}  // namespace

std::vector<RowCopy> StretchRows(int sourceHeight, int border, int targetHeight) {
  std::vector<RowCopy> copies;
  const int S = sourceHeight, b = std::max(border, 0), H = targetHeight;
  if (S <= 0 || H <= 0) return copies;
  if (H < S) {
    // A shorter target takes the source's top H rows, then overwrites its bottom with the last b
    // source rows, or with H / 2 rows when the border does not fit: S 20, b 4, H 10 gives {0,0,10}
    // and {16,6,4}.
    AddCopy(copies, 0, 0, H, H);
    if (b < H) {
      AddCopy(copies, S - b, H - b, b, H);
    } else {
      AddCopy(copies, S - H / 2, H / 2, H / 2, H);
    }
    return copies;
  }
  // A taller target starts with the whole source, repeats the middle from row b on, and ends with
  // the source from row b so its last row lands last: S 10, b 2, H 20 gives {0,0,10}, middles of 6
  // at 2, 8, 14, then {2,12,8}.
  AddCopy(copies, 0, 0, S, H);
  const int middle = S - 2 * b;
  if (middle > 0) {  // a picture no more than twice its border has no middle to repeat
    for (int i = 0; i <= (H + b - S) / middle; ++i) AddCopy(copies, b, b + i * middle, middle, H);
  }
  AddCopy(copies, b, std::max(H + b - S, b), S - b, H);
  return copies;
}

// --- the scroll bar ---

namespace {

struct ThumbRange {
  int scrollable;  // positions the thumb can take, less one
  int height;
};

ThumbRange RangeOf(int trackLength, int minimum, int maximum, int page, int minimumThumb) {
  const int range = maximum - minimum + 1;
  // An empty range, no page, or a page covering the range leaves nothing to scroll, so the thumb
  // fills the track.
  if (range <= 0 || page <= 0 || page >= range) return {0, std::max(trackLength, 0)};
  // The height is proportional to page over range, computed in 64 bits: track 100, page 10, range
  // 50 gives 20. The clamp's lower bound never exceeds its upper one.
  const int proportional = static_cast<int>(static_cast<long long>(trackLength) * page / range);
  return {range - page, std::clamp(proportional, std::min(minimumThumb, trackLength), std::max(trackLength, 0))};
}

}  // namespace

ThumbPlace ThumbFor(int trackLength, int minimum, int maximum, int page, int position, int minimumThumb) {
  const ThumbRange thumb = RangeOf(trackLength, minimum, maximum, page, minimumThumb);
  if (thumb.scrollable == 0) return {0, thumb.height};
  const int available = trackLength - thumb.height;
  const int offset = std::clamp(position - minimum, 0, thumb.scrollable);
  // Continuing: positions 0..40 over 80 free pixels, so position 20 puts the thumb at 40.
  return {static_cast<int>(static_cast<long long>(offset) * available / thumb.scrollable), thumb.height};
}

int PositionForThumb(int thumbTop, int trackLength, int minimum, int maximum, int page, int minimumThumb) {
  const ThumbRange thumb = RangeOf(trackLength, minimum, maximum, page, minimumThumb);
  const int available = trackLength - thumb.height;
  if (thumb.scrollable == 0 || available <= 0) return minimum;
  const int top = std::clamp(thumbTop, 0, available);
  // Adding half of available rounds to the nearest position: thumb top 41 of 80 free pixels over
  // 40 positions gives (1640 + 40) / 80 = 21.
  return minimum + static_cast<int>((static_cast<long long>(top) * thumb.scrollable + available / 2) / available);
}

}  // namespace vespera

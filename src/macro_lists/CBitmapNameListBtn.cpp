/*
 * Draws a slot list row from its caption, read back with ParseSlotRow: a quiet row number in the
 * column left of the text rectangle, the slot's name, a right-aligned quiet event count, and small
 * coloured profile marks at the bottom right. Describe gives a screen reader the same row in words
 * through SpokenSlotRow, and keeps the base description when the caption is empty.
 */
#include "macro_lists/CBitmapNameListBtn.h"

#include "common/FormatText.h"
#include "macro_lists/RowDrawing.h"
#include "macro_lists/core/SlotRowText.h"
#include "platform/win32/WideText.h"
#include "skin/SkinDocuments.h"

#include <algorithm>

namespace vespera {

namespace {

constexpr int kNameRightInset = 20;
constexpr int kCountRightInset = 23;
constexpr int kNameCountGap = 10;

// Each mark's 0xRRGGBB value becomes a COLORREF, for example 0x00E600 gives RGB(0, 230, 0), and
// its rectangle is filled with the stock DC brush, which needs no creating or freeing.
void DrawMarks(HDC surface, int mask, int right, int bottom) {
  for (const ProfileMark& mark : ProfileMarks(mask, right, bottom)) {
    const COLORREF colour = RGB((mark.rgb >> 16) & 0xFF, (mark.rgb >> 8) & 0xFF, mark.rgb & 0xFF);
    SetDCBrushColor(surface, colour);
    const RECT area{mark.left, mark.top, mark.right, mark.bottom};
    FillRect(surface, &area, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
  }
}

}  // namespace

void CBitmapNameListBtn::DrawCaption(HDC surface, RECT textRectangle, COLORREF colour) {
  const SlotRowView row = ParseSlotRow(Caption());
  SetBkMode(surface, TRANSPARENT);
  const win32::ScopedSelection font(surface, CaptionFont());
  // The number column runs from 0 to the text rectangle's left edge; a negative left gives width
  // 0, and DrawCell then draws nothing.
  const int numberWidth = std::max<int>(textRectangle.left, 0);
  const int top = textRectangle.top;
  const int bottom = textRectangle.bottom;
  const int right = textRectangle.right;
  // -1 means the row has no number to show.
  if (RowNumber() != -1) {
    SetTextColor(surface, QuietColour(colour));
    DrawCell(surface, FormatText(u"%d", RowNumber()), {0, top, numberWidth, bottom}, DT_CENTER);
  }
  // The name stops before the count: with right 300 and a count 12 wide, the count ends at 277 and
  // the name at min(280, 277 - 12 - 10) = 255.
  int nameRight = right - kNameRightInset;
  if (row.count) {
    const std::u16string count = FormatText(u"%d", *row.count);
    const int countRight = right - kCountRightInset;
    nameRight = std::min(nameRight, countRight - TextWidth(surface, count) - kNameCountGap);
    SetTextColor(surface, QuietColour(colour));
    DrawCell(surface, count, {numberWidth, top, countRight, bottom}, DT_RIGHT);
  }
  SetTextColor(surface, colour);
  DrawCell(surface, row.name, {numberWidth, top, nameRight, bottom}, DT_LEFT);
  DrawMarks(surface, row.profileMask, right, bottom);
}

win32::AccessibleDescription CBitmapNameListBtn::Describe() const {
  win32::AccessibleDescription description = CBitmapListBtn::Describe();
  if (!Caption().empty()) {
    description.name = win32::Wide(SpokenSlotRow(Skin().language, ParseSlotRow(Caption()), RowNumber()));
  }
  return description;
}

}  // namespace vespera

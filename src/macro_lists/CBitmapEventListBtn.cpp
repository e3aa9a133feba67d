#include "macro_lists/CBitmapEventListBtn.h"

#include "common/FormatText.h"
#include "macro_lists/MacroImages.h"
#include "macro_lists/RowDrawing.h"
#include "platform/win32/WideText.h"
#include "skin/SkinDocuments.h"

#include <algorithm>

namespace vespera {

namespace {

constexpr int kImageGap = 8;          // around the step image
constexpr int kDefaultImageWidth = 20;
constexpr int kDefaultDelayWidth = 160;  // as the shipped column picture
constexpr int kUnitGap = 4;           // between the delay and its unit
constexpr int kDelayNumberShare = 55;  // percent of the delay column for the number
constexpr int kEdgeGap = 10;           // between the unit and the row's right edge

}  // namespace

void CBitmapEventListBtn::SetRowCaption(std::u16string_view text, int textOffset, int rowNumber) {
  CBitmapListBtn::SetRowCaption(text, textOffset, rowNumber);
  if (label_ != nullptr) SetWindowTextW(label_, win32::Wide(std::u16string(text)));
}

// The number column lines up with the list's column picture when the skin has one.
int CBitmapEventListBtn::NumberColumnWidth(const RECT& textRectangle) const {
  const int picture = images_ != nullptr ? images_->ColumnSize(ColumnPicture::Item).cx : 0;
  return picture > 0 ? picture : std::max<int>(textRectangle.left, 0);
}

// The delay column starts where the list's column pictures put it, so rows line up with
// them whether the scroll bar shows or not.
int CBitmapEventListBtn::DelayColumnLeft(int rowWidth) const {
  if (images_ != nullptr) {
    const int item = images_->ColumnSize(ColumnPicture::Item).cx;
    const int action = images_->ColumnSize(ColumnPicture::Action).cx;
    if (item > 0 && action > 0 && item + action < rowWidth) return item + action;
  }
  return rowWidth - std::min(kDefaultDelayWidth, rowWidth / 2);
}

void CBitmapEventListBtn::DrawCaption(HDC surface, RECT textRectangle, COLORREF colour) {
  const EventRowView row = ParseEventRow(Caption(), RowIconId());
  if (row.form == EventRowView::Form::Plain) {
    CBitmapListBtn::DrawCaption(surface, textRectangle, colour);
    return;
  }
  MarkupDoc& language = Skin().language;
  const int top = textRectangle.top;
  const int bottom = textRectangle.bottom;
  const int right = textRectangle.right - kEdgeGap;
  SetBkMode(surface, TRANSPARENT);
  const win32::ScopedSelection font(surface, CaptionFont());

  const int numberWidth = NumberColumnWidth(textRectangle);
  SetTextColor(surface, QuietColour(colour));
  if (row.number) DrawCell(surface, FormatText(u"%d.", *row.number), {0, top, numberWidth, bottom}, DT_CENTER);

  const RowImage image = ImageOf(row);
  const SIZE imageSize = images_ != nullptr ? images_->ImageSize(image) : SIZE{0, 0};
  const int imageLeft = numberWidth + kImageGap;
  if (images_ != nullptr) images_->Draw(surface, image, imageLeft, top + (bottom - top - imageSize.cy) / 2);
  const int textLeft = imageLeft + std::max<int>(imageSize.cx, kDefaultImageWidth) + kImageGap;

  const std::optional<DelayColumn> delay = DelayColumnOf(language, row);
  const int delayLeft = delay ? DelayColumnLeft(textRectangle.right) : right;
  SetTextColor(surface, colour);
  DrawCell(surface, DescriptionOf(language, row), {textLeft, top, delayLeft - kImageGap, bottom}, DT_LEFT);
  if (!delay) return;
  const int numberRight = delayLeft + (right - delayLeft) * kDelayNumberShare / 100;
  DrawCell(surface, delay->number, {delayLeft, top, numberRight, bottom}, DT_RIGHT);
  SetTextColor(surface, QuietColour(colour));
  DrawCell(surface, delay->unit, {numberRight + kUnitGap, top, right, bottom}, DT_LEFT);
}

win32::AccessibleDescription CBitmapEventListBtn::Describe() const {
  win32::AccessibleDescription description = CBitmapListBtn::Describe();
  if (!Caption().empty()) {
    description.name = win32::Wide(SpokenEventRow(Skin().language, ParseEventRow(Caption(), RowIconId())));
  }
  return description;
}

}  // namespace vespera

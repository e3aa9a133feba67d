/*
 * Draws a button caption with a "±" in it specially when it is a single centred line, and leaves
 * every other caption to CBitmapBtn. The number, without its first character, is drawn in the
 * caption font, shifted right by the full caption's width. The sign is then drawn in a narrower
 * caption font, shifted left.
 */
#include "skin/CSignBitmapBtn.h"

#include "platform/win32/WideText.h"

namespace vespera {

namespace {

constexpr char16_t kPlusMinus = u'\u00b1';
constexpr int kSignCharacterWidth = 7;

}  // namespace

// The caption's width is measured with the caption font, which places the sign better
// than a measurement with the surface's own font.
void CSignBitmapBtn::DrawCaption(HDC surface, RECT textRectangle, COLORREF colour) {
  const std::u16string caption = ExpandedCaption();
  // The low four bits of TextFlags hold the alignment.
  const bool centredLine = (TextFlags() & 0x0F) == kTextCentred && (TextFlags() & kTextMultiline) == 0;
  if (!centredLine || caption.find(kPlusMinus) == std::u16string::npos) {
    CBitmapBtn::DrawCaption(surface, textRectangle, colour);
    return;
  }
  SetBkMode(surface, TRANSPARENT);
  SetTextColor(surface, colour);
  const std::u16string number = caption.substr(1);
  SIZE extent{};
  {
    const win32::ScopedSelection selection(surface, CaptionFont());
    GetTextExtentPoint32W(surface, win32::Wide(caption), static_cast<int>(caption.size()), &extent);
    RECT numberRectangle = textRectangle;
    // The number's rectangle starts after the width of the whole caption, measured with the sign
    // included.
    numberRectangle.left += extent.cx;
    DrawTextW(surface, win32::Wide(number), static_cast<int>(number.size()), &numberRectangle, CaptionFormat());
  }
  const win32::ScopedSelection selection(surface, CaptionFont(kSignCharacterWidth));
  RECT signRectangle = textRectangle;
  // Example: a caption 40 pixels wide moves the sign's rectangle left by 40 * 3 / 4 + 2 = 32
  // pixels.
  signRectangle.left -= extent.cx * 3 / 4 + 2;
  const wchar_t sign[] = {static_cast<wchar_t>(kPlusMinus), 0};
  DrawTextW(surface, sign, 1, &signRectangle, CaptionFormat());
}

}  // namespace vespera

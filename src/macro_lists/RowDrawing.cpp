/*
 * Helpers shared by the row drawing: one-line text cells, a colour blended toward the list's
 * surface, and text width.
 */
#include "macro_lists/RowDrawing.h"

namespace vespera {

namespace {

constexpr COLORREF kListSurface = RGB(30, 33, 40);
constexpr int kCaptionShare = 60;  // percent of the caption's colour in the quiet colour

// This is 60% caption and 40% surface per channel, truncated: a caption of 255 over a surface of
// 30 gives (15300 + 1200) / 100 = 165.
int Mix(int caption, int surface) { return (caption * kCaptionShare + surface * (100 - kCaptionShare)) / 100; }

}  // namespace

void DrawCell(HDC surface, std::u16string_view text, RECT cell, UINT alignment) {
  // Empty text or a cell with no width draws nothing.
  if (text.empty() || cell.right <= cell.left) return;
  DrawTextW(surface, reinterpret_cast<const wchar_t*>(text.data()), static_cast<int>(text.size()), &cell,
            alignment | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

COLORREF QuietColour(COLORREF caption) {
  return RGB(Mix(GetRValue(caption), GetRValue(kListSurface)), Mix(GetGValue(caption), GetGValue(kListSurface)),
             Mix(GetBValue(caption), GetBValue(kListSurface)));
}

// char16_t and wchar_t are both 16-bit UTF-16 units on Windows, so the text passes through as it
// stands.
int TextWidth(HDC surface, std::u16string_view text) {
  SIZE size{};
  GetTextExtentPoint32W(surface, reinterpret_cast<const wchar_t*>(text.data()), static_cast<int>(text.size()), &size);
  return size.cx;
}

}  // namespace vespera

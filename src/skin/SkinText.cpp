/*
 * Draws a text at the rectangle parsed from a layout entry's text, using the entry's own font and
 * colour when its attributes name them. The font is selected only for the call, and the previous
 * text colour is put back. DrawSkinString looks up the text in the language document under the
 * same section and key.
 */
#include "skin/SkinText.h"

#include "common/FileUtilities.h"
#include "common/SkinResources.h"
#include "skin/SkinFont.h"
#include "wintk/Handles.h"
#include "platform/win32/WideText.h"

#include <optional>

namespace vespera {

namespace {

// The entry's own font, when it names both a face and a size.
win32::UniqueFont EntryFont(MarkupDoc& layout, std::u16string_view section, std::u16string_view key) {
  const std::u16string face = layout.LookupAttribute(section, key, u"FONT");
  const std::u16string size = layout.LookupAttribute(section, key, u"SIZE");
  // Without both a face and a size there is no font; a missing weight means FW_NORMAL.
  if (face.empty() || size.empty()) return {};
  const std::u16string weight = layout.LookupAttribute(section, key, u"WEIGHT");
  return MakeFont({face, ParseDecimal(size), weight.empty() ? FW_NORMAL : ParseDecimal(weight)});
}

// Shrinks the rectangle at top and bottom so that the wrapped block sits in its middle.
void CentreBlockVertically(HDC surface, const std::wstring& text, UINT format, RECT& rectangle) {
  RECT measured = rectangle;
  // DT_CALCRECT measures the wrapped block's height at the same width and flags without drawing.
  DrawTextW(surface, text.c_str(), static_cast<int>(text.size()), &measured, format | DT_CALCRECT);
  // For a rectangle 100 tall holding text 40 tall, spare is 60, so top moves down 30 and bottom up
  // 30. Text taller than the rectangle makes spare negative and grows it.
  const int spare = (rectangle.bottom - rectangle.top) - (measured.bottom - measured.top);
  rectangle.top += spare / 2;
  rectangle.bottom -= spare / 2;
}

}  // namespace

void DrawSkinText(MarkupDoc& layout, std::u16string_view section, std::u16string_view key,
                  std::u16string_view text, HDC surface, UINT format) {
  const Placement placement = ParsePlacement(layout.LookupText(section, key));
  RECT rectangle{placement.left, placement.top, placement.right, placement.bottom};
  const std::wstring wide = win32::Wide(ExpandLineBreaks(text));

  const win32::UniqueFont font = EntryFont(layout, section, key);
  const win32::ScopedSelection selection(surface, font.get());
  const std::u16string color = layout.LookupAttribute(section, key, u"COLOR");
  std::optional<COLORREF> previousColor;
  // SetTextColor returns the previous colour, which is kept to restore after drawing.
  if (!color.empty()) previousColor = SetTextColor(surface, static_cast<COLORREF>(ParseDecimal(color)));

  // Either flag triggers the manual centring, since DrawTextW centres vertically only on a single
  // line.
  if (format & (DT_WORDBREAK | DT_VCENTER)) CentreBlockVertically(surface, wide, format, rectangle);
  DrawTextW(surface, wide.c_str(), static_cast<int>(wide.size()), &rectangle, format);

  if (previousColor) SetTextColor(surface, *previousColor);
}

void DrawSkinString(MarkupDoc& layout, MarkupDoc& language, std::u16string_view section,
                    std::u16string_view key, HDC surface, UINT format) {
  // The same section and key address both documents.
  DrawSkinText(layout, section, key, language.LookupText(section, key), surface, format);
}

}  // namespace vespera

#pragma once
// Skin texts drawn into a dialog's picture at the rectangle the layout document gives,
// with that entry's font and colour.

#include "common/MarkupDoc.h"

#include <windows.h>

#include <string_view>

namespace vespera {

// The format the dialogs pass: centred both ways, wrapped, ellipsis at the end.
inline constexpr UINT kSkinTextFormat = DT_CENTER | DT_VCENTER | DT_WORDBREAK | DT_END_ELLIPSIS;

// Draws the text at the placement of (section, key) in the layout document. "\r\n" as
// written in a language file breaks the line; a wrapped or vertically centred text block
// sits in the vertical middle of the rectangle. The surface's font and colour are put
// back afterwards.
void DrawSkinText(MarkupDoc& layout, std::u16string_view section, std::u16string_view key,
                  std::u16string_view text, HDC surface, UINT format);

// The language document's text of (section, key), drawn as DrawSkinText does.
void DrawSkinString(MarkupDoc& layout, MarkupDoc& language, std::u16string_view section,
                    std::u16string_view key, HDC surface, UINT format);

}  // namespace vespera

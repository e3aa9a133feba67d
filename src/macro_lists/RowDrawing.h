#pragma once
// What the two macro list rows share when they draw: one line of text in a cell, and the
// quieter colour of row numbers and units.

#include <windows.h>

#include <string_view>

namespace vespera {

// One line, vertically centred, cut with an ellipsis; `alignment` is DT_LEFT, DT_CENTER or DT_RIGHT.
void DrawCell(HDC surface, std::u16string_view text, RECT cell, UINT alignment);

// The colour between the caption's colour and the list's dark surface, for what is read
// second: row numbers, units, counts.
COLORREF QuietColour(COLORREF caption);

// The width the text takes in the surface's font.
int TextWidth(HDC surface, std::u16string_view text);

}  // namespace vespera

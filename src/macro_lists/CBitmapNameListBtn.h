#pragma once
// A row of the macro editor's slot list. Its caption is a slot row text
// (macro_lists/core/SlotRowText.h): it draws the row number, the slot's name on the left,
// the number of device events the macro needs on the right, and under it one coloured
// mark for each profile whose buttons play the slot. A text of one line is drawn as it
// stands. A screen reader hears the row in words.

#include "skin/CBitmapListBtn.h"

namespace vespera {

class CBitmapNameListBtn : public CBitmapListBtn {
 protected:
  void DrawCaption(HDC surface, RECT textRectangle, COLORREF colour) override;
  // The row number is drawn with the caption, in its own column.
  void DrawOverCaption(HDC, COLORREF, int, int) override {}
  win32::AccessibleDescription Describe() const override;
};

}  // namespace vespera

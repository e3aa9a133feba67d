#pragma once
// An image button for numbers with a "±" sign: the number centred, and a narrower sign to
// its left. Every other caption is drawn as by CBitmapBtn.

#include "skin/CBitmapBtn.h"

namespace vespera {

class CSignBitmapBtn : public CBitmapBtn {
 protected:
  void DrawCaption(HDC surface, RECT textRectangle, COLORREF colour) override;
};

}  // namespace vespera

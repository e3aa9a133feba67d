#pragma once
// A row of the macro editor's event list. Its caption is an event row text or the loop
// row text (macro_lists/core/EventRowText.h), its icon number tells press from release;
// it draws them in columns: the row number, the step's image (section MACRO) and its
// description, and the delay with its unit. The loop row shows the loop type's image and
// words. A screen reader hears the row in words, and an attached label window shows the
// row's text as it is set.

#include "skin/CBitmapListBtn.h"

namespace vespera {

class MacroImages;

class CBitmapEventListBtn : public CBitmapListBtn {
 public:
  explicit CBitmapEventListBtn(const MacroImages* images) : images_(images) {}

  // The window that shows the row's text too; none: no label.
  void AttachLabel(HWND label) { label_ = label; }
  void SetRowCaption(std::u16string_view text, int textOffset, int rowNumber) override;

 protected:
  void DrawCaption(HDC surface, RECT textRectangle, COLORREF colour) override;
  // The columns are the caption: nothing is drawn over them.
  void DrawOverCaption(HDC, COLORREF, int, int) override {}
  win32::AccessibleDescription Describe() const override;

 private:
  int NumberColumnWidth(const RECT& textRectangle) const;
  int DelayColumnLeft(int rowWidth) const;

  const MacroImages* images_;
  HWND label_ = nullptr;
};

}  // namespace vespera

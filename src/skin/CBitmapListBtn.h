#pragma once
// One visible row of a skinned list or menu: an image button with the extras of an item,
// up to three icon pictures (filled with a colour swatch when asked), a row number and a
// bitmap resource drawn over the face (the sub-menu arrow, for one). The row tells its
// list of wheel turns and of double-clicks on its icons, and a screen reader hears it as
// a list or menu item. The list takes the keys of a focused row before the row sees them.

#include "skin/CBitmapBtn.h"

#include <array>

namespace vespera {

class CBtnMenu;

inline constexpr std::int32_t kSubMenuArrowResource = 132;
inline constexpr std::int32_t kReservedResourceIcon = 1;  // loaded, never drawn
inline constexpr WORD kIconDoubleClickCode = 2;

class CBitmapListBtn : public CBitmapBtn {
 public:
  // The list the row belongs to, and its row number among the rows in view.
  void AttachToList(CBtnMenu* list, int row) {
    list_ = list;
    row_ = row;
  }
  int Row() const { return row_; }

  // Stores the caption, its offset and the row number (-1: none); redraws on a change.
  virtual void SetRowCaption(std::u16string_view text, int textOffset, int rowNumber);
  // Cuts icon pictures 0 and 1 from the pictures at the rectangle; they are drawn at (x, y).
  void SetRowIcons(HBITMAP first, HBITMAP second, const RECT& cut, int x, int y);
  // A bitmap resource drawn at (x, y) over the face; 0: none.
  void SetRowIconId(std::int32_t id, int x, int y);
  std::int32_t RowIconId() const { return resourceIconId_; }
  SIZE RowIconSize() const;
  void SetIconMask(std::int32_t mask);
  // Moves the icon pictures right by this many pixels (a tree's deeper entries).
  void SetIndent(int pixels);
  void SetSwatchColour(std::int32_t colour);
  void SetNumberOffset(POINT offset) { numberOffset_ = offset; }
  int RowNumber() const { return rowNumber_; }

  // Only the row that shows the list's selection (or its first row) is a Tab stop: the
  // list is one stop, and the arrow keys move inside it.
  bool TakesFocus() const override;

 protected:
  bool OnMouse(const win32::MouseInput& input) override;
  bool OnMouseWheel(const win32::WheelInput& wheel) override;
  win32::AccessibleDescription Describe() const override;
  void DrawBehindCaption(HDC surface, int width, int height) override;
  void DrawOverCaption(HDC surface, COLORREF colour, int width, int height) override;

 private:
  bool IconAt(POINT point) const;

  CBtnMenu* list_ = nullptr;
  int row_ = -1;
  std::array<UniqueBitmap, 3> icons_;
  POINT iconPosition_{0, 0};
  int indent_ = 0;
  std::int32_t iconMask_ = 0;
  std::int32_t swatchColour_ = -1;
  int rowNumber_ = -1;
  POINT numberOffset_{0, 0};
  std::int32_t resourceIconId_ = 0;
  POINT resourceIconPosition_{0, 0};
  UniqueBitmap resourceIcon_;
  PictureSource source_;
};

}  // namespace vespera

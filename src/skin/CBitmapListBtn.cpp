/*
 * Keeps the extras of one list or menu row and draws them around the inherited button caption:
 * icon pictures, with an optional swatch fill, behind the caption, and the row number and a loaded
 * bitmap resource over it. Most setters store the value and redraw only when it changed and the
 * window exists. A left double-click on a drawn icon becomes a WM_COMMAND with
 * kIconDoubleClickCode to the parent. Every wheel turn becomes a posted WM_VSCROLL line step.
 * Describe recasts the base description as a menu or list item, depending on the attached list.
 */
#include "skin/CBitmapListBtn.h"

#include "platform/win32/WideText.h"
#include "skin/CBtnMenu.h"
#include "skin/MenuItems.h"

#include <string>

namespace vespera {

namespace {

// TransparentBlt skips these colours: white in the icon pictures, black in the resource bitmap.
constexpr COLORREF kIconTransparent = RGB(255, 255, 255);
constexpr COLORREF kResourceIconTransparent = RGB(0, 0, 0);

}  // namespace

void CBitmapListBtn::SetRowCaption(std::u16string_view text, int textOffset, int rowNumber) {
  // The number is compared before it is stored, so a redraw here follows only a changed number.
  const bool numberChanged = rowNumber != rowNumber_;
  rowNumber_ = rowNumber;
  SetCaption(text, textOffset, true);
  if (numberChanged && Handle() != nullptr) Redraw();
}

void CBitmapListBtn::SetRowIcons(HBITMAP first, HBITMAP second, const RECT& cut, int x, int y) {
  // The screen DC is the reference for cutting the rectangle; icon slot 2 is not filled here.
  const win32::WindowDc screen(nullptr);
  CopyPictureRect(icons_[0], screen.get(), first, cut.left, cut.top, cut.right, cut.bottom);
  CopyPictureRect(icons_[1], screen.get(), second, cut.left, cut.top, cut.right, cut.bottom);
  iconPosition_ = {x, y};
}

void CBitmapListBtn::SetRowIconId(std::int32_t id, int x, int y) {
  // A move alone keeps the loaded bitmap; only a new id reloads it, and id 0 drops it.
  const bool changed = id != resourceIconId_ || x != resourceIconPosition_.x || y != resourceIconPosition_.y;
  if (id != resourceIconId_) {
    resourceIcon_.reset(id == 0 ? nullptr : LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id)));
  }
  resourceIconId_ = id;
  resourceIconPosition_ = {x, y};
  if (changed && Handle() != nullptr) Redraw();
}

// Zero-sized until SetRowIconId has loaded a bitmap, which is why CBtnMenu::PlaceRowIcon sets the
// id once at (0, 0) before asking.
SIZE CBitmapListBtn::RowIconSize() const { return PictureSize(resourceIcon_.get()); }

void CBitmapListBtn::SetIconMask(std::int32_t mask) {
  if (mask == iconMask_) return;
  iconMask_ = mask;
  if (Handle() != nullptr) Redraw();
}

void CBitmapListBtn::SetIndent(int pixels) {
  if (pixels == indent_) return;
  indent_ = pixels;
  if (Handle() != nullptr) Redraw();
}

void CBitmapListBtn::SetSwatchColour(std::int32_t colour) {
  if (colour == swatchColour_) return;
  swatchColour_ = colour;
  if (Handle() != nullptr) Redraw();
}

// Without a list a row never takes the focus; with one, the list decides which single row is the
// Tab stop.
bool CBitmapListBtn::TakesFocus() const { return list_ != nullptr && list_->IsTabStopRow(row_); }

// --- drawing ---

// Each icon picture whose bit is set, white left out, and the swatch filled into it.
void CBitmapListBtn::DrawBehindCaption(HDC surface, int, int) {
  for (std::size_t i = 0; i < icons_.size(); ++i) {
    // Bit i of the mask shows icon i; a mask of 5 (binary 101) draws icons 0 and 2. Empty slots
    // are skipped.
    if ((iconMask_ & (1 << i)) == 0 || !icons_[i]) continue;
    const SIZE size = PictureSize(icons_[i].get());
    const win32::PictureSurface icon(surface, icons_[i].get());
    // IconAt uses the same indented x, so hit testing matches what is drawn.
    const int x = iconPosition_.x + indent_;
    TransparentBlt(surface, x, iconPosition_.y, size.cx, size.cy, icon.get(), 0, 0, size.cx, size.cy,
                   kIconTransparent);
    if (swatchColour_ == kNoSwatch) continue;
    SetDCBrushColor(surface, static_cast<COLORREF>(swatchColour_));
    // The swatch is inset: a 16x16 icon at (10, 0) gets the fill rectangle (11, 1) to (24, 15).
    const RECT inside{x + 1, iconPosition_.y + 1, x + size.cx - 2, iconPosition_.y + size.cy - 1};
    FillRect(surface, &inside, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
  }
}

// The row number in the caption's colour and font, then the resource icon, black left out.
void CBitmapListBtn::DrawOverCaption(HDC surface, COLORREF colour, int width, int height) {
  // -1 means no number. The text box is the whole face, shifted by numberOffset_.
  if (rowNumber_ != -1) {
    const std::wstring number = std::to_wstring(rowNumber_);
    RECT area{numberOffset_.x, numberOffset_.y, width + numberOffset_.x, height + numberOffset_.y};
    SetBkMode(surface, TRANSPARENT);
    SetTextColor(surface, colour);
    const win32::ScopedSelection font(surface, CaptionFont());
    DrawTextW(surface, number.c_str(), static_cast<int>(number.size()), &area,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  // The reserved id stays loaded but is never drawn.
  if (resourceIconId_ == 0 || resourceIconId_ == kReservedResourceIcon || !resourceIcon_) return;
  const SIZE size = PictureSize(resourceIcon_.get());
  const win32::PictureSurface icon(surface, resourceIcon_.get());
  TransparentBlt(surface, resourceIconPosition_.x, resourceIconPosition_.y, size.cx, size.cy, icon.get(), 0, 0,
                 size.cx, size.cy, kResourceIconTransparent);
}

// --- input ---

bool CBitmapListBtn::IconAt(POINT point) const {
  for (std::size_t i = 0; i < icons_.size(); ++i) {
    if ((iconMask_ & (1 << i)) == 0 || !icons_[i]) continue;
    const SIZE size = PictureSize(icons_[i].get());
    const int x = iconPosition_.x + indent_;
    const RECT area{x, iconPosition_.y, x + size.cx, iconPosition_.y + size.cy};
    if (PtInRect(&area, point)) return true;
  }
  return false;
}

bool CBitmapListBtn::OnMouse(const win32::MouseInput& input) {
  // Other double-clicks, and all other mouse input, go to the base button.
  if (input.action == win32::MouseAction::LeftDoubleClick && IconAt(input.point)) {
    SendMessageW(GetParent(Handle()), WM_COMMAND, MAKEWPARAM(0, kIconDoubleClickCode),
                 reinterpret_cast<LPARAM>(Handle()));
    return true;
  }
  return CBitmapBtn::OnMouse(input);
}

bool CBitmapListBtn::OnMouseWheel(const win32::WheelInput& wheel) {
  // Any delta that WheelRequest does not read as line-down scrolls up. The message is posted, so
  // the list scrolls after this handler returns.
  const int request = WheelRequest(wheel.delta) == ScrollRequest::LineDown ? SB_LINEDOWN : SB_LINEUP;
  PostMessageW(GetParent(Handle()), WM_VSCROLL, MAKEWPARAM(request, 0), 0);
  return true;
}

win32::AccessibleDescription CBitmapListBtn::Describe() const {
  win32::AccessibleDescription description = CBitmapBtn::Describe();
  const bool menu = list_ != nullptr && list_->IsPopupMenu();
  description.role = menu ? ROLE_SYSTEM_MENUITEM : ROLE_SYSTEM_LISTITEM;
  // The button's pressed and checked states are replaced by selected and selectable.
  description.state &= ~(STATE_SYSTEM_PRESSED | STATE_SYSTEM_CHECKED);
  if (IsChecked()) description.state |= STATE_SYSTEM_SELECTED;
  description.state |= STATE_SYSTEM_SELECTABLE;
  if (resourceIconId_ == kSubMenuArrowResource) description.state |= STATE_SYSTEM_HASPOPUP;
  if (list_ != nullptr && !list_->IsRowItemEnabled(Row())) description.state |= STATE_SYSTEM_UNAVAILABLE;
  description.defaultAction = menu ? L"Execute" : L"Select";
  return description;
}

}  // namespace vespera

/*
 * Implements the skinned button in four stages: building it from the skin documents, holding its
 * caption, font and state, owner drawing, and mouse, keyboard and drag-and-drop input.
 * CreateSkinButton reads the placement from the layout document and creates the window. It then
 * copies the button's rectangle out of the section's four state pictures into faces_, and applies
 * the mask outline, the toggle flag and the caption. Each paint goes through the parent's
 * WM_DRAWITEM to DrawItem, which uses CurrentChoice to pick a face and a caption colour and
 * composes everything on an off-screen surface before one copy to the screen. Setters store their
 * value and ask for a repaint through Redraw, which quiet_ can hold back. Every change to font_
 * empties the font cache so that CaptionFont rebuilds its fonts. Hover is tracked by capturing the
 * mouse on the first move over the button and releasing it once the pointer leaves.
 */
#include "skin/CBitmapBtn.h"

#include "common/FileUtilities.h"
#include "platform/win32/WideText.h"
#include "skin/COleDropSourceEx.h"
#include "skin/DragTextData.h"

#include <commctrl.h>

#include <algorithm>

namespace vespera {

namespace {

constexpr COLORREF kBorderColour = RGB(224, 224, 224);
constexpr COLORREF kHoverBorderColour = RGB(74, 74, 74);
constexpr COLORREF kFocusColour = RGB(255, 255, 255);  // reads on the accent face and on the dark ones
// The focus ring sits 3 pixels inside each edge, so a 100×30 button gets a ring from (3,3) to
// (97,27) with 8-pixel rounded corners.
constexpr int kFocusInset = 3;
constexpr int kFocusCornerDiameter = 8;

// A one-pixel frame in a colour, drawn with the DC's own brush, so no brush is made.
void DrawFrame(HDC surface, RECT frame, COLORREF colour) {
  SetDCBrushColor(surface, colour);
  FrameRect(surface, &frame, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

// A caption as one line for a screen reader.
std::wstring SpokenText(std::u16string_view text) {
  // A CR LF pair becomes one space, because the CR is dropped and the LF is replaced:
  // "Save\r\nAll" is spoken as "Save All".
  std::u16string spoken;
  for (char16_t unit : ExpandLineBreaks(text)) {
    if (unit == u'\r') continue;
    spoken += unit == u'\n' ? u' ' : unit;
  }
  return win32::Wide(spoken);
}

}  // namespace

CBitmapBtn::~CBitmapBtn() {
  // OnDestroy normally clears tooltip_ already, so this only catches a tooltip that outlives the
  // button's window.
  if (tooltip_ != nullptr) DestroyWindow(tooltip_);
}

// Yields null when the control found for the window is not a CBitmapBtn.
CBitmapBtn* CBitmapBtn::FromHandle(HWND window) { return dynamic_cast<CBitmapBtn*>(Control::FromHandle(window)); }

bool CBitmapBtn::Create(HWND parent, const RECT& rectangle) {
  if (!CreateControlWindow(L"BUTTON", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, parent, rectangle)) return false;
  // Skinned buttons are no tab stops of the dialog manager: the dialog walks them itself.
  SetWindowLongPtrW(Handle(), GWL_STYLE, (GetWindowLongPtrW(Handle(), GWL_STYLE) | BS_OWNERDRAW) & ~WS_TABSTOP);
  ApplyGlobalFont();
  return true;
}

void CBitmapBtn::ApplyGlobalFont() {
  // Only a non-empty face and a non-zero height from the global font override the button's own
  // values.
  const GlobalFont global = ReadGlobalFont(Skin().language);
  if (!global.face.empty()) font_.face = global.face;
  if (global.height != 0) font_.height = global.height;
  // Clearing the cache makes the next CaptionFont call build fonts from the new font_.
  captionFonts_.clear();
}

void CBitmapBtn::SetFontFace(std::u16string_view face) {
  // An unchanged face keeps the cached fonts; SetFontWeight, by contrast, always empties the
  // cache.
  if (font_.face == face) return;
  font_.face = face;
  captionFonts_.clear();
}

void CBitmapBtn::SetFontSize(int size) {
  if (font_.height == size) return;
  font_.height = size;
  captionFonts_.clear();
}

void CBitmapBtn::SetFontWeight(int weight) {
  font_.weight = weight;
  captionFonts_.clear();
}

void CBitmapBtn::SetCaption(std::u16string_view text, std::optional<int> textOffset, bool offsetFromLeft) {
  // An offset change alone triggers a repaint but no name-change notice; a nullopt offset keeps
  // the stored one.
  const bool changed = caption_ != text || (textOffset && *textOffset != textOffset_) || offsetFromLeft != offsetFromLeft_;
  const bool renamed = caption_ != text;
  caption_ = text;
  if (textOffset) textOffset_ = *textOffset;
  offsetFromLeft_ = offsetFromLeft;
  // Before the window exists, the values are only stored; the first paint uses them.
  if (Handle() == nullptr) return;
  if (changed) Redraw();
  // Screen readers are told only when the text itself changed and the button is not quiet.
  if (renamed && !quiet_) win32::AccessibleAnswer::NotifyNameChange(Handle());
}

void CBitmapBtn::SetCustomTextRect(const RECT& rectangle) { customTextRectangle_ = rectangle; }

void CBitmapBtn::SetAutoRepeat(bool on, int intervalMilliseconds) {
  autoRepeat_ = on;
  autoRepeatInterval_ = intervalMilliseconds;
}

void CBitmapBtn::SetChecked(bool latched) {
  // Setting the same state returns early, so a group that re-selects its current button neither
  // repaints nor notifies.
  if (latched == latched_) return;
  latched_ = latched;
  if (Handle() == nullptr) return;
  Redraw();
  if (!quiet_) win32::AccessibleAnswer::NotifyStateChange(Handle());
}

void CBitmapBtn::SetTextColour(ButtonFace face, COLORREF colour) {
  // colours_ is indexed by the face's value; the header's defaults give white to the first three
  // faces and dark grey to the fourth.
  COLORREF& stored = colours_[static_cast<std::size_t>(face)];
  if (stored == colour) return;
  stored = colour;
  if (Handle() != nullptr) Redraw();
}

void CBitmapBtn::Redraw() {
  // FALSE skips erasing, because DrawItem covers every pixel of the button.
  if (!quiet_) InvalidateRect(Handle(), nullptr, FALSE);
}

void CBitmapBtn::SetTooltip(std::u16string_view text) {
  if (Handle() == nullptr) return;
  // The tooltip window is made once, on the first call, owned by this button's window.
  if (tooltip_ == nullptr) {
    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  }
  tooltipText_ = text;
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = Handle();
  tool.uId = 1;
  tool.lpszText = const_cast<wchar_t*>(win32::Wide(tooltipText_));
  // The tool is added only when the tooltip has none, so it covers the client area as it was at
  // the first call; later calls just replace the text.
  if (SendMessageW(tooltip_, TTM_GETTOOLCOUNT, 0, 0) == 0) {
    GetClientRect(Handle(), &tool.rect);
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  // Reactivation undoes a DeactivateTooltip from before.
  SendMessageW(tooltip_, TTM_ACTIVATE, TRUE, 0);
}

void CBitmapBtn::BorrowFaces(const std::array<HBITMAP, 4>& pictures, POINT origin) {
  // The borrowed handles are not owned; origin is the point in those pictures where this button's
  // face starts.
  borrowedFaces_ = pictures;
  borrowedOrigin_ = origin;
  Redraw();
}

HBITMAP CBitmapBtn::FacePicture(ButtonFace face) const {
  const auto index = static_cast<std::size_t>(face);
  // A face of the button's own takes precedence over a borrowed one.
  return faces_[index] ? faces_[index].get() : borrowedFaces_[index];
}

void CBitmapBtn::DeactivateTooltip() {
  if (tooltip_ != nullptr) SendMessageW(tooltip_, TTM_ACTIVATE, FALSE, 0);
  // With the text cleared, Describe also stops offering the tooltip as the spoken name.
  tooltipText_.clear();
}

void CBitmapBtn::SetShapeFromFile(const std::u16string& file) {
  LoadPicture(file, shape_);
  UniqueRegion region = RegionFromMask(shape_.get());
  // A region that is never handed to the window is freed by UniqueRegion on return.
  if (!region || SetWindowRgn(Handle(), region.get(), TRUE) == 0) {
    MessageBoxW(GetParent(Handle()), L"error", nullptr, MB_OK);
    return;
  }
  region.release();  // the window owns it now
}

int CBitmapBtn::SelectInGroup(HWND window, std::span<CBitmapBtn* const> buttons, int* index) {
  int found = -1;
  // When a window occurs twice in the span, the last index wins.
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    if (buttons[i] != nullptr && buttons[i]->Handle() == window) found = static_cast<int>(i);
  }
  if (found < 0) return -1;
  // Going through SetChecked means buttons whose state does not change neither repaint nor notify.
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    if (buttons[i] != nullptr) buttons[i]->SetChecked(static_cast<int>(i) == found);
  }
  if (index != nullptr) *index = found;
  return found;
}

// --- screen readers ---

win32::AccessibleDescription CBitmapBtn::Describe() const {
  win32::AccessibleDescription description;
  // The spoken name comes from the caption, else from the tooltip, else from the accessible name
  // set from the language document.
  description.name = SpokenText(!caption_.empty() ? caption_ : !tooltipText_.empty() ? tooltipText_ : AccessibleName());
  description.role = toggle_ != 0 ? ROLE_SYSTEM_CHECKBUTTON : ROLE_SYSTEM_PUSHBUTTON;
  description.state = CommonState();
  if (latched_) description.state |= toggle_ != 0 ? STATE_SYSTEM_CHECKED : STATE_SYSTEM_PRESSED;
  if (hover_ || sharedHover_) description.state |= STATE_SYSTEM_HOTTRACKED;
  description.defaultAction = toggle_ != 0 ? (latched_ ? L"Uncheck" : L"Check") : L"Press";
  return description;
}

// --- drawing ---

FaceChoice CBitmapBtn::CurrentChoice(bool pressed, bool disabled) const {
  // Toggle mode takes precedence over inverse mode when both are set.
  const ButtonMode mode = toggle_ != 0 ? ButtonMode::Toggle : inverse_ ? ButtonMode::Inverse : ButtonMode::Plain;
  // A shared hover counts as hover when choosing the face.
  return ChooseFace(mode, {disabled, latched_, hover_ || sharedHover_, pressed});
}

RECT CBitmapBtn::TextRectangle() const {
  RECT rectangle{};
  // The custom rectangle replaces the client area, and the offset then trims one side: with a
  // client width of 120 and an offset of 10, left becomes 10, or right becomes 110 when counted
  // from the right.
  if (customTextRectangle_) {
    rectangle = *customTextRectangle_;
  } else {
    GetClientRect(Handle(), &rectangle);
  }
  if (offsetFromLeft_) {
    rectangle.left += textOffset_;
  } else {
    rectangle.right -= textOffset_;
  }
  return rectangle;
}

HFONT CBitmapBtn::CaptionFont(int characterWidth) const {
  // The cache is searched linearly; asking for widths 0 and 6 leaves two fonts cached until the
  // next font change.
  for (const auto& [width, font] : captionFonts_) {
    if (width == characterWidth) return font.get();
  }
  FontSpec spec = font_;
  spec.characterWidth = characterWidth;
  captionFonts_.emplace_back(characterWidth, MakeFont(spec));
  return captionFonts_.back().second.get();
}

UINT CBitmapBtn::CaptionFormat() const {
  UINT format = DT_END_ELLIPSIS | DT_NOPREFIX | DT_VCENTER;
  format |= (textFlags_ & kTextMultiline) ? DT_WORDBREAK : DT_SINGLELINE;
  // The low nibble holds the alignment and bit 0x10 selects several lines: flags 0x11 give
  // DT_WORDBREAK | DT_CENTER, and 0x02 gives DT_SINGLELINE | DT_RIGHT.
  const int alignment = textFlags_ & 0x0F;
  if (alignment == kTextCentred) format |= DT_CENTER;
  if (alignment == kTextRight) format |= DT_RIGHT;
  return format;
}

void CBitmapBtn::DrawCaption(HDC surface, RECT textRectangle, COLORREF colour) {
  SetBkMode(surface, TRANSPARENT);
  SetTextColor(surface, colour);
  const win32::ScopedSelection selection(surface, CaptionFont());
  const std::u16string text = ExpandedCaption();
  DrawTextW(surface, win32::Wide(text), static_cast<int>(text.size()), &textRectangle, CaptionFormat());
}

// The keyboard focus: a thin rounded ring inside the edge, drawn with the DC's own pen.
void CBitmapBtn::DrawFocus(HDC surface, int width, int height) const {
  SetDCPenColor(surface, kFocusColour);
  const win32::ScopedSelection pen(surface, GetStockObject(DC_PEN));
  const win32::ScopedSelection brush(surface, GetStockObject(NULL_BRUSH));
  RoundRect(surface, kFocusInset, kFocusInset, width - kFocusInset, height - kFocusInset, kFocusCornerDiameter,
            kFocusCornerDiameter);
}

bool CBitmapBtn::DrawItem(const DRAWITEMSTRUCT& item) {
  const bool pressed = (item.itemState & ODS_SELECTED) != 0;
  const FaceChoice choice = CurrentChoice(pressed, (item.itemState & ODS_DISABLED) != 0);
  const RECT client = item.rcItem;
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  // Without an off-screen surface nothing is drawn, yet the item still counts as handled.
  HDC surface = buffer_.Prepare(item.hDC, width, height);
  if (surface == nullptr) return true;
  if (HBITMAP face = FacePicture(choice.face)) {
    // A face is recognised as borrowed by comparing handles; own faces are copied from (0,0),
    // borrowed ones from borrowedOrigin_.
    const bool borrowed = face == borrowedFaces_[static_cast<std::size_t>(choice.face)];
    faceSource_.CopyTo(surface, 0, 0, width, height, face, borrowed ? borrowedOrigin_.x : 0,
                       borrowed ? borrowedOrigin_.y : 0);
  } else {
    // A missing face draws nothing: what the screen shows stays. Only then is the screen
    // read back, which is slow on a remote or emulated display.
    BitBlt(surface, 0, 0, width, height, item.hDC, 0, 0, SRCCOPY);
  }
  DrawBehindCaption(surface, width, height);
  // The border darkens only for the button's own hover, not for a shared one.
  if (border_) DrawFrame(surface, {0, 0, width, height}, hover_ ? kHoverBorderColour : kBorderColour);
  const COLORREF colour = colours_[static_cast<std::size_t>(choice.colour)];
  // An empty caption skips the text, but DrawOverCaption still runs with the caption colour.
  if (!caption_.empty()) DrawCaption(surface, TextRectangle(), colour);
  DrawOverCaption(surface, colour, width, height);
  if (ShowsFocus()) DrawFocus(surface, width, height);
  // With push offset, a pressed button is copied one pixel lower, so its last row falls outside
  // the button.
  const int shift = pushOffset_ && pressed ? 1 : 0;
  BitBlt(item.hDC, 0, shift, width, height, surface, 0, 0, SRCCOPY);
  return true;
}

// --- input ---

bool CBitmapBtn::OnMouse(const win32::MouseInput& input) {
  // The tooltip needs every mouse message relayed to it to know when to show.
  if (tooltip_ != nullptr) {
    MSG relayed = CurrentMessage();
    SendMessageW(tooltip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
  }
  switch (input.action) {
    case win32::MouseAction::Move:
      OnMouseMove(input);
      // A drag starts on the first move with the left button held; there is no distance threshold.
      if (dragSource_ && (input.keys & MK_LBUTTON) != 0) return StartDrag();
      return false;
    case win32::MouseAction::LeftDown:
    case win32::MouseAction::LeftDoubleClick:
      // A double-click is handled as a second press.
      OnLeftButtonDown();
      return false;
    case win32::MouseAction::LeftUp:
      // Only a toggle handles the release itself; for other buttons, false leaves the platform to
      // produce the click.
      return OnLeftButtonUp();
    case win32::MouseAction::RightDown:
      // Right and middle clicks reach the parent as WM_COMMAND with id 0 and code 0xFF or 0xFFFF;
      // the parent tells buttons apart by lParam.
      NotifyParent(MAKEWPARAM(0, 0xFF), false);
      return false;
    case win32::MouseAction::MiddleDown:
      NotifyParent(MAKEWPARAM(0, 0xFFFF), false);
      return false;
    default:
      return false;
  }
}

bool CBitmapBtn::OnCaptureChanged(HWND) {
  // If capture is taken away while the pointer is outside, the hover face is dropped.
  if (hover_ && !CursorOver()) ClearHover();
  return false;
}

bool CBitmapBtn::OnKillFocus(HWND next) {
  if (hover_ && !CursorOver()) ClearHover();
  return Control::OnKillFocus(next);
}

// Space presses the button, as Enter does through the dialog; other keys do nothing here.
bool CBitmapBtn::OnKeyDown(const win32::KeyInput& key) {
  // A repeated key-down is ignored, so holding Space presses only once; returning true swallows
  // every key.
  if (key.key == VK_SPACE && !key.repeated) Press();
  return true;
}

bool CBitmapBtn::OnTimer(UINT_PTR id) {
  if (id != kAutoRepeatTimer) return false;
  // Posted once per interval while the left button is held; OnLeftButtonUp kills the timer.
  NotifyParent(SKIN_CMD_REPEAT, true);
  return true;
}

// The tooltip belongs to the dialog, which would keep it: it goes with the button.
bool CBitmapBtn::OnDestroy() {
  // The drop registration is revoked while the window still exists.
  if (dropTarget_) dropTarget_->Revoke();
  if (tooltip_ != nullptr && IsWindow(tooltip_)) DestroyWindow(tooltip_);
  tooltip_ = nullptr;
  return false;
}

void CBitmapBtn::OnLeftButtonDown() {
  // A press on a dialog that is not active first gives the focus to the parent.
  if (HWND parent = GetParent(Handle()); parent != nullptr && GetActiveWindow() != GetAncestor(parent, GA_ROOT)) {
    SetFocus(parent);
  }
  // The first auto-repeat arrives one interval after the press, not at once.
  if (autoRepeat_) SetTimer(Handle(), kAutoRepeatTimer, static_cast<UINT>(autoRepeatInterval_), nullptr);
}

bool CBitmapBtn::CursorOver() const {
  POINT cursor{};
  // This compares against the window rectangle, not against an outline shaped by a mask.
  GetCursorPos(&cursor);
  RECT area{};
  GetWindowRect(Handle(), &area);
  return PtInRect(&area, cursor) != FALSE;
}

void CBitmapBtn::SetSharedHover(bool on) {
  if (on == sharedHover_) return;
  sharedHover_ = on;
  // This repaints directly rather than through Redraw, so quiet does not hold it back.
  if (Handle() != nullptr) InvalidateRect(Handle(), nullptr, FALSE);
}

void CBitmapBtn::ForgetPointer() {
  // No repaint is requested here; the hidden window shows nothing anyway.
  hover_ = false;
  if (GetCapture() == Handle()) ReleaseCapture();
}

void CBitmapBtn::ClearHover() {
  hover_ = false;
  // Capture is kept while the pointer is still inside the button.
  if (GetCapture() == Handle() && !CursorOver()) ReleaseCapture();
  InvalidateRect(Handle(), nullptr, FALSE);
}

void CBitmapBtn::OnMouseMove(const win32::MouseInput& input) {
  HWND parent = GetParent(Handle());
  // On the first move over the button, capture is taken so that the button also sees the move that
  // leaves it.
  if (GetCapture() != Handle()) {
    if (GetActiveWindow() != nullptr && parent != nullptr && !hover_) {
      hover_ = true;
      // With focus-on-hover, the focus follows the pointer.
      if (focusOnHover_) SetFocus(Handle());
      SetCapture(Handle());
      InvalidateRect(Handle(), nullptr, FALSE);
    }
  } else if (!CursorOver()) {
    hover_ = false;
    InvalidateRect(Handle(), nullptr, FALSE);
    // Capture is kept while the left button is held, so that its release still reaches this
    // button.
    if ((input.keys & MK_LBUTTON) == 0) ReleaseCapture();
  }
  // Every move is passed on to the parent in the parent's coordinates, posted rather than sent.
  if (parent != nullptr) {
    POINT point = input.point;
    MapWindowPoints(Handle(), parent, &point, 1);
    PostMessageW(parent, WM_MOUSEMOVE, input.keys, MAKELPARAM(point.x, point.y));
  }
}

// A toggle button flips its latched state and tells its parent so, instead of the
// platform's click.
bool CBitmapBtn::OnLeftButtonUp() {
  // The repeat timer stops on every release, for toggles and plain buttons alike.
  KillTimer(Handle(), kAutoRepeatTimer);
  if (toggle_ == 0) return false;
  // Because the default handling is skipped, the pushed look is cleared here.
  SendMessageW(Handle(), BM_SETSTATE, FALSE, 0);
  if (GetCapture() == Handle()) ReleaseCapture();
  Toggle();
  return true;
}

void CBitmapBtn::Toggle() {
  latched_ = !latched_;
  InvalidateRect(Handle(), nullptr, FALSE);
  // Unlike SetChecked, a toggle notifies even while quiet.
  win32::AccessibleAnswer::NotifyStateChange(Handle());
  NotifyParent(SKIN_CMD_TOGGLE, false);
}

void CBitmapBtn::Press() {
  // A disabled or windowless button ignores presses by keyboard or code.
  if (Handle() == nullptr || !IsWindowEnabled(Handle())) return;
  if (toggle_ != 0) {
    Toggle();
  } else {
    // The click carries id 0 in the low word and BN_CLICKED in the high word.
    NotifyParent(MAKEWPARAM(0, BN_CLICKED), false);
  }
}

// Posting is used for auto-repeat; every other notice is sent and handled before the call returns.
void CBitmapBtn::NotifyParent(WPARAM wParam, bool post) const {
  HWND parent = GetParent(Handle());
  if (parent == nullptr) return;
  if (post) {
    PostMessageW(parent, WM_COMMAND, wParam, reinterpret_cast<LPARAM>(Handle()));
  } else {
    SendMessageW(parent, WM_COMMAND, wParam, reinterpret_cast<LPARAM>(Handle()));
  }
}

// --- drag and drop ---

// The system's drag loop runs here, inside this move: the button or its parent may be
// gone when it returns, so only what is on the stack is trusted until the window is
// known to be this button's still.
bool CBitmapBtn::StartDrag() {
  HWND window = Handle();
  HWND parent = GetParent(window);
  // The parent handles the drag start first and may destroy the button, hence the check that
  // follows.
  if (parent != nullptr) SendMessageW(parent, WM_MACRO_DRAG_START, 0, static_cast<LPARAM>(dragId_));
  if (CBitmapBtn::FromHandle(window) != this) return true;
  const win32::ComPtr<IDataObject> data = DragTextData::Make(DragIdText(dragId_));
  const win32::ComPtr<COleDropSourceEx> source = COleDropSourceEx::Make();
  if (!data) {
    // Without data no drag runs; the parent still gets a drag end with 0.
    if (parent != nullptr) PostMessageW(parent, WM_MACRO_DRAG_END, 0, 0);
    return true;
  }
  if (!dragImageFile_.empty()) source->SetDragImageFromFile(dragImageFile_);
  DWORD effect = DROPEFFECT_NONE;
  // A release over a place that takes nothing ends the loop as a drop with no effect.
  const bool dropped = source->RunDrag(data.get(), DROPEFFECT_COPY, &effect) == DRAGDROP_S_DROP &&
                       effect != DROPEFFECT_NONE;
  // The parent may be gone after the drag loop, so IsWindow guards the post.
  if (parent != nullptr && IsWindow(parent)) {
    // lParam is the source's window after a drop with an effect, and 0 otherwise.
    PostMessageW(parent, WM_MACRO_DRAG_END, 0, dropped ? reinterpret_cast<LPARAM>(window) : 0);
  }
  if (CBitmapBtn::FromHandle(window) == this) AfterDrag(dropped);
  return true;
}

// After a drop the pointer is somewhere else, and the button, which never saw the left
// button go up, is told so.
void CBitmapBtn::AfterDrag(bool dropped) {
  // After a cancelled drag the button still sees the release itself, so nothing is needed.
  if (!dropped) return;
  POINT pointer{};
  GetCursorPos(&pointer);
  ScreenToClient(Handle(), &pointer);
  // A move with no keys held makes OnMouseMove drop the hover and release capture when the pointer
  // is outside.
  OnMouseMove({win32::MouseAction::Move, pointer, 0});
  // The posted release lets OnLeftButtonUp stop the timer and flip a toggle.
  PostMessageW(Handle(), WM_LBUTTONUP, 0, 0);
}

bool CBitmapBtn::SetDropRange(int minimum, int maximum) {
  // The range is kept even without a window; registering then needs a later call.
  dropRange_ = {minimum, maximum};
  if (Handle() == nullptr) return false;
  // One drop target per button is reused across calls.
  if (!dropTarget_) dropTarget_ = COleDropTargetEx::Make();
  return dropTarget_->Register(Handle());
}

DWORD CBitmapBtn::DragOver(const COleDropInfo& info) {
  const std::optional<std::u16string> text = DroppedText(info.data);
  // Copy is offered only for text the range accepts; anything else shows no effect.
  return text && AcceptsDroppedText(dropRange_, *text) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

bool CBitmapBtn::Dropped(const COleDropInfo& info) {
  const std::optional<std::u16string> text = DroppedText(info.data);
  // Any text counts as handled, but the parent hears of it only when it parses as a drag ID inside
  // the range.
  if (!text) return false;
  const std::optional<int> dragged = ParseDragId(*text);
  HWND parent = GetParent(Handle());
  if (dragged && dropRange_.Accepts(*dragged) && parent != nullptr) {
    // wParam carries the dragged ID and lParam this button's own drag ID.
    PostMessageW(parent, WM_MACRO_DROP, static_cast<WPARAM>(*dragged), static_cast<LPARAM>(dragId_));
  }
  return true;
}

// The drop messages are taken only from this button's own drop target, in its call: a
// number another program sends is no record to read.
std::optional<LRESULT> CBitmapBtn::OnAppMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message < kDragEnterMessage || message > kDragLeaveMessage) return Control::OnAppMessage(message, wParam, lParam);
  if (message == kDragLeaveMessage) {
    // A leave is passed on only while the drop target is actually asking.
    if (dropTarget_ && dropTarget_->IsAsking()) DragLeave();
    return 0;
  }
  const auto* info = reinterpret_cast<const COleDropInfo*>(wParam);
  // Only the record this button's target is sending right now is read; any other pointer gets no
  // answer.
  if (!dropTarget_ || info == nullptr || info != dropTarget_->InfoBeingSent()) return std::nullopt;
  switch (message) {
    case kDragOverMessage: return static_cast<LRESULT>(DragOver(*info));
    case kDropMessage: return Dropped(*info) ? TRUE : FALSE;
    case kDropWithEffectMessage: return DropWithEffect(*info);
    default: return static_cast<LRESULT>(DROPEFFECT_NONE);  // drag enter: the drag over decides
  }
}

// --- building from the skin ---

namespace {

void CutFaces(CBitmapBtn& button, const SkinSection& pictures, const RECT& cut) {
  // The screen DC is only used for CopyPictureRect to cut the faces.
  const win32::WindowDc screen(nullptr);
  const std::array<std::pair<HBITMAP, ButtonFace>, 4> sources = {{{pictures.normal, ButtonFace::Normal},
                                                                    {pictures.over, ButtonFace::Over},
                                                                    {pictures.down, ButtonFace::Down},
                                                                    {pictures.disabled, ButtonFace::Disabled}}};
  for (const auto& [source, face] : sources) {
    // All four faces are cut from the same rectangle of their pictures.
    CopyPictureRect(button.Face(face), screen.get(), source, cut.left, cut.top, cut.right, cut.bottom);
  }
}

void ApplyOutline(CBitmapBtn& button, HBITMAP mask, HWND parent) {
  UniqueRegion region = RegionFromMask(mask);
  if (region && SetWindowRgn(button.Handle(), region.get(), TRUE) != 0) {
    region.release();  // the window owns it now
  } else {
    MessageBoxW(parent, L"error", nullptr, MB_OK);
  }
}

void ApplyCaptionAndFont(CBitmapBtn& button, MarkupDoc& layout, const SkinButtonSpec& spec) {
  if (spec.hasText) {
    const std::u16string offset = layout.LookupAttribute(spec.section, spec.key, u"OFFSETX");
    const std::u16string face = layout.LookupAttribute(spec.section, spec.key, u"FONT");
    if (!face.empty()) button.SetFontFace(face);
    // The offset from OFFSETX is always counted from the left.
    button.SetCaption(Skin().language.LookupText(spec.section, spec.key), ParseDecimal(offset), true);
  }
  // Text flags are set on every button, with or without text.
  button.SetTextFlags(spec.textFlags);
  // An explicit size wins, and then WEIGHT is not read either.
  if (spec.fontSize != -1) {
    button.SetFontSize(spec.fontSize);
  } else if (spec.hasText) {
    if (const std::u16string size = layout.LookupAttribute(spec.section, spec.key, u"SIZE"); !size.empty()) {
      button.SetFontSize(ParseDecimal(size));
    }
    if (const std::u16string weight = layout.LookupAttribute(spec.section, spec.key, u"WEIGHT"); !weight.empty()) {
      button.SetFontWeight(ParseDecimal(weight));
    }
  }
}

}  // namespace

Placement CreateSkinButton(CBitmapBtn& button, const SkinButtonSpec& spec) {
  SkinDocuments& documents = Skin();
  // The language document is loaded once, on the first build that finds it empty.
  if (documents.language.Text().empty() && !documents.programFolder.empty()) {
    LoadDocument(documents.language, documents.programFolder + u"strings.xml");
  }
  // A spec without pictures uses an empty section, so no faces are cut.
  static const SkinSection kNoPictures;
  const SkinSection& pictures = spec.pictures != nullptr ? *spec.pictures : kNoPictures;
  // The section's own layout document wins over the shared one.
  MarkupDoc& layout = pictures.layout != nullptr ? *pictures.layout : documents.layout;
  const Placement placement = ParsePlacement(layout.LookupText(spec.section, spec.key));
  // The offsets move the placement: left 10 with offsetX 100 puts the window at x 110.
  const RECT rectangle{placement.left + pictures.offsetX, placement.top + pictures.offsetY,
                       placement.right + pictures.offsetX, placement.bottom + pictures.offsetY};
  button.Create(spec.parent, rectangle);
  // Local pictures are cut from (0,0) at the button's size; shared ones at the button's place in
  // the dialog.
  CutFaces(button, pictures, pictures.local ? RECT{0, 0, placement.Width(), placement.Height()} : rectangle);
  if (pictures.mask != nullptr) ApplyOutline(button, pictures.mask, spec.parent);
  // The placement's flag decides whether the button is a toggle: non-zero makes it one.
  button.SetToggle(placement.flag);
  ApplyCaptionAndFont(button, layout, spec);
  // Buttons that show only a picture are named from the language's list of such names.
  button.SetAccessibleName(documents.language.LookupText(u"ACCESSIBLE", spec.key));
  return placement;
}

}  // namespace vespera

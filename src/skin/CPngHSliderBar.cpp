/*
 * Draws and runs a horizontal slider built from pictures: three track strips cut from the skin
 * page's pictures and a thumb picture for each state. Drawing goes into an off-screen buffer that
 * is copied to the window in one step. The pointer and keys never change the value; they post
 * WM_SLIDER_CHANGED with the wanted value to the parent, and the value moves only through
 * SetSliderPos or a range clamp. The track geometry is a SliderTrack rebuilt from the client
 * width, the thumb width and the range on each use. CreateSkinSlider shows the order that is
 * needed: thumbs first, so the thumb size is known, then the window, then the track, then the
 * range.
 */
#include "skin/CPngHSliderBar.h"

#include "common/SkinResources.h"
#include "platform/win32/WideText.h"

#include <algorithm>
#include <utility>

namespace vespera {

namespace {

constexpr COLORREF kBareTrackColour = RGB(21, 23, 28);  // the page's surface, when no picture came
constexpr COLORREF kFocusColour = RGB(53, 200, 255);

// The DC brush is used, so no brush object has to be created or deleted.
void Fill(HDC surface, const RECT& area, COLORREF colour) {
  SetDCBrushColor(surface, colour);
  FillRect(surface, &area, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void Frame(HDC surface, const RECT& area, COLORREF colour) {
  SetDCBrushColor(surface, colour);
  FrameRect(surface, &area, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

}  // namespace

bool CPngHSliderBar::Create(HWND parent, const RECT& rectangle, int controlId) {
  controlId_ = controlId;
  if (!CreateControlWindow(L"STATIC", WS_CHILD | WS_VISIBLE | SS_NOTIFY, parent, rectangle)) return false;
  SetWindowLongPtrW(Handle(), GWLP_ID, controlId);
  // The enabled flag starts from the window's own state; after that, OnEnable keeps it up to date.
  enabled_ = IsWindowEnabled(Handle()) != FALSE;
  return true;
}

void CPngHSliderBar::LoadThumb(ThumbState state, const std::u16string& file) {
  thumbs_[static_cast<std::size_t>(state)].Load(file);
  // Only the normal thumb sets the size; the other thumbs are drawn from the same top-left corner.
  if (state != ThumbState::Normal) return;
  const SIZE size = thumbs_[0].Size();
  thumbWidth_ = size.cx;
  thumbHeight_ = size.cy;
}

void CPngHSliderBar::CutTrack(const SkinSection& pictures) {
  if (Handle() == nullptr) return;
  RECT place{};
  GetWindowRect(Handle(), &place);
  // The slider's place in parent coordinates is where its strips lie in the page pictures.
  MapWindowPoints(nullptr, GetParent(Handle()), reinterpret_cast<POINT*>(&place), 2);
  // With local pictures the strips are cut from the origin: a slider at (100,40)-(300,60) cuts
  // (0,0)-(200,20).
  if (pictures.local) place = {0, 0, place.right - place.left, place.bottom - place.top};
  const win32::WindowDc reference(Handle());
  CopyPictureRect(track_, reference.get(), pictures.normal, place.left, place.top, place.right, place.bottom);
  CopyPictureRect(filledTrack_, reference.get(), pictures.down, place.left, place.top, place.right, place.bottom);
  CopyPictureRect(disabledTrack_, reference.get(), pictures.disabled, place.left, place.top, place.right,
                  place.bottom);
}

void CPngHSliderBar::SetSliderRange(int minimum, int maximum) {
  // SetSliderRange(100, 0) is taken as 0 to 100.
  if (minimum > maximum) std::swap(minimum, maximum);
  const bool changed = minimum != minimum_ || maximum != maximum_;
  minimum_ = minimum;
  maximum_ = maximum;
  // The value is kept inside the range: 150 in 0..100 becomes 100.
  value_ = std::clamp(value_, minimum_, maximum_);
  if (changed) Redraw();
}

void CPngHSliderBar::SetSliderPos(int value) {
  if (value == value_) return;
  value_ = value;
  Redraw();
}

SliderTrack CPngHSliderBar::Track() const {
  RECT client{};
  GetClientRect(Handle(), &client);
  // The track is built from the current client width, so a resize takes effect on the next use.
  return SliderTrack(client.right, thumbWidth_, minimum_, maximum_);
}

RECT CPngHSliderBar::ThumbRectangle() const {
  RECT client{};
  GetClientRect(Handle(), &client);
  const int left = Track().ThumbLeft(value_);
  // A thumb that is not at the top sits on the bottom edge: with a client height of 20 and a thumb
  // height of 12, its top is 8.
  const int top = thumbAtTop_ ? 0 : client.bottom - thumbHeight_;
  return {left, top, left + thumbWidth_, top + thumbHeight_};
}

const PngPicture& CPngHSliderBar::ThumbPicture() const {
  const PngPicture& disabled = thumbs_[static_cast<std::size_t>(ThumbState::Disabled)];
  const PngPicture& over = thumbs_[static_cast<std::size_t>(ThumbState::Over)];
  // A state whose picture is missing falls back to the normal thumb.
  if (!enabled_ && !disabled.Empty()) return disabled;
  if (hover_ && !over.Empty()) return over;
  return thumbs_[static_cast<std::size_t>(ThumbState::Normal)];
}

void CPngHSliderBar::Draw(HDC surface, const RECT& client) const {
  // The page colour is filled first, so any area the strips do not cover still matches the page.
  Fill(surface, client, kBareTrackColour);
  // When disabled but with no disabled strip, the enabled look is drawn.
  if (enabled_ || !disabledTrack_) {
    trackSource_.CopyTo(surface, 0, 0, client.right, client.bottom, track_.get(), 0, 0);
    // The filled strip is drawn over the plain one, up to the value's fill end and never past the
    // client width.
    const int fillEnd = std::min<int>(Track().FillEnd(value_), client.right);
    trackSource_.CopyTo(surface, 0, 0, fillEnd, client.bottom, filledTrack_.get(), 0, 0);
  } else {
    trackSource_.CopyTo(surface, 0, 0, client.right, client.bottom, disabledTrack_.get(), 0, 0);
  }
  const RECT thumb = ThumbRectangle();
  ThumbPicture().DrawAt(surface, thumb.left, thumb.top);
  if (ShowsFocus()) Frame(surface, client, kFocusColour);
}

bool CPngHSliderBar::OnPaint() {
  const win32::PaintDc target(Handle());
  RECT client{};
  GetClientRect(Handle(), &client);
  HDC surface = buffer_.Prepare(target.get(), client.right, client.bottom);
  // When no buffer can be prepared, nothing is drawn.
  if (surface == nullptr) return true;
  Draw(surface, client);
  // The finished picture is copied in one step, so the window never shows a half-drawn frame.
  BitBlt(target.get(), 0, 0, client.right, client.bottom, surface, 0, 0, SRCCOPY);
  return true;
}

void CPngHSliderBar::Redraw() {
  if (Handle() == nullptr) return;
  // No erase is asked for, because Draw covers the whole client area.
  InvalidateRect(Handle(), nullptr, FALSE);
  UpdateWindow(Handle());
}

void CPngHSliderBar::Report(int value) const {
  // The message is posted rather than sent, so the parent handles it after this call; the wanted
  // value goes in wParam and the control id in lParam.
  PostMessageW(GetParent(Handle()), WM_SLIDER_CHANGED, static_cast<WPARAM>(value), controlId_);
}

void CPngHSliderBar::UpdateHover(POINT point) {
  const RECT thumb = ThumbRectangle();
  // While dragging, the thumb counts as hovered even when the pointer is off it.
  const bool hover = dragging_ || PtInRect(&thumb, point) != FALSE;
  if (hover == hover_) return;
  hover_ = hover;
  Redraw();
}

// The pointer is followed by holding the capture while it is over the slider; once it is
// over another window with the button up, the capture goes and the thumb is no longer hovered.
void CPngHSliderBar::FollowPointer(POINT point) {
  if (GetCapture() != Handle()) {
    // The capture is taken only while some window of the thread is active and the slider has a
    // parent.
    if (GetActiveWindow() != nullptr && GetParent(Handle()) != nullptr) SetCapture(Handle());
    return;
  }
  // The capture is kept while dragging or while the left button is held.
  if (dragging_ || (GetKeyState(VK_LBUTTON) & 0x8000) != 0) return;
  POINT screen = point;
  ClientToScreen(Handle(), &screen);
  if (WindowFromPoint(screen) != Handle()) ReleaseCapture();
}

bool CPngHSliderBar::OnMouse(const win32::MouseInput& input) {
  switch (input.action) {
    case win32::MouseAction::LeftDown:
    case win32::MouseAction::LeftDoubleClick:
      // The focus is taken so that the keys work afterwards, and the capture so that moves off the
      // slider still arrive during the drag.
      if (GetFocus() != Handle()) SetFocus(Handle());
      dragging_ = true;
      SetCapture(Handle());
      UpdateHover(input.point);
      return false;
    case win32::MouseAction::Move: {
      FollowPointer(input.point);
      UpdateHover(input.point);
      if (!dragging_) return true;
      const int value = Track().ValueAt(input.point.x);
      // A move reports only a value that differs from the current one.
      if (value != value_) Report(value);
      return true;
    }
    case win32::MouseAction::LeftUp: {
      // Only a press that began on the slider asks for a value on its release.
      const bool pressedHere = std::exchange(dragging_, false);
      if (GetCapture() == Handle()) ReleaseCapture();
      UpdateHover(input.point);
      // The release reports its value even if it equals the current one.
      if (pressedHere) Report(Track().ValueAt(input.point.x));
      return true;
    }
    default:
      return false;
  }
}

bool CPngHSliderBar::OnCaptureChanged(HWND newCapture) {
  // Only another window taking the capture ends the drag.
  if (newCapture == Handle()) return false;
  dragging_ = false;
  // The hover is checked again at the cursor, since the thumb may no longer be under it.
  if (hover_) {
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(Handle(), &cursor);
    UpdateHover(cursor);
  }
  return false;
}

bool CPngHSliderBar::OnKeyDown(const win32::KeyInput& key) {
  const SliderTrack track = Track();
  // A page is a tenth of the range, at least 1: 10 for 0..100, and 1 for 0..5.
  const int page = std::max(1, (maximum_ - minimum_) / 10);
  switch (key.key) {
    case VK_LEFT:
    // Down moves like Left, and Page Up raises the value like Right.
    case VK_DOWN: Report(track.Moved(value_, -1)); return true;
    case VK_RIGHT:
    case VK_UP: Report(track.Moved(value_, 1)); return true;
    case VK_PRIOR: Report(track.Moved(value_, page)); return true;
    case VK_NEXT: Report(track.Moved(value_, -page)); return true;
    case VK_HOME: Report(minimum_); return true;
    case VK_END: Report(maximum_); return true;
    default: return false;
  }
}

bool CPngHSliderBar::OnEnable(bool enabled) {
  enabled_ = enabled;
  // A disabled slider shows no hovered thumb.
  if (!enabled) hover_ = false;
  Redraw();
  return true;
}

bool CPngHSliderBar::OnDestroy() {
  // The strips, thumbs, buffer and track source are released while the window is destroyed.
  track_.reset();
  filledTrack_.reset();
  disabledTrack_.reset();
  for (PngPicture& thumb : thumbs_) thumb.Reset();
  buffer_.Release();
  trackSource_.Release();
  return false;
}

win32::AccessibleDescription CPngHSliderBar::Describe() const {
  return {win32::Wide(AccessibleName()), ROLE_SYSTEM_SLIDER, CommonState(), L""};
}

bool CreateSkinSlider(CPngHSliderBar& slider, const SkinSliderSpec& spec) {
  SkinDocuments& documents = Skin();
  // Without given pictures an empty section is used, and the layout comes from the skin's
  // documents.
  static const SkinSection kNoPictures;
  const SkinSection& pictures = spec.pictures != nullptr ? *spec.pictures : kNoPictures;
  MarkupDoc& layout = pictures.layout != nullptr ? *pictures.layout : documents.layout;
  const Placement placement = ParsePlacement(layout.LookupText(spec.section, spec.key));
  slider.LoadThumb(ThumbState::Normal, spec.thumbFile);
  slider.LoadThumb(ThumbState::Disabled, spec.disabledThumbFile);
  slider.LoadThumb(ThumbState::Over, spec.overThumbFile);
  slider.SetThumbAtTop(spec.thumbAtTop);
  if (!slider.Create(spec.parent, {placement.left, placement.top, placement.right, placement.bottom}, spec.controlId)) {
    return false;
  }
  // The track is cut after Create, because it needs the window's place.
  slider.CutTrack(pictures);
  slider.SetSliderRange(spec.minimum, spec.maximum);
  // The accessible name is looked up under the same key in the language's ACCESSIBLE section.
  slider.SetAccessibleName(documents.language.LookupText(u"ACCESSIBLE", spec.key));
  return true;
}

SkinSliderSpec WithSkinThumbs(SkinSliderSpec spec, const std::u16string& skinFolder) {
  // The skin folder must end with a separator: "C:\Skins\Dark\" gives
  // "C:\Skins\Dark\Icon\SliderBar.png".
  spec.thumbFile = skinFolder + u"Icon\\SliderBar.png";
  spec.disabledThumbFile = skinFolder + u"Icon\\SliderBarDisable.png";
  spec.overThumbFile = skinFolder + u"Icon\\SliderBarOver.png";
  return spec;
}

}  // namespace vespera

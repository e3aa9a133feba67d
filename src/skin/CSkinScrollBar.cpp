/*
 * Paints and drives a vertical scroll bar made from a STATIC window. PartAt splits the client area
 * into two arrow squares and a track, where ThumbFor places the thumb from the range, page and
 * position. Pressing an arrow or the track starts a repeat timer, which sends line or page steps.
 * Dragging the thumb maps the pointer back to a position with PositionForThumb and reports it.
 * SetInfo keeps the range, page and position consistent for both the SBM_ requests and painting.
 */
#include "skin/CSkinScrollBar.h"

#include "skin/MenuItems.h"

#include <algorithm>

namespace vespera {

namespace {

constexpr COLORREF kTrackColour = RGB(24, 27, 33);
constexpr COLORREF kThumbColour = RGB(50, 56, 66);
constexpr COLORREF kThumbHeldColour = RGB(74, 82, 96);
constexpr COLORREF kArrowColour = RGB(140, 148, 163);
constexpr int kArrowLength = kScrollBarWidth;  // each arrow is a square at an end
// The smallest thumb height given to ThumbFor and PositionForThumb.
constexpr int kLeastThumb = 16;
constexpr int kThumbInset = 4;
// OnTimer is also called with id 0 for the immediate first step.
constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kFirstRepeatMilliseconds = 350;
constexpr UINT kRepeatMilliseconds = 50;

void Fill(HDC surface, const RECT& area, COLORREF colour) {
  SetDCBrushColor(surface, colour);
  // The stock DC brush takes the colour directly, so no brush is made or freed.
  FillRect(surface, &area, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

// A small triangle pointing up or down, centred in the square.
void DrawArrow(HDC surface, const RECT& square, bool up) {
  const int cx = (square.left + square.right) / 2;
  const int cy = (square.top + square.bottom) / 2;
  // Example: an 18-pixel square gives centre (9, 9); an up arrow has its base at y 11 and its tip
  // at y 7, 8 pixels wide.
  const int base = up ? cy + 2 : cy - 2;
  const int tip = up ? cy - 2 : cy + 2;
  const POINT triangle[3] = {{cx - 4, base}, {cx + 4, base}, {cx, tip}};
  SetDCBrushColor(surface, kArrowColour);
  SetDCPenColor(surface, kArrowColour);
  const win32::ScopedSelection brush(surface, GetStockObject(DC_BRUSH));
  const win32::ScopedSelection pen(surface, GetStockObject(DC_PEN));
  Polygon(surface, triangle, 3);
}

}  // namespace

bool CSkinScrollBar::Create(HWND parent, const RECT& rectangle) {
  if (!CreateControlWindow(L"STATIC", WS_CHILD | SS_NOTIFY, parent, rectangle)) return false;
  SetWindowLongPtrW(Handle(), GWLP_ID, kScrollBarId);
  return true;
}

int CSkinScrollBar::TrackLength() const {
  RECT client{};
  GetClientRect(Handle(), &client);
  // Example: a 100-pixel-high bar leaves a track of 100 - 36 = 64 pixels. A bar shorter than both
  // arrows gives 0.
  return std::max(0, static_cast<int>(client.bottom) - 2 * kArrowLength);
}

RECT CSkinScrollBar::ThumbRectangle() const {
  const ThumbPlace thumb = ThumbFor(TrackLength(), minimum_, maximum_, page_, position_, kLeastThumb);
  // The thumb's place in the track is moved down past the top arrow and inset from both sides.
  return {kThumbInset, kArrowLength + thumb.top, kScrollBarWidth - kThumbInset, kArrowLength + thumb.top + thumb.height};
}

CSkinScrollBar::Part CSkinScrollBar::PartAt(POINT point) const {
  RECT client{};
  GetClientRect(Handle(), &client);
  // The arrows are tested first; between them, the thumb splits the track into page-up above it
  // and page-down below it.
  if (point.y < kArrowLength) return Part::LineUp;
  if (point.y >= client.bottom - kArrowLength) return Part::LineDown;
  const RECT thumb = ThumbRectangle();
  if (point.y < thumb.top) return Part::PageUp;
  if (point.y >= thumb.bottom) return Part::PageDown;
  return Part::Thumb;
}

bool CSkinScrollBar::OnPaint() {
  const win32::PaintDc target(Handle());
  RECT client{};
  GetClientRect(Handle(), &client);
  HDC surface = buffer_.Prepare(target.get(), client.right, client.bottom);
  // Without an off-screen surface nothing is drawn.
  if (surface == nullptr) return true;
  Fill(surface, client, kTrackColour);
  DrawArrow(surface, {0, 0, client.right, kArrowLength}, true);
  DrawArrow(surface, {0, client.bottom - kArrowLength, client.right, client.bottom}, false);
  const RECT thumb = ThumbRectangle();
  SetDCBrushColor(surface, held_ == Part::Thumb ? kThumbHeldColour : kThumbColour);
  SetDCPenColor(surface, held_ == Part::Thumb ? kThumbHeldColour : kThumbColour);
  {
    const win32::ScopedSelection brush(surface, GetStockObject(DC_BRUSH));
    const win32::ScopedSelection pen(surface, GetStockObject(DC_PEN));
    RoundRect(surface, thumb.left, thumb.top, thumb.right, thumb.bottom, 6, 6);
  }
  BitBlt(target.get(), 0, 0, client.right, client.bottom, surface, 0, 0, SRCCOPY);
  return true;
}

void CSkinScrollBar::Redraw() {
  // FALSE skips erasing, and UpdateWindow paints at once, so a drag shows without waiting for the
  // queue.
  InvalidateRect(Handle(), nullptr, FALSE);
  UpdateWindow(Handle());
}

void CSkinScrollBar::Report(int code, int position) {
  // The position travels in the high word of wParam, and lParam carries this bar's window.
  SendMessageW(GetParent(Handle()), WM_VSCROLL, MAKEWPARAM(code, position), reinterpret_cast<LPARAM>(Handle()));
}

void CSkinScrollBar::StartRepeating(Part part) {
  held_ = part;
  SetCapture(Handle());
  // The first repeat waits 350 ms; OnTimer then resets the timer to 50 ms.
  SetTimer(Handle(), kRepeatTimer, kFirstRepeatMilliseconds, nullptr);
}

bool CSkinScrollBar::OnMouse(const win32::MouseInput& input) {
  switch (input.action) {
    case win32::MouseAction::LeftDown:
    case win32::MouseAction::LeftDoubleClick: {
      const Part part = PartAt(input.point);
      if (part == Part::Thumb) {
        held_ = Part::Thumb;
        // Keeps the grab point under the pointer while dragging.
        dragOffset_ = input.point.y - ThumbRectangle().top;
        SetCapture(Handle());
        Redraw();
        return true;
      }
      StartRepeating(part);
      OnTimer(0);  // the first step at once
      return true;
    }
    case win32::MouseAction::Move:
      if (held_ != Part::Thumb) return true;
      {
        // Example: the pointer at y 100 with a grab offset of 5 puts the thumb's top at 100 - 18 -
        // 5 = 77 within the track.
        const int thumbTop = input.point.y - kArrowLength - dragOffset_;
        const int position = PositionForThumb(thumbTop, TrackLength(), minimum_, maximum_, page_, kLeastThumb);
        // Only a changed position is reported and redrawn.
        if (position != position_) {
          position_ = position;
          Report(SB_THUMBTRACK, position);
          Redraw();
        }
      }
      return true;
    case win32::MouseAction::LeftUp:
      // SB_THUMBPOSITION follows only a thumb drag and SB_ENDSCROLL any held part; a release with
      // nothing held reports nothing.
      if (held_ == Part::Thumb) Report(SB_THUMBPOSITION, position_);
      if (held_ != Part::None) Report(SB_ENDSCROLL);
      held_ = Part::None;
      KillTimer(Handle(), kRepeatTimer);
      if (GetCapture() == Handle()) ReleaseCapture();
      Redraw();
      return true;
    default:
      return true;
  }
}

bool CSkinScrollBar::OnCaptureChanged(HWND newCapture) {
  // A hold ended by another window's capture stops without any report to the parent.
  if (newCapture != Handle() && held_ != Part::None) {
    held_ = Part::None;
    KillTimer(Handle(), kRepeatTimer);
    Redraw();
  }
  return false;
}

// An arrow or the track held down: a step now and then every 50 ms, while the pointer stays
// on the part held (the track stops once the thumb reaches the pointer).
bool CSkinScrollBar::OnTimer(UINT_PTR id) {
  // Timers other than the repeat, and any other id, are left to other handling.
  if (id != kRepeatTimer && id != 0) return false;
  if (id == kRepeatTimer) SetTimer(Handle(), kRepeatTimer, kRepeatMilliseconds, nullptr);
  POINT cursor{};
  GetCursorPos(&cursor);
  ScreenToClient(Handle(), &cursor);
  // Off the held part, the step is skipped but the timer keeps running, so moving back resumes it.
  // A page hold stops once PartAt finds the thumb under the pointer.
  if (id == kRepeatTimer && PartAt(cursor) != held_) return true;
  switch (held_) {
    case Part::LineUp: Report(SB_LINEUP); break;
    case Part::LineDown: Report(SB_LINEDOWN); break;
    case Part::PageUp: Report(SB_PAGEUP); break;
    case Part::PageDown: Report(SB_PAGEDOWN); break;
    default: break;
  }
  return true;
}

bool CSkinScrollBar::OnMouseWheel(const win32::WheelInput&) {
  const MSG wheel = CurrentMessage();
  // The raw wheel message is passed to the parent unchanged.
  SendMessageW(GetParent(Handle()), WM_MOUSEWHEEL, wheel.wParam, wheel.lParam);
  return true;
}

int CSkinScrollBar::SetInfo(const SCROLLINFO& info, bool redraw) {
  if (info.fMask & SIF_RANGE) {
    minimum_ = info.nMin;
    // A maximum below the minimum is raised to it, so the range is at least one value.
    maximum_ = std::max(info.nMin, info.nMax);
  }
  // Example: range 0..99 with nPage 150 caps the page at 100.
  if (info.fMask & SIF_PAGE) page_ = static_cast<int>(std::min<UINT>(info.nPage, static_cast<UINT>(maximum_ - minimum_ + 1)));
  if (info.fMask & SIF_POS) position_ = info.nPos;
  // Example: range 0..99 with page 10 clamps the position to 0..90.
  position_ = std::clamp(position_, minimum_, std::max(minimum_, maximum_ - std::max(page_ - 1, 0)));
  if (redraw) Redraw();
  return position_;
}

void CSkinScrollBar::GetInfo(SCROLLINFO& info) const {
  if (info.fMask & SIF_RANGE) {
    info.nMin = minimum_;
    info.nMax = maximum_;
  }
  if (info.fMask & SIF_PAGE) info.nPage = static_cast<UINT>(page_);
  if (info.fMask & SIF_POS) info.nPos = position_;
  if (info.fMask & SIF_TRACKPOS) info.nTrackPos = position_;
}

std::optional<LRESULT> CSkinScrollBar::OnControlRequest(UINT message, WPARAM wParam, LPARAM lParam) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  const int previous = position_;
  switch (message) {
    case SBM_SETSCROLLINFO:
      if (lParam == 0) return 0;
      return SetInfo(*reinterpret_cast<const SCROLLINFO*>(lParam), wParam != FALSE);
    case SBM_GETSCROLLINFO:
      if (lParam == 0) return FALSE;
      GetInfo(*reinterpret_cast<SCROLLINFO*>(lParam));
      return TRUE;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW:
      info.fMask = SIF_RANGE;
      info.nMin = static_cast<int>(wParam);
      info.nMax = static_cast<int>(lParam);
      SetInfo(info, message == SBM_SETRANGEREDRAW);
      // These requests return the position from before the change.
      return previous;
    case SBM_SETPOS:
      info.fMask = SIF_POS;
      info.nPos = static_cast<int>(wParam);
      SetInfo(info, lParam != FALSE);
      return previous;
    case SBM_GETPOS:
      return position_;
    case SBM_GETRANGE:
      // A null pointer skips that output.
      if (wParam != 0) *reinterpret_cast<int*>(wParam) = minimum_;
      if (lParam != 0) *reinterpret_cast<int*>(lParam) = maximum_;
      return 0;
    default:
      return std::nullopt;
  }
}

win32::AccessibleDescription CSkinScrollBar::Describe() const {
  // The bar is reported as never focusable.
  return {L"Scroll bar", ROLE_SYSTEM_SCROLLBAR, CommonState() & ~STATE_SYSTEM_FOCUSABLE, L""};
}

}  // namespace vespera

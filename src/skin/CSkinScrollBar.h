#pragma once
// The vertical scroll bar of the skinned lists, drawn in the suite's dark style. It answers
// the platform's scroll bar messages (SBM_SETSCROLLINFO, SBM_GETSCROLLINFO, SBM_SETRANGE,
// SBM_SETPOS, SBM_GETPOS) and reports to its parent with WM_VSCROLL as the system's does:
// its arrows a line, the track a page, the thumb while dragged and where it is let go.

#include "skin/BackBuffer.h"
#include "wintk/Control.h"

namespace vespera {

inline constexpr int kScrollBarWidth = 18;
inline constexpr int kScrollBarId = 101;

class CSkinScrollBar : public win32::Control {
 public:
  bool Create(HWND parent, const RECT& rectangle);
  int Position() const { return position_; }
  int Page() const { return page_; }
  int Minimum() const { return minimum_; }
  int Maximum() const { return maximum_; }
  // The thumb's rectangle in client coordinates.
  RECT ThumbRectangle() const;

  bool TakesFocus() const override { return false; }

 protected:
  bool OnPaint() override;
  bool OnEraseBackground(HDC) override { return true; }
  bool OnMouse(const win32::MouseInput& input) override;
  bool OnMouseWheel(const win32::WheelInput& wheel) override;
  bool OnTimer(UINT_PTR id) override;
  bool OnCaptureChanged(HWND newCapture) override;
  // The platform's scroll bar requests.
  std::optional<LRESULT> OnControlRequest(UINT message, WPARAM wParam, LPARAM lParam) override;
  win32::AccessibleDescription Describe() const override;

 private:
  enum class Part { None, LineUp, LineDown, PageUp, PageDown, Thumb };

  int SetInfo(const SCROLLINFO& info, bool redraw);
  void GetInfo(SCROLLINFO& info) const;
  Part PartAt(POINT point) const;
  int TrackLength() const;
  void Report(int code, int position = 0);
  void StartRepeating(Part part);
  void Redraw();

  int minimum_ = 0;
  int maximum_ = 0;
  int page_ = 0;
  int position_ = 0;
  Part held_ = Part::None;
  int dragOffset_ = 0;  // from the thumb's top to where it was taken
  BackBuffer buffer_;
};

}  // namespace vespera

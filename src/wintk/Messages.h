#pragma once
// Typed message handlers. A window message is unpacked once, at the edge, into the handler
// of its kind with its values (a timer's id, a colour request's DC and control, a scroll
// bar's code and position, a mouse point and keys...), so no window of ours reads wParam
// and lParam itself. Each handler says whether it handled the message; a handler that
// answers false has done its part and leaves the rest to the system's default handling.
// Messages a program defines itself reach OnAppMessage, where the program unpacks them.

#include <windows.h>

#include <optional>

namespace vespera::win32 {

enum class MouseAction { Move, LeftDown, LeftUp, LeftDoubleClick, RightDown, RightUp, MiddleDown, MiddleUp };

struct MouseInput {
  MouseAction action;
  POINT point;  // client coordinates
  UINT keys;    // MK_* flags
};

struct WheelInput {
  int delta;    // multiples of WHEEL_DELTA, positive away from the user
  POINT point;  // screen coordinates
  UINT keys;
};

enum class ScrollBarKind { Horizontal, Vertical };

struct ScrollInput {
  ScrollBarKind bar;
  int code;       // SB_* request
  int position;   // for SB_THUMBPOSITION and SB_THUMBTRACK
  HWND scrollBar; // nullptr: the window's own scroll bar
};

struct ColourRequest {
  HDC dc;
  HWND control;
  UINT kind;  // the WM_CTLCOLOR* message
};

struct KeyInput {
  UINT key;       // virtual key
  bool repeated;  // held down: a repeat of an earlier key-down
};

class MessageHandlers {
 public:
  virtual ~MessageHandlers() = default;

  // The message unpacked into its handler: its result, or nullopt for the default handling.
  std::optional<LRESULT> Route(UINT message, WPARAM wParam, LPARAM lParam);
  // Whether the dialog manager takes this message's result as the dialog procedure's return
  // value (the colour requests and a few others) instead of from DWLP_MSGRESULT.
  static bool DialogReturnsResultDirectly(UINT message);

 protected:
  virtual bool OnCreate() { return false; }
  virtual bool OnDestroy() { return false; }
  virtual bool OnPaint() { return false; }
  // True: the background counts as erased (the paint covers it).
  virtual bool OnEraseBackground(HDC) { return false; }
  virtual bool OnTimer(UINT_PTR) { return false; }
  virtual bool OnCommand(UINT /*code*/, UINT /*id*/, HWND /*control*/) { return false; }
  // The brush to paint the control's background with; nullptr leaves it to the system.
  virtual HBRUSH OnColourRequest(const ColourRequest&) { return nullptr; }
  virtual bool OnScroll(const ScrollInput&) { return false; }
  virtual bool OnMouse(const MouseInput&) { return false; }
  virtual bool OnMouseWheel(const WheelInput&) { return false; }
  virtual bool OnCaptureChanged(HWND /*newCapture*/) { return false; }
  virtual bool OnKeyDown(const KeyInput&) { return false; }
  virtual bool OnKeyUp(const KeyInput&) { return false; }
  virtual bool OnChar(wchar_t) { return false; }
  virtual bool OnSetFocus(HWND /*previous*/) { return false; }
  virtual bool OnKillFocus(HWND /*next*/) { return false; }
  virtual bool OnShowWindow(bool /*shown*/) { return false; }
  // The window was enabled or disabled.
  virtual bool OnEnable(bool /*enabled*/) { return false; }
  // The default forwards owner drawing to the control that owns the item.
  virtual bool OnDrawItem(const DRAWITEMSTRUCT& item);
  virtual std::optional<LRESULT> OnNotify(const NMHDR&) { return std::nullopt; }
  // A screen reader asks for the window's accessible object.
  virtual std::optional<LRESULT> OnGetObject(WPARAM /*flags*/, LONG /*objectId*/) { return std::nullopt; }
  virtual HICON OnQueryDragIcon() { return nullptr; }
  // Where a point of the screen lies in the window (HT* values); none: the system decides.
  virtual std::optional<LRESULT> OnHitTest(POINT /*screen*/) { return std::nullopt; }
  // Messages the programs define (WM_USER and up, registered messages).
  virtual std::optional<LRESULT> OnAppMessage(UINT, WPARAM, LPARAM) { return std::nullopt; }
  // The requests a control class answers (the edit, scroll bar and button messages EM_*,
  // SBM_* and BM_*), for a control of ours that answers them itself.
  virtual std::optional<LRESULT> OnControlRequest(UINT, WPARAM, LPARAM) { return std::nullopt; }
};

}  // namespace vespera::win32

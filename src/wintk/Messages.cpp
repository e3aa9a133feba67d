/*
 * Unpacks each raw window message into the matching typed handler and turns the handler's answer
 * into an optional result, where nullopt means the caller should run the default handling. Route
 * tests the mouse and colour-request ranges first, then switches on the remaining kinds, and
 * finally sends everything else either to OnAppMessage or to OnControlRequest. Owner drawing is
 * passed on to the Control whose window owns the item.
 */
#include "wintk/Messages.h"

#include "wintk/Control.h"

namespace vespera::win32 {

namespace {

// The words are cast to short so that points left of or above the origin keep their sign: a low
// word of 0xFFFB gives x = -5, not 65531.
POINT PointOf(LPARAM lParam) {
  return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

std::optional<MouseAction> MouseActionOf(UINT message) {
  switch (message) {
    case WM_MOUSEMOVE: return MouseAction::Move;
    case WM_LBUTTONDOWN: return MouseAction::LeftDown;
    case WM_LBUTTONUP: return MouseAction::LeftUp;
    case WM_LBUTTONDBLCLK: return MouseAction::LeftDoubleClick;
    case WM_RBUTTONDOWN: return MouseAction::RightDown;
    case WM_RBUTTONUP: return MouseAction::RightUp;
    case WM_MBUTTONDOWN: return MouseAction::MiddleDown;
    case WM_MBUTTONUP: return MouseAction::MiddleUp;
    default: return std::nullopt;
  }
}

// A false answer means the default handling runs, while a true answer returns the given result;
// WM_ERASEBKGND, for example, passes 1 to mark the background as erased.
std::optional<LRESULT> Handled(bool handled, LRESULT result = 0) {
  if (!handled) return std::nullopt;
  return result;
}

// This relies on the WM_CTLCOLOR* messages being numbered consecutively, from WM_CTLCOLORMSGBOX to
// WM_CTLCOLORSTATIC.
bool IsColourRequest(UINT message) { return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC; }

// EM_GETSEL (0x00B0) to BM_SETIMAGE's neighbours (0x00FF): the control classes' own requests.
bool IsControlRequest(UINT message) { return message >= EM_GETSEL && message <= 0x00FF; }

}  // namespace

// For these messages the dialog procedure's return value itself carries the result.
bool MessageHandlers::DialogReturnsResultDirectly(UINT message) {
  switch (message) {
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_INITDIALOG:
    case WM_QUERYDRAGICON:
      return true;
    default:
      return IsColourRequest(message);
  }
}

// Returns false when the item's window is not one of our controls, or when that control draws
// nothing itself.
bool MessageHandlers::OnDrawItem(const DRAWITEMSTRUCT& item) {
  Control* control = Control::FromHandle(item.hwndItem);
  return control != nullptr && control->DrawItem(item);
}

std::optional<LRESULT> MessageHandlers::Route(UINT message, WPARAM wParam, LPARAM lParam) {
  if (const std::optional<MouseAction> action = MouseActionOf(message)) {
    return Handled(OnMouse({*action, PointOf(lParam), static_cast<UINT>(GET_KEYSTATE_WPARAM(wParam))}));
  }
  if (IsColourRequest(message)) {
    HBRUSH brush = OnColourRequest({reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), message});
    if (brush == nullptr) return std::nullopt;
    return reinterpret_cast<LRESULT>(brush);
  }
  switch (message) {
    case WM_CREATE: return Handled(OnCreate());
    case WM_DESTROY: return Handled(OnDestroy());
    case WM_PAINT: return Handled(OnPaint());
    case WM_ERASEBKGND: return Handled(OnEraseBackground(reinterpret_cast<HDC>(wParam)), 1);
    case WM_TIMER: return Handled(OnTimer(wParam));
    case WM_COMMAND:
      return Handled(OnCommand(HIWORD(wParam), LOWORD(wParam), reinterpret_cast<HWND>(lParam)));
    case WM_HSCROLL:
    case WM_VSCROLL:
      // The position is read as a signed 16-bit value.
      return Handled(OnScroll({message == WM_HSCROLL ? ScrollBarKind::Horizontal : ScrollBarKind::Vertical,
                               LOWORD(wParam), static_cast<short>(HIWORD(wParam)), reinterpret_cast<HWND>(lParam)}));
    case WM_MOUSEWHEEL:
      return Handled(OnMouseWheel({GET_WHEEL_DELTA_WPARAM(wParam), PointOf(lParam),
                                   static_cast<UINT>(GET_KEYSTATE_WPARAM(wParam))}));
    case WM_CAPTURECHANGED: return Handled(OnCaptureChanged(reinterpret_cast<HWND>(lParam)));
    case WM_KEYDOWN:
      // Bit 30 of lParam holds the key's previous state, so it is set for auto-repeated key-downs
      // while the key is held.
      return Handled(OnKeyDown({static_cast<UINT>(wParam), (lParam & (1 << 30)) != 0}));
    case WM_KEYUP: return Handled(OnKeyUp({static_cast<UINT>(wParam), false}));
    case WM_CHAR: return Handled(OnChar(static_cast<wchar_t>(wParam)));
    case WM_SETFOCUS: return Handled(OnSetFocus(reinterpret_cast<HWND>(wParam)));
    case WM_KILLFOCUS: return Handled(OnKillFocus(reinterpret_cast<HWND>(wParam)));
    case WM_SHOWWINDOW: return Handled(OnShowWindow(wParam != FALSE));
    case WM_ENABLE: return Handled(OnEnable(wParam != FALSE));
    case WM_DRAWITEM: return Handled(OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)), TRUE);
    // The NMHDR is taken from lParam without a null check, so WM_NOTIFY must carry a valid header.
    case WM_NOTIFY: return OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
    case WM_GETOBJECT: return OnGetObject(wParam, static_cast<LONG>(lParam));
    case WM_NCHITTEST: return OnHitTest(PointOf(lParam));
    case WM_QUERYDRAGICON: {
      HICON icon = OnQueryDragIcon();
      if (icon == nullptr) return std::nullopt;
      return reinterpret_cast<LRESULT>(icon);
    }
    default:
      // WM_USER and above includes registered messages; the control-request range lies below
      // WM_USER, so the two tests never overlap.
      if (message >= WM_USER) return OnAppMessage(message, wParam, lParam);
      if (IsControlRequest(message)) return OnControlRequest(message, wParam, lParam);
      return std::nullopt;
  }
}

}  // namespace vespera::win32

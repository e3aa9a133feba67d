#include "wintk/Control.h"

#include "platform/win32/WideText.h"
#include "wintk/CDialog.h"

#include <commctrl.h>

#include <utility>

namespace vespera::win32 {

namespace {

constexpr UINT_PTR kSubclassId = 0x56435452;  // one subclass id for every control of ours

}  // namespace

UINT PressMessage() {
  static const UINT message = RegisterWindowMessageW(L"VesperaControlPress");
  return message;
}

namespace {

// Asked of a window, our subclass procedure answers with its control object; every other
// window answers 0.
UINT ObjectQuery() {
  static const UINT message = RegisterWindowMessageW(L"VesperaControlObject");
  return message;
}

}  // namespace

Control::Control() : accessible_(*this) {}

Control::~Control() {
  accessible_.Disconnect();
  if (window_ == nullptr) return;
  HWND window = window_;
  Detach();  // no message of the destruction reaches the half-destroyed object
  DestroyWindow(window);
}

// Only windows of this thread are asked: the object is no use on another thread, and a
// hung thread must not hang the asker.
Control* Control::FromHandle(HWND window) {
  if (window == nullptr || GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId()) return nullptr;
  return reinterpret_cast<Control*>(SendMessageW(window, ObjectQuery(), 0, 0));
}

bool Control::CreateControlWindow(const wchar_t* className, DWORD style, HWND parent, const RECT& rectangle) {
  window_ = CreateWindowExW(0, className, L"", style, rectangle.left, rectangle.top, rectangle.right - rectangle.left,
                            rectangle.bottom - rectangle.top, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (window_ == nullptr) return false;
  SetWindowSubclass(window_, &Control::SubclassProcedure, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
  return true;
}

void Control::Detach() {
  RemoveWindowSubclass(window_, &Control::SubclassProcedure, kSubclassId);
  window_ = nullptr;
}

void Control::SetAccessibleName(std::u16string_view name) {
  if (accessibleName_ == name) return;
  accessibleName_ = name;
  if (window_ != nullptr) AccessibleAnswer::NotifyNameChange(window_);
}

// The cues first: asking for the focus is a trip to the window server under Wine.
bool Control::ShowsFocus() const {
  if (window_ == nullptr) return false;
  const CDialog* dialog = CDialog::ContainingDialog(window_);
  return dialog != nullptr && dialog->KeyboardCues() && GetFocus() == window_;
}

MSG Control::CurrentMessage() const { return current_; }

void Control::PostPress() {
  if (window_ != nullptr) PostMessageW(window_, PressMessage(), 0, 0);
}

bool Control::OnSetFocus(HWND) {
  InvalidateRect(window_, nullptr, FALSE);
  AccessibleAnswer::NotifyFocus(window_);
  return false;
}

bool Control::OnKillFocus(HWND) {
  InvalidateRect(window_, nullptr, FALSE);
  return false;
}

std::optional<LRESULT> Control::OnGetObject(WPARAM flags, LONG objectId) {
  const LRESULT answer = accessible_.Answer(window_, flags, objectId);
  if (answer == 0) return std::nullopt;
  return answer;
}

std::optional<LRESULT> Control::OnAppMessage(UINT message, WPARAM, LPARAM) {
  if (message != PressMessage()) return std::nullopt;
  if (IsWindowEnabled(window_)) Press();
  return 0;
}

long Control::CommonState() const {
  long state = STATE_SYSTEM_FOCUSABLE;
  if (window_ == nullptr) return STATE_SYSTEM_UNAVAILABLE;
  if (GetFocus() == window_) state |= STATE_SYSTEM_FOCUSED;
  if (!IsWindowEnabled(window_)) state |= STATE_SYSTEM_UNAVAILABLE;
  if (!IsWindowVisible(window_)) state |= STATE_SYSTEM_INVISIBLE;
  return state;
}

AccessibleDescription Control::Describe() const {
  return {Wide(accessibleName_), ROLE_SYSTEM_CLIENT, CommonState(), L""};
}

LRESULT CALLBACK Control::SubclassProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                            DWORD_PTR self) {
  auto* control = reinterpret_cast<Control*>(self);
  if (message == ObjectQuery()) return static_cast<LRESULT>(self);
  if (message == WM_NCDESTROY) {
    control->accessible_.Disconnect();
    control->Detach();
    return DefSubclassProc(window, message, wParam, lParam);
  }
  const MSG outer = std::exchange(control->current_, MSG{window, message, wParam, lParam, 0, {0, 0}});
  std::optional<LRESULT> result;
  try {
    result = control->Route(message, wParam, lParam);
  } catch (...) {
    result.reset();
  }
  // A handler may have destroyed the window, and with it the link to the object.
  if (Control::FromHandle(window) == control) control->current_ = outer;
  if (result) return *result;
  return DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace vespera::win32

/*
 * Ties each window of a registered class to its BaseWindow object through GWLP_USERDATA and
 * forwards messages to Route, falling back to DefWindowProcW.
 */
#include "wintk/BaseWindow.h"

namespace vespera::win32 {

BaseWindow::~BaseWindow() {
  // Unlinking here comes before the window_ member destroys the window, so those destruction
  // messages go to DefWindowProcW.
  if (window_) SetWindowLongPtrW(window_.get(), GWLP_USERDATA, 0);
}

BaseWindow* BaseWindow::FromHandle(HWND window) {
  // Our procedure is how a window is known to be ours: user data of other windows means
  // something else.
  if (window == nullptr || GetWindowLongPtrW(window, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(&Procedure)) {
    return nullptr;
  }
  return reinterpret_cast<BaseWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

bool BaseWindow::Create(const wchar_t* className, const WindowShape& shape) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &BaseWindow::Procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = className;
  // The class has no cursor, brush or icon.
  RegisterClassExW(&windowClass);  // fails harmlessly when already registered
  CreateWindowExW(0, className, shape.title, shape.style, shape.x, shape.y, shape.width, shape.height, nullptr,
                  nullptr, windowClass.hInstance, this);
  // window_ is set during WM_NCCREATE inside CreateWindowExW; it stays empty if creation fails.
  return static_cast<bool>(window_);
}

LRESULT CALLBACK BaseWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<BaseWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_.reset(window);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<BaseWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Messages before WM_NCCREATE and after unlinking have no object.
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  std::optional<LRESULT> result;
  try {
    result = self->Route(message, wParam, lParam);
  } catch (...) {
    // An exception counts as unhandled, so the default procedure answers.
    result.reset();
  }
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    // The handle is released, not reset: the window is already being destroyed, and a second
    // DestroyWindow must not follow.
    self->window_.release();
  }
  return result ? *result : DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace vespera::win32

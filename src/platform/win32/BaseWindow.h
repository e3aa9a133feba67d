#pragma once
// One window procedure per window class: the object is stored in GWLP_USERDATA at
// WM_NCCREATE and every later message goes to Derived::HandleMessage, which returns
// std::nullopt for what it leaves to the default procedure. Exceptions never cross the
// procedure. The window is destroyed with the object.
//
//   class CMyWnd : public BaseWindow<CMyWnd> {
//     std::optional<LRESULT> HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
//   };

#include "platform/win32/UniqueHandle.h"

#include <optional>

namespace vespera::win32 {

struct WindowShape {
  const wchar_t* title = L"";
  DWORD style = WS_POPUP;
  int x = 0;
  int y = 0;
  int width = 1;
  int height = 1;
};

template <typename Derived>
class BaseWindow {
 public:
  HWND Handle() const { return window_.get(); }

 protected:
  BaseWindow() = default;
  ~BaseWindow() = default;
  BaseWindow(const BaseWindow&) = delete;
  BaseWindow& operator=(const BaseWindow&) = delete;

  // Registers the class (once; no style, cursor, brush or icon) and creates the window.
  bool Create(const wchar_t* className, const WindowShape& shape) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &BaseWindow::Procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = className;
    RegisterClassExW(&windowClass);  // fails harmlessly when already registered
    CreateWindowExW(0, className, shape.title, shape.style, shape.x, shape.y, shape.width, shape.height,
                    nullptr, nullptr, windowClass.hInstance, this);
    return static_cast<bool>(window_);
  }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      auto* self = static_cast<BaseWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
      self->window_.reset(window);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<BaseWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self != nullptr) {
      std::optional<LRESULT> result;
      try {
        result = static_cast<Derived*>(self)->HandleMessage(message, wParam, lParam);
      } catch (...) {
        result.reset();
      }
      if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->window_.release();
      }
      if (result) return *result;
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }

  UniqueWindow window_;
};

// A named mutex that keeps one copy of a program running. The second copy sees
// AlreadyExisted() and ends without a window.
class SingleInstance {
 public:
  explicit SingleInstance(const wchar_t* name)
      : mutex_(CreateMutexW(nullptr, FALSE, name)), existed_(GetLastError() == ERROR_ALREADY_EXISTS) {}
  bool AlreadyExisted() const { return existed_; }

 private:
  UniqueKernelHandle mutex_;
  bool existed_;
};

}  // namespace vespera::win32

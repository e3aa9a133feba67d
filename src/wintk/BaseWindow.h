#pragma once
// A window of our own class: one window procedure stores the object in GWLP_USERDATA at
// WM_NCCREATE and unpacks every later message into the object's typed handlers; what they
// leave goes to the default procedure. Exceptions never cross the procedure. The window is
// destroyed with the object, and the object is unlinked first, so no message of that
// destruction reaches an object half taken apart.

#include "wintk/Handles.h"
#include "wintk/Messages.h"

namespace vespera::win32 {

struct WindowShape {
  const wchar_t* title = L"";
  DWORD style = WS_POPUP;
  int x = 0;
  int y = 0;
  int width = 1;
  int height = 1;
};

class BaseWindow : public MessageHandlers {
 public:
  HWND Handle() const { return window_.get(); }
  // The object of ours whose window this is; nullptr for any other window.
  static BaseWindow* FromHandle(HWND window);

 protected:
  BaseWindow() = default;
  ~BaseWindow() override;
  BaseWindow(const BaseWindow&) = delete;
  BaseWindow& operator=(const BaseWindow&) = delete;

  // Registers the class (once; no style, cursor, brush or icon) and creates the window.
  bool Create(const wchar_t* className, const WindowShape& shape);

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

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

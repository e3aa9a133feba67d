/*
 * Gives each MessageWindow a hidden message-only window whose procedure passes every message to
 * the owner's handler. The class is registered once per process. The Impl pointer goes through
 * CreateWindowExW to WM_NCCREATE, where it is stored in the window's user data, and each later
 * message reads it back from there. Free functions post or send messages to any window and
 * dispatch one pending message of the calling thread.
 */
#include "platform/MessageWindow.h"

#include "wintk/Handles.h"

#include <mutex>

namespace vespera {

namespace {

constexpr wchar_t kClassName[] = L"VesperaMessageWindow";

LRESULT CALLBACK MessageWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

void RegisterMessageWindowClass() {
  // call_once registers the class only once, even when windows are made on several threads.
  static std::once_flag registered;
  std::call_once(registered, [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = MessageWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kClassName;
    RegisterClassExW(&windowClass);
  });
}

}  // namespace

struct MessageWindow::Impl {
  Handler handler;
  win32::UniqueWindow window;
};

namespace {

LRESULT CALLBACK MessageWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  // Messages that arrive before WM_NCCREATE, or after the destructor clears the user data, find
  // null here and go to the default procedure.
  auto* impl = reinterpret_cast<MessageWindow::Impl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (impl != nullptr && impl->handler) {
    bool handled = false;
    try {
      handled = impl->handler(WindowMessage{message, wParam, lParam});
    } catch (...) {
      handled = false;  // exceptions never cross the window procedure
    }
    // A handled message always answers 0; the handler cannot choose another result.
    if (handled) return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

MessageWindow::MessageWindow(Handler handler) : impl_(std::make_unique<Impl>()) {
  impl_->handler = std::move(handler);
  RegisterMessageWindowClass();
  // Message-only: what other programs broadcast never lands in this thread's queue.
  impl_->window.reset(CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      GetModuleHandleW(nullptr), impl_.get()));
}

MessageWindow::~MessageWindow() {
  // The user data is cleared first, so the messages of the window's destruction go to the default
  // procedure instead of the handler.
  if (impl_->window) SetWindowLongPtrW(impl_->window.get(), GWLP_USERDATA, 0);
}

WindowHandle MessageWindow::Handle() const { return impl_->window.get(); }

bool PostWindowMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                       std::intptr_t lParam) {
  return PostMessageW(static_cast<HWND>(window), message, wParam, lParam) != FALSE;
}

std::intptr_t SendWindowMessage(WindowHandle window, std::uint32_t message,
                                std::uintptr_t wParam, std::intptr_t lParam) {
  return SendMessageW(static_cast<HWND>(window), message, wParam, lParam);
}

bool DispatchOnePendingMessage() {
  MSG message;
  if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) return false;
  // A WM_QUIT taken from the queue is posted again, so the thread's main loop still sees it and
  // ends; the caller is told that nothing was dispatched.
  if (message.message == WM_QUIT) {
    PostQuitMessage(static_cast<int>(message.wParam));
    return false;
  }
  TranslateMessage(&message);
  DispatchMessageW(&message);
  return true;
}

}  // namespace vespera

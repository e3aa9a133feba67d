#pragma once
// Window messages for the portable core: a hidden window whose messages reach a handler on
// the thread that created it, and posting, sending and dispatching. In the Windows build
// these are real windows and the thread's own message queue; on the host, a queue per
// thread that the thread pumps with DispatchOnePendingMessage.

#include <cstdint>
#include <functional>
#include <memory>

namespace vespera {

using WindowHandle = void*;  // an HWND in the Windows build

struct WindowMessage {
  std::uint32_t message;
  std::uintptr_t wParam;
  std::intptr_t lParam;
};

// A 1 by 1 popup at (1, 1), never shown, of a class registered without style, cursor,
// brush or icon. The handler returns true when it handled the message; unhandled
// messages go to the default procedure.
class MessageWindow {
 public:
  using Handler = std::function<bool(const WindowMessage& message)>;

  explicit MessageWindow(Handler handler);
  ~MessageWindow();
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;

  WindowHandle Handle() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Queues the message for the window's thread; false when there is no such window.
bool PostWindowMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                       std::intptr_t lParam);

// Calls the window's handler at once on its own thread and returns when it has run: on the
// calling thread directly, from another thread when the window's thread next takes a
// message. Returns 0 when there is no such window.
std::intptr_t SendWindowMessage(WindowHandle window, std::uint32_t message,
                                std::uintptr_t wParam, std::intptr_t lParam);

// Takes at most one pending message of the calling thread off its queue, translates and
// dispatches it. False when none was pending. A quit message stays in the queue.
bool DispatchOnePendingMessage();

}  // namespace vespera

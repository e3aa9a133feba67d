/*
 * Emulates window messages within one process. Each MessageWindow registers its handler and its
 * creating thread under a made-up handle in a process-wide registry, which also keeps a sent queue
 * and a posted queue for each thread. Posting appends to the posted queue of the window's thread.
 * Sending from that thread calls the handler directly; sending from another thread queues the
 * message with a promise and blocks until the owning thread's DispatchOnePendingMessage runs it
 * and sets the result. The registry's mutex guards only the maps and is released before any
 * handler runs.
 */
#include "platform/MessageWindow.h"

#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <thread>

namespace vespera {

struct MessageWindow::Impl {
  Handler handler;
  WindowHandle handle = nullptr;
  std::thread::id thread;
};

namespace {

struct QueuedMessage {
  WindowHandle window;
  WindowMessage message;
  // Points at a promise on the sending thread's stack, which stays alive because the sender blocks
  // in get until the promise is set.
  std::promise<std::intptr_t>* result = nullptr;  // set for a message sent from another thread
};

struct ThreadQueue {
  std::deque<QueuedMessage> sent;  // taken before posted ones, as on Windows
  std::deque<QueuedMessage> posted;
};

// Every window and message queue of the process.
class WindowRegistry {
 public:
  static WindowRegistry& Instance() {
    static WindowRegistry registry;
    return registry;
  }

  WindowHandle Add(MessageWindow::Impl* window) {
    std::lock_guard lock(mutex_);
    // Handles start at 0x10004 and step by 4, so none of them is null.
    nextHandle_ += 4;
    const auto handle = reinterpret_cast<WindowHandle>(nextHandle_);
    windows_[handle] = window;
    return handle;
  }

  void Remove(WindowHandle handle) {
    std::lock_guard lock(mutex_);
    windows_.erase(handle);
  }

  MessageWindow::Impl* Find(WindowHandle handle) {
    std::lock_guard lock(mutex_);
    const auto found = windows_.find(handle);
    return found == windows_.end() ? nullptr : found->second;
  }

  bool Post(WindowHandle handle, const WindowMessage& message) {
    std::lock_guard lock(mutex_);
    const auto found = windows_.find(handle);
    if (found == windows_.end()) return false;
    queues_[found->second->thread].posted.push_back({handle, message});
    return true;
  }

  bool QueueSent(WindowHandle handle, const WindowMessage& message,
                 std::promise<std::intptr_t>& result) {
    std::lock_guard lock(mutex_);
    const auto found = windows_.find(handle);
    if (found == windows_.end()) return false;
    queues_[found->second->thread].sent.push_back({handle, message, &result});
    return true;
  }

  bool TakeNext(QueuedMessage& next) {
    std::lock_guard lock(mutex_);
    // operator[] creates the calling thread's queue on that thread's first call.
    ThreadQueue& queue = queues_[std::this_thread::get_id()];
    for (auto* messages : {&queue.sent, &queue.posted}) {
      if (!messages->empty()) {
        next = messages->front();
        messages->pop_front();
        return true;
      }
    }
    return false;
  }

 private:
  std::mutex mutex_;
  std::map<WindowHandle, MessageWindow::Impl*> windows_;
  std::map<std::thread::id, ThreadQueue> queues_;
  std::uintptr_t nextHandle_ = 0x10000;
};

// The result is 0 whether or not the handler handled the message; a window that is gone by
// dispatch time also gives 0.
std::intptr_t Deliver(MessageWindow::Impl* window, const WindowMessage& message) {
  if (window == nullptr || !window->handler) return 0;
  try {
    window->handler(message);
  } catch (...) {
    // exceptions never cross the window procedure
  }
  return 0;
}

}  // namespace

MessageWindow::MessageWindow(Handler handler) : impl_(std::make_unique<Impl>()) {
  impl_->handler = std::move(handler);
  impl_->thread = std::this_thread::get_id();
  impl_->handle = WindowRegistry::Instance().Add(impl_.get());
}

MessageWindow::~MessageWindow() { WindowRegistry::Instance().Remove(impl_->handle); }

WindowHandle MessageWindow::Handle() const { return impl_->handle; }

bool PostWindowMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                       std::intptr_t lParam) {
  return WindowRegistry::Instance().Post(window, {message, wParam, lParam});
}

std::intptr_t SendWindowMessage(WindowHandle window, std::uint32_t message,
                                std::uintptr_t wParam, std::intptr_t lParam) {
  auto& registry = WindowRegistry::Instance();
  MessageWindow::Impl* target = registry.Find(window);
  if (target == nullptr) return 0;
  if (target->thread == std::this_thread::get_id()) {
    return Deliver(target, {message, wParam, lParam});
  }
  std::promise<std::intptr_t> result;
  auto done = result.get_future();
  // The window may have gone between Find and this point, hence the second check.
  if (!registry.QueueSent(window, {message, wParam, lParam}, result)) return 0;
  return done.get();
}

bool DispatchOnePendingMessage() {
  auto& registry = WindowRegistry::Instance();
  QueuedMessage next{};
  if (!registry.TakeNext(next)) return false;
  const std::intptr_t result = Deliver(registry.Find(next.window), next.message);
  // The sender is released even when its window was destroyed after the message was queued, since
  // Deliver then gives 0.
  if (next.result != nullptr) next.result->set_value(result);
  return true;
}

}  // namespace vespera

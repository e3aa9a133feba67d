/*
 * A manual-reset event built from a mutex, a condition variable and a flag: Set raises the flag
 * and wakes every waiter, Reset only lowers it, and WaitFor waits for the flag with a timeout.
 */
#include "platform/ManualResetEvent.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace vespera {

struct ManualResetEvent::Impl {
  std::mutex mutex;
  std::condition_variable changed;
  bool signalled = false;
};

ManualResetEvent::ManualResetEvent() : impl_(std::make_unique<Impl>()) {}
ManualResetEvent::~ManualResetEvent() = default;

void ManualResetEvent::Set() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->signalled = true;
  }
  impl_->changed.notify_all();
}

void ManualResetEvent::Reset() {
  std::lock_guard lock(impl_->mutex);
  impl_->signalled = false;
}

bool ManualResetEvent::WaitFor(std::uint32_t milliseconds) {
  std::unique_lock lock(impl_->mutex);
  // The predicate absorbs spurious wake-ups; after a timeout, the result is the flag's value at
  // that moment.
  return impl_->changed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                 [this] { return impl_->signalled; });
}

}  // namespace vespera

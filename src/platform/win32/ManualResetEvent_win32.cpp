/*
 * A manual-reset event kept in a Win32 event object. It is created unsignalled, and once Set it
 * stays signalled until Reset, releasing every waiter meanwhile.
 */
#include "platform/ManualResetEvent.h"

#include "wintk/Handles.h"

namespace vespera {

struct ManualResetEvent::Impl {
  win32::UniqueKernelHandle event{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
};

ManualResetEvent::ManualResetEvent() : impl_(std::make_unique<Impl>()) {}
ManualResetEvent::~ManualResetEvent() = default;

void ManualResetEvent::Set() { SetEvent(impl_->event.get()); }
void ManualResetEvent::Reset() { ResetEvent(impl_->event.get()); }

bool ManualResetEvent::WaitFor(std::uint32_t milliseconds) {
  // A timeout or a failed wait answers false.
  return WaitForSingleObject(impl_->event.get(), milliseconds) == WAIT_OBJECT_0;
}

}  // namespace vespera

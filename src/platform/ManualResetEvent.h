#pragma once
// A manual-reset event, created non-signalled: an event object on Windows, a condition
// variable on the host.

#include <cstdint>
#include <memory>

namespace vespera {

class ManualResetEvent {
 public:
  ManualResetEvent();
  ~ManualResetEvent();
  ManualResetEvent(const ManualResetEvent&) = delete;
  ManualResetEvent& operator=(const ManualResetEvent&) = delete;

  void Set();
  void Reset();
  // True when the event was or became signalled within the time.
  bool WaitFor(std::uint32_t milliseconds);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace vespera

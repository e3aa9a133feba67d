/*
 * Runs a virtual mouse: Write hands each accepted request to the device model and queues its
 * replies, bending them by the configured faults. A delivery thread, started in the constructor,
 * takes reports from a queue ordered by due time and then by sequence, logs them and passes them
 * to the input listener. Plugging, unplugging and mode changes bump a connection counter, so
 * reports queued before the change are dropped, and tell the plug listener about the removal and
 * the arrival. mutex_ guards the model, faults, queue and log, while each listener runs under its
 * own mutex and never under mutex_.
 */
#include "vmouse/VirtualMouse.h"

#include "device/DeviceIdentity.h"
#include "vmouse/model/ReportBytes.h"

#include <algorithm>

namespace vespera::vmouse {

namespace {

using Clock = std::chrono::steady_clock;

// The delivery thread sleeps until shortly before a report is due and spins the rest, so
// the latency holds to a few microseconds. Windows (and Wine) end a timed wait on a
// millisecond tick at best, often a tick or two late, so there the thread spins for the
// last two milliseconds.
#ifdef _WIN32
constexpr auto kSpinWindow = std::chrono::microseconds(2000);
#else
// Outside Windows, timed waits are taken to end close enough to their deadline that 300
// microseconds of spinning suffices.
constexpr auto kSpinWindow = std::chrono::microseconds(300);
#endif

constexpr std::uint16_t kVendorUsage = 0x0001;

Report NoticeFlood() {
  // The same report for every flooded notice, with byte 7 set to 1 on top of what EventNotice
  // gives.
  Report notice = EventNotice(kEventMaskIndex);
  notice[7] = 1;
  return notice;
}

}  // namespace

VirtualMouse::VirtualMouse(std::chrono::microseconds latency, std::uint16_t normalId,
                           std::uint16_t updateId)
    : latency_(latency), normalId_(normalId), updateId_(updateId) {
  // deliveryThread_ is the last member, so everything the loop uses is already initialised when it
  // starts.
  deliveryThread_ = std::thread([this] { DeliveryLoop(); });
}

VirtualMouse::~VirtualMouse() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock so that a TakeDue about to wait cannot miss it.
    stopping_ = true;
  }
  changed_.notify_all();
  // Reports still queued are never delivered.
  deliveryThread_.join();
}

void VirtualMouse::SetInputListener(InputListener listener) {
  // Taking the lock waits for any running listener to finish, which gives the header's promise.
  std::lock_guard lock(inputListenerMutex_);
  inputListener_ = std::move(listener);
}

void VirtualMouse::SetPlugListener(PlugListener listener) {
  std::lock_guard lock(plugListenerMutex_);
  plugListener_ = std::move(listener);
}

void VirtualMouse::SetLatency(std::chrono::microseconds latency) {
  std::lock_guard lock(mutex_);
  latency_ = latency;
}

void VirtualMouse::SetFaults(const Faults& faults) {
  std::lock_guard lock(mutex_);
  faults_ = faults;
}

Faults VirtualMouse::CurrentFaults() const {
  std::lock_guard lock(mutex_);
  return faults_;
}

MouseInterface VirtualMouse::CurrentInterfaceLocked() const {
  // The id and product switch with update mode; ChangeConnection reports this as a removal
  // followed by an arrival.
  if (model_.InUpdateMode()) return {updateId_, kUpdateProductId, kVendorUsage, kVendorUsagePage};
  return {normalId_, kNormalProductId, kVendorUsage, kVendorUsagePage};
}

std::vector<MouseInterface> VirtualMouse::PresentInterfaces() const {
  std::lock_guard lock(mutex_);
  if (!plugged_) return {};
  return {CurrentInterfaceLocked()};
}

bool VirtualMouse::Write(std::uint16_t interfaceId, const Report& report) {
  // A mouse answers its latency after the request came, however long the model takes over it.
  const auto received = Clock::now();
  bool unplugNow = false;
  {
    std::lock_guard lock(mutex_);
    if (!plugged_ || interfaceId != CurrentInterfaceLocked().id) return false;
    // The unplug countdown is checked before refuseWrites: with 2, two writes are accepted (2,
    // then 1, then 0) and the third unplugs the mouse, returns false and is not logged; -1 turns
    // it off.
    if (faults_.unplugAfterCommands == 0) {
      faults_.unplugAfterCommands = -1;
      unplugNow = true;
    } else if (faults_.refuseWrites) {
      return false;
    } else {
      if (faults_.unplugAfterCommands > 0) --faults_.unplugAfterCommands;
      log_.push_back({LoggedReport::Direction::Received, interfaceId, report});
      for (const Report& reply : model_.HandleRequest(report)) ScheduleReplyLocked(report, reply, received);
    }
  }
  // Called after the lock is released because ChangeConnection takes mutex_ itself and calls the
  // plug listener.
  if (unplugNow) Unplug();
  return !unplugNow;
}

void VirtualMouse::ScheduleReplyLocked(const Report& request, Report reply, Clock::time_point received) {
  // A reply is recognised by its first four bytes equalling the request's; anything else, such as
  // a notice, goes out at the normal latency and is never faulted.
  const bool isReply = std::equal(reply.begin(), reply.begin() + 4, request.begin());
  if (!isReply) {
    ScheduleLocked(reply, latency_, received);
    return;
  }
  // Faults strike in order: a drop ends it; then at most one of wrong key or garbage; then,
  // independently, lateness.
  if (faults_.dropReplies > 0) {
    --faults_.dropReplies;
    return;
  }
  if (faults_.wrongKeyReplies > 0) {
    --faults_.wrongKeyReplies;
    ++reply[2];
  } else if (faults_.garbageReplies > 0) {
    --faults_.garbageReplies;
    for (auto& byte : reply) {
      // The seed lives in the object, so successive garbage replies differ, yet every run produces
      // the same sequence.
      garbageSeed_ = garbageSeed_ * 1103515245u + 12345u;
      byte = static_cast<std::uint8_t>(garbageSeed_ >> 16);
    }
    reply[0] = static_cast<std::uint8_t>(request[0] ^ 0x80);  // never the pending key
  }
  if (faults_.lateReplies > 0) {
    --faults_.lateReplies;
    ScheduleLocked(reply, faults_.lateDelay, received);
    return;
  }
  ScheduleLocked(reply, latency_, received);
}

void VirtualMouse::ScheduleLocked(const Report& report, Clock::duration delay,
                                  std::optional<Clock::time_point> from) {
  // sequence_ breaks ties, so reports due at the same moment leave in the order they were
  // scheduled; the connection and interface id are fixed here, at scheduling time.
  scheduled_.push({from.value_or(Clock::now()) + delay, sequence_++, connection_, CurrentInterfaceLocked().id,
                   report});
  // Wakes the delivery thread, which may be sleeping until a later report is due.
  changed_.notify_all();
}

void VirtualMouse::ChangeConnection(std::optional<bool> pluggedChange,
                                    std::optional<bool> updateModeChange) {
  MouseInterface gone{};
  MouseInterface arrived{};
  bool hadInterface = false;
  bool hasInterface = false;
  {
    std::lock_guard lock(mutex_);
    // A change that is not given keeps the current value.
    const bool plugged = pluggedChange.value_or(plugged_);
    const bool updateMode = updateModeChange.value_or(model_.InUpdateMode());
    hadInterface = plugged_;
    gone = CurrentInterfaceLocked();
    // The model is powered off only on an actual unplug, not when the mouse is already unplugged.
    if (plugged_ && !plugged) model_.PowerOff();
    // Any real change bumps connection_, which makes TakeDue drop every report queued before it.
    if (plugged_ != plugged || model_.InUpdateMode() != updateMode) ++connection_;
    plugged_ = plugged;
    model_.SetUpdateMode(updateMode);
    hasInterface = plugged_;
    arrived = CurrentInterfaceLocked();
  }
  // Nothing is reported when the visible interface did not change, for example on Plug while
  // already plugged.
  const bool same = hadInterface == hasInterface && gone.id == arrived.id &&
                    gone.productId == arrived.productId;
  if (same) return;
  std::lock_guard lock(plugListenerMutex_);
  if (!plugListener_) return;
  // The removal is always reported before the arrival, and mutex_ is not held while the listener
  // runs.
  if (hadInterface) plugListener_(gone, false);
  if (hasInterface) plugListener_(arrived, true);
}

void VirtualMouse::Plug() { ChangeConnection(true, std::nullopt); }
void VirtualMouse::Unplug() { ChangeConnection(false, false); }  // it powers up in normal mode
void VirtualMouse::EnterUpdateMode() { ChangeConnection(std::nullopt, true); }
void VirtualMouse::LeaveUpdateMode() { ChangeConnection(std::nullopt, false); }

bool VirtualMouse::IsPlugged() const {
  std::lock_guard lock(mutex_);
  return plugged_;
}

void VirtualMouse::PressProfileButton() {
  std::lock_guard lock(mutex_);
  if (!plugged_) return;
  // Button presses on an unplugged mouse are ignored; notices are due one latency from now.
  for (const Report& notice : model_.PressProfileButton()) ScheduleLocked(notice, latency_);
}

void VirtualMouse::PressCpiButton() {
  std::lock_guard lock(mutex_);
  if (!plugged_) return;
  for (const Report& notice : model_.PressCpiButton()) ScheduleLocked(notice, latency_);
}

void VirtualMouse::FloodNotices(int count) {
  std::lock_guard lock(mutex_);
  if (!plugged_) return;
  // Zero delay makes every notice due at once; they leave in sequence order.
  for (int i = 0; i < count; ++i) ScheduleLocked(NoticeFlood(), Clock::duration::zero());
}

std::vector<LoggedReport> VirtualMouse::Log() const {
  std::lock_guard lock(mutex_);
  return log_;
}

void VirtualMouse::ClearLog() {
  std::lock_guard lock(mutex_);
  log_.clear();
}

void VirtualMouse::WaitUntilIdle() const {
  std::unique_lock lock(mutex_);
  // delivering_ counts reports taken but whose listener has not yet returned, so idle also waits
  // for the listener; stopping ends the wait too.
  changed_.wait(lock, [this] { return (scheduled_.empty() && delivering_ == 0) || stopping_; });
}

MouseState VirtualMouse::State() const {
  std::lock_guard lock(mutex_);
  return model_.State();
}

bool VirtualMouse::TakeDue(Scheduled& next) {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (stopping_) return false;
    if (scheduled_.empty()) {
      // No timeout here; ScheduleLocked and the destructor notify.
      changed_.wait(lock);
      continue;
    }
    const auto due = scheduled_.top().due;
    const auto now = Clock::now();
    // With the 2000 microsecond window and a report due in 5 ms, the thread sleeps about 3 ms and
    // spins the rest.
    if (now + kSpinWindow < due) {
      changed_.wait_until(lock, due - kSpinWindow);
      continue;
    }
    if (now < due) {  // spin, looking again in case an earlier report was queued
      lock.unlock();
      std::this_thread::yield();
      lock.lock();
      continue;
    }
    next = scheduled_.top();
    scheduled_.pop();
    if (next.connection != connection_) {  // the cable was pulled since it was sent
      // Wakes WaitUntilIdle, since dropping this report may have emptied the queue.
      changed_.notify_all();
      continue;
    }
    // Logged as sent when it is taken, before the listener sees it.
    log_.push_back({LoggedReport::Direction::Sent, next.interfaceId, next.report});
    ++delivering_;
    return true;
  }
}

void VirtualMouse::DeliveryLoop() {
  Scheduled next{};
  while (TakeDue(next)) {
    {
      // The listener runs under its own mutex rather than mutex_, so it can call Write, which
      // takes mutex_, without deadlocking.
      std::lock_guard listenerLock(inputListenerMutex_);
      if (inputListener_) inputListener_(next.interfaceId, next.report);
    }
    {
      std::lock_guard lock(mutex_);
      --delivering_;
    }
    // Lets WaitUntilIdle check again now that delivering_ has dropped.
    changed_.notify_all();
  }
}

}  // namespace vespera::vmouse

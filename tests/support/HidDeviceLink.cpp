/*
 * Lets the driver tests run through HidDevice.dll. Api gives the driver five static functions; the
 * first four record the call on the current link and then call the DLL's function, and Write calls
 * the DLL's function without recording. The static functions have no object, so they reach the
 * live link through `current`. The constructor attaches the test's mouse to one server shared by
 * the whole process and waits for a sync. The destructor releases both instances, detaches the
 * mouse, and syncs while dispatching messages so the DLL's notices reach their windows.
 */
#include "support/HidDeviceLink.h"

#include "HidDevice.h"
#include "platform/MessageWindow.h"
#include "vmouse/HidCallText.h"
#include "vmouse/server/MouseServer.h"

#include <windows.h>

#include <atomic>

namespace vespera::test {

namespace {

constexpr auto kSettleTimeout = std::chrono::seconds(5);

// Atomic so the static calls can read it without taking the link's mutex.
std::atomic<HidDeviceLink*> current{nullptr};

// Only these two instances index the two-element arrays; any other value is neither stored nor
// injected.
bool ValidInstance(int instance) { return instance == kNormalInstance || instance == kUpdateInstance; }

// Started at first use, before the DLL's first call, and told to the DLL through the
// environment; it lives until the test program ends.
vmouse::MouseServer& Server() {
  // Built once, on first use; the environment variable must be set before the DLL's first call,
  // because the DLL picks its server once per process. The server is never deleted.
  static vmouse::MouseServer* server = [] {
    auto* started = new vmouse::MouseServer(0);
    const std::string address = "127.0.0.1:" + std::to_string(started->Port());
    SetEnvironmentVariableA("VESPERA_VMOUSE", address.c_str());
    return started;
  }();
  return *server;
}

void DispatchPending() {
  while (DispatchOnePendingMessage()) {
  }
}

}  // namespace

HidDeviceLink::HidDeviceLink(vmouse::VirtualMouse& mouse) {
  current.store(this);
  Server().Attach(mouse);
  Server().Sync(kSettleTimeout);  // the DLL knows the new mouse before the test registers
}

HidDeviceLink::~HidDeviceLink() {
  HidRelease(kNormalInstance);
  HidRelease(kUpdateInstance);
  Server().Detach();
  // Syncs while dispatching, so removal notices reach their windows before the test's objects are
  // destroyed.
  Server().Sync(kSettleTimeout, DispatchPending);
  HidDeviceLink* self = this;
  // Clears current only if it still points here, so a newer link is not cleared.
  current.compare_exchange_strong(self, nullptr);
}

const HidApi& HidDeviceLink::Api() {
  static const HidApi api{&HidDeviceLink::Register, &HidDeviceLink::Release, &HidDeviceLink::SetFilter,
                          &HidDeviceLink::SetCallback, &HidDeviceLink::Write};
  return api;
}

void HidDeviceLink::Settle() { Server().Sync(kSettleTimeout, DispatchPending); }

void HidDeviceLink::SetRegisterResult(int result) {
  std::lock_guard lock(mutex_);
  registerResult_ = result;
}

std::vector<std::string> HidDeviceLink::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

void HidDeviceLink::Record(std::string call) {
  std::lock_guard lock(mutex_);
  calls_.push_back(std::move(call));
}

void HidDeviceLink::InjectInput(int instance, std::uint32_t identifier, const std::uint8_t* bytes,
                                std::uint32_t length) {
  if (!ValidInstance(instance)) return;
  HidInputCallback callback = nullptr;
  {
    std::lock_guard lock(mutex_);
    // The callback is copied under the lock and called after it is released, because a callback
    // that calls back into the link would otherwise block on mutex_.
    callback = callbacks_[instance];
  }
  if (callback != nullptr) callback(identifier, bytes, length);
}

void HidDeviceLink::InjectNotify(int instance, const HidArrivalRecord& record) {
  if (!ValidInstance(instance)) return;
  WindowHandle window = nullptr;
  std::uint32_t message = 0;
  {
    std::lock_guard lock(mutex_);
    window = windows_[instance];
    message = messages_[instance];
  }
  HidArrivalRecord copy = record;
  if (window != nullptr) SendWindowMessage(window, message, 1, reinterpret_cast<std::intptr_t>(&copy));
}

// --- the five calls: recorded, then the DLL's ---

int HidDeviceLink::Register(WindowHandle window, std::uint32_t message, int instance) {
  HidDeviceLink* self = current.load();
  // Starts at 1 so the DLL's result is returned unless the test set 0; with SetRegisterResult(0)
  // the call returns 0, yet the DLL is still called and its registration exists.
  int forced = 1;
  if (self != nullptr && ValidInstance(instance)) {
    self->Record(vmouse::CallText("Register", instance));
    // The lock is taken only after Record, which locks the same non-recursive mutex itself.
    std::lock_guard lock(self->mutex_);
    self->windows_[instance] = window;
    self->messages_[instance] = message;
    forced = self->registerResult_;
  }
  // What the mouse did before is known to the DLL and delivered, as the in-process
  // HidDevice delivers it before the call that caused it returns.
  if (self != nullptr) self->Settle();
  const int result = HidRegister(window, message, instance);
  return forced == 0 ? 0 : result;
}

void HidDeviceLink::Release(int instance) {
  // Release records every instance, even invalid ones, whereas Register and SetCallback record
  // only the two valid instances.
  if (HidDeviceLink* self = current.load()) self->Record(vmouse::CallText("Release", instance));
  HidRelease(instance);
}

void HidDeviceLink::SetFilter(const HidFilter* filter, int instance) {
  HidDeviceLink* self = current.load();
  // A null filter is not recorded but is still passed on to the DLL.
  if (self != nullptr && filter != nullptr) self->Record(vmouse::SetFilterText(*filter, instance));
  HidSetFilter(filter, instance);
}

void HidDeviceLink::SetCallback(HidInputCallback callback, int instance) {
  HidDeviceLink* self = current.load();
  if (self != nullptr && ValidInstance(instance)) {
    self->Record(vmouse::CallText("SetCallback", instance));
    std::lock_guard lock(self->mutex_);
    self->callbacks_[instance] = callback;
  }
  HidSetCallback(callback, instance);
}

int HidDeviceLink::Write(std::uint16_t identifier, const std::uint8_t* report, std::uint32_t length,
                         int instance) {
  return HidWrite(identifier, report, length, instance);
}

}  // namespace vespera::test

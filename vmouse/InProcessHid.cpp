/*
 * Serves the five HidDevice calls from static functions that find the live object through a
 * process-wide atomic pointer, which the constructor sets and the destructor clears. Each call is
 * recorded as text and then updates one of two registration slots under mutex_. Writes reach the
 * attached mouse whose present interface has the given id and matches the slot's filter. Input and
 * plug events come back through the listeners installed by Attach and are offered to both slots.
 * Registrations and the mouse list are copied under the lock and used after it is released, so
 * callbacks and window messages run without mutex_ held.
 */
#include "vmouse/InProcessHid.h"

#include "vmouse/HidCallText.h"

#include <algorithm>
#include <array>
#include <atomic>

namespace vespera::vmouse {

namespace {

// nullptr while no InProcessHid exists; every static call then does nothing and returns 0.
std::atomic<InProcessHid*> current{nullptr};

// Only two slots exist, so any other instance is ignored before it can index registrations_.
bool ValidInstance(int instance) { return instance == kNormalInstance || instance == kUpdateInstance; }

}  // namespace

InProcessHid::InProcessHid(VirtualMouse& mouse) {
  current.store(this);
  Attach(mouse);
}

// The listeners are cleared first, so no OnInput or OnPlug can reach this object once the
// destructor returns.
InProcessHid::~InProcessHid() {
  for (VirtualMouse* mouse : mice_) {
    mouse->SetInputListener(nullptr);
    mouse->SetPlugListener(nullptr);
  }
  InProcessHid* self = this;
  // Clears the pointer only if it still points here, so destroying an older object leaves a newer
  // one in place.
  current.compare_exchange_strong(self, nullptr);
}

const HidApi& InProcessHid::Api() {
  // Built once; its entries are the static members, which look up the current object themselves.
  static const HidApi api{&InProcessHid::Register, &InProcessHid::Release,
                          &InProcessHid::SetFilter, &InProcessHid::SetCallback,
                          &InProcessHid::Write};
  return api;
}

void InProcessHid::Attach(VirtualMouse& mouse) {
  {
    // mice_ is guarded because Register and MouseWith copy it from other threads.
    std::lock_guard lock(mutex_);
    mice_.push_back(&mouse);
  }
  // The lambdas capture this, which is why the destructor must clear them.
  mouse.SetInputListener(
      [this](std::uint16_t interfaceId, const Report& report) { OnInput(interfaceId, report); });
  mouse.SetPlugListener(
      [this](const MouseInterface& interface, bool arrived) { OnPlug(interface, arrived); });
}

void InProcessHid::SetRegisterResult(int result) {
  std::lock_guard lock(mutex_);
  registerResult_ = result;
}

std::vector<std::string> InProcessHid::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

void InProcessHid::Record(std::string call) {
  std::lock_guard lock(mutex_);
  calls_.push_back(std::move(call));
}

// Only the vendor id, product id and usage page are compared; field3 and field4 of the filter play
// no part.
bool InProcessHid::Matches(const HidFilter& filter, const MouseInterface& interface) {
  return filter.vendorId == kMouseVendorId && filter.productId == interface.productId &&
         filter.usagePage == interface.usagePage;
}

// --- the five calls ---

int InProcessHid::Register(WindowHandle window, std::uint32_t message, int instance) {
  InProcessHid* self = current.load();
  if (self == nullptr || !ValidInstance(instance)) return 0;
  self->Record(CallText("Register", instance));
  Registration registration;
  std::vector<VirtualMouse*> mice;
  int result = 0;
  {
    std::lock_guard lock(self->mutex_);
    // Only registered, window and message are set here; the filter and callback stay as earlier
    // SetFilter and SetCallback calls left them.
    Registration& slot = self->registrations_[instance];
    slot.registered = true;
    slot.window = window;
    slot.message = message;
    // Copied so the arrival messages below can be sent without holding the lock.
    registration = slot;
    mice = self->mice_;
    result = self->registerResult_;
  }
  // Interfaces already there are reported as arrivals, as a freshly plugged mouse would be.
  for (VirtualMouse* mouse : mice) {
    for (const MouseInterface& interface : mouse->PresentInterfaces()) {
      // The filter is the one in the slot at Register time, so SetFilter must come first; with an
      // unset filter nothing matches and no arrival is sent.
      if (Matches(registration.filter, interface)) self->Notify(registration, interface, true);
    }
  }
  // The configured result is returned whatever the arrivals did.
  return result;
}

void InProcessHid::Release(int instance) {
  InProcessHid* self = current.load();
  if (self == nullptr || !ValidInstance(instance)) return;
  self->Record(CallText("Release", instance));
  std::lock_guard lock(self->mutex_);
  // Resets the whole slot, filter and callback included, so a new Register needs SetFilter and
  // SetCallback again.
  self->registrations_[instance] = Registration{};
}

void InProcessHid::SetFilter(const HidFilter* filter, int instance) {
  InProcessHid* self = current.load();
  // A null filter is ignored and not recorded.
  if (self == nullptr || !ValidInstance(instance) || filter == nullptr) return;
  self->Record(SetFilterText(*filter, instance));
  std::lock_guard lock(self->mutex_);
  self->registrations_[instance].filter = *filter;
}

void InProcessHid::SetCallback(HidInputCallback callback, int instance) {
  InProcessHid* self = current.load();
  if (self == nullptr || !ValidInstance(instance)) return;
  self->Record(CallText("SetCallback", instance));
  std::lock_guard lock(self->mutex_);
  // Setting nullptr stops input delivery to this instance.
  self->registrations_[instance].callback = callback;
}

int InProcessHid::Write(std::uint16_t identifier, const std::uint8_t* report, std::uint32_t length,
                        int instance) {
  InProcessHid* self = current.load();
  // Only 64-byte writes are accepted; any other length returns 0 and is not recorded.
  if (self == nullptr || !ValidInstance(instance) || report == nullptr || length != 64) return 0;
  Registration registration;
  // No mouse when the slot is not registered, or no present interface has this id and matches the
  // filter.
  VirtualMouse* mouse = self->MouseWith(identifier, instance, registration);
  if (mouse == nullptr) return 0;
  Report bytes{};
  std::copy_n(report, bytes.size(), bytes.begin());
  // 1 when the mouse accepted the report, 0 when it refused.
  return mouse->Write(identifier, bytes) ? 1 : 0;
}

// --- from the mice ---

VirtualMouse* InProcessHid::MouseWith(std::uint16_t identifier, int instance,
                                      Registration& registration) {
  std::vector<VirtualMouse*> mice;
  {
    std::lock_guard lock(mutex_);
    // The slot is copied out to the caller as well, so OnInput can use its callback without taking
    // the lock again.
    registration = registrations_[instance];
    mice = mice_;
  }
  // An unregistered slot finds no mouse, even if one is plugged.
  if (!registration.registered) return nullptr;
  for (VirtualMouse* mouse : mice) {
    for (const MouseInterface& interface : mouse->PresentInterfaces()) {
      if (interface.id == identifier && Matches(registration.filter, interface)) return mouse;
    }
  }
  return nullptr;
}

// On the mouse's delivery thread: every registration that sees this interface gets the
// report, with report number 0 in front, as HidDevice hands it over.
void InProcessHid::OnInput(std::uint16_t interfaceId, const Report& report) {
  std::array<std::uint8_t, kHidInputLength> bytes{};
  // Byte 0 stays zero as the report number, and the report follows it.
  std::copy(report.begin(), report.end(), bytes.begin() + 1);
  // Each instance is checked on its own, so one report can reach both callbacks.
  for (int instance : {kNormalInstance, kUpdateInstance}) {
    Registration registration;
    if (MouseWith(interfaceId, instance, registration) == nullptr) continue;
    // A slot that is registered but has no callback gets nothing.
    if (registration.callback != nullptr) {
      registration.callback(interfaceId, bytes.data(), kHidInputLength);
    }
  }
}

void InProcessHid::OnPlug(const MouseInterface& interface, bool arrived) {
  for (int instance : {kNormalInstance, kUpdateInstance}) {
    Registration registration;
    {
      std::lock_guard lock(mutex_);
      registration = registrations_[instance];
    }
    // Unregistered slots and slots whose filter does not match this interface get no message.
    if (registration.registered && Matches(registration.filter, interface)) {
      Notify(registration, interface, arrived);
    }
  }
}

void InProcessHid::Notify(const Registration& registration, const MouseInterface& interface,
                          bool arrived) {
  // The usage goes into the upper 16 bits: usage 0x0001 becomes 0x00010000.
  HidArrivalRecord record{arrived ? kDeviceArrived : kDeviceRemoved, interface.id,
                          static_cast<std::uint32_t>(interface.usage) << 16, interface.usagePage};
  // The record lives on this stack frame, so the pointer passed in the message is valid only until
  // SendWindowMessage returns.
  SendWindowMessage(registration.window, registration.message, 1,
                    reinterpret_cast<std::intptr_t>(&record));
}

// --- bad input for the tests ---

void InProcessHid::InjectInput(int instance, std::uint32_t identifier, const std::uint8_t* bytes,
                               std::uint32_t length) {
  // Unlike OnInput, this skips the registration and filter checks and passes the caller's bytes
  // and length unchanged.
  if (!ValidInstance(instance)) return;
  HidInputCallback callback = nullptr;
  {
    std::lock_guard lock(mutex_);
    callback = registrations_[instance].callback;
  }
  if (callback != nullptr) callback(identifier, bytes, length);
}

void InProcessHid::InjectNotify(int instance, const HidArrivalRecord& record) {
  if (!ValidInstance(instance)) return;
  Registration registration;
  {
    std::lock_guard lock(mutex_);
    registration = registrations_[instance];
  }
  if (!registration.registered) return;
  // The caller's record is copied, so the window receives a pointer to this copy and the const
  // record is left untouched.
  HidArrivalRecord copy = record;
  SendWindowMessage(registration.window, registration.message, 1,
                    reinterpret_cast<std::intptr_t>(&copy));
}

}  // namespace vespera::vmouse

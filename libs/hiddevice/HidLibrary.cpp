/*
 * Routes the five exported calls to one backend and passes the backend's arrivals, removals and
 * input reports on to at most two registrations, one per valid instance. Registrations live in a
 * two-slot array under mutex_; the sink methods copy it under the lock and then work on the copy,
 * so no window message or callback runs with the lock held. Arrival and removal notices are queued
 * on notices_, and each Register and Release stamps a new generation so a queued notice for a
 * replaced registration drops itself. The backend is started by the first Register.
 */
#include "HidLibrary.h"

#include <windows.h>

namespace vespera::hiddevice {

namespace {

bool ValidInstance(int instance) { return instance == kNormalInstance || instance == kUpdateInstance; }

constexpr std::uint32_t kReportLength = 64;

}  // namespace

HidLibrary::HidLibrary(std::unique_ptr<HidBackend> backend) : backend_(std::move(backend)) {}

void HidLibrary::StartBackendOnce() {
  // call_once keeps Start to a single call even when two threads register at once; the library
  // itself is the sink.
  std::call_once(started_, [this] { backend_->Start(*this); });
}

// A registration with no filter matches nothing, so it hears of no interface and can write to
// none; usage is not compared.
bool HidLibrary::Matches(const Registration& registration, const HidInterfaceInfo& info) {
  return registration.hasFilter && registration.filter.vendorId == info.vendorId &&
         registration.filter.productId == info.productId &&
         registration.filter.usagePage == info.usagePage;
}

void HidLibrary::Notify(const Registration& registration, const HidInterfaceInfo& info, bool arrived) {
  // The usage goes in the high 16 bits: usage 2 gives 0x00020000.
  HidArrivalRecord record{arrived ? kDeviceArrived : kDeviceRemoved, info.id,
                          static_cast<std::uint32_t>(info.usage) << 16, info.usagePage};
  // SendMessageW returns only after the window has handled the message, so the record on the stack
  // stays valid throughout.
  SendMessageW(static_cast<HWND>(registration.window), registration.message, 1,
               reinterpret_cast<LPARAM>(&record));
}

// --- the five calls ---

int HidLibrary::Register(WindowHandle window, std::uint32_t message, int instance) {
  if (!ValidInstance(instance) || IsWindow(static_cast<HWND>(window)) == FALSE) return 0;
  StartBackendOnce();
  // A filter set before Register may want interfaces the backend has not yet opened.
  backend_->Refresh();
  Registration registration;
  {
    std::lock_guard lock(mutex_);
    Registration& slot = registrations_[instance];
    slot.registered = true;
    slot.window = window;
    slot.message = message;
    slot.generation = nextGeneration_++;
    registration = slot;
  }
  // Interfaces already present are announced here, synchronously and outside the lock, as
  // arrivals.
  for (const HidInterfaceInfo& info : backend_->Present()) {
    if (Matches(registration, info)) Notify(registration, info, true);
  }
  return 1;
}

void HidLibrary::Release(int instance) {
  if (!ValidInstance(instance)) return;
  std::lock_guard lock(mutex_);
  // The new generation makes any notice still queued for the old registration drop itself.
  registrations_[instance] = Registration{};
  registrations_[instance].generation = nextGeneration_++;
}

void HidLibrary::SetFilter(const HidFilter* filter, int instance) {
  if (!ValidInstance(instance) || filter == nullptr) return;
  std::lock_guard lock(mutex_);
  registrations_[instance].filter = *filter;
  registrations_[instance].hasFilter = true;
}

void HidLibrary::SetCallback(HidInputCallback callback, int instance) {
  if (!ValidInstance(instance)) return;
  std::lock_guard lock(mutex_);
  registrations_[instance].callback = callback;
}

int HidLibrary::Write(std::uint16_t identifier, const std::uint8_t* report, std::uint32_t length,
                      int instance) {
  // Only full 64-byte reports are accepted; any other length returns 0.
  if (!ValidInstance(instance) || report == nullptr || length != kReportLength) return 0;
  Registration registration;
  {
    std::lock_guard lock(mutex_);
    registration = registrations_[instance];
  }
  if (!registration.registered) return 0;
  // The identifier must name a present interface that this registration's filter takes.
  for (const HidInterfaceInfo& info : backend_->Present()) {
    if (info.id == identifier && Matches(registration, info)) {
      return backend_->Write(identifier, report) ? 1 : 0;
    }
  }
  return 0;
}

// --- from the backend ---

bool HidLibrary::Wanted(std::uint16_t vendorId, std::uint16_t productId, std::uint16_t usagePage) {
  std::lock_guard lock(mutex_);
  for (const Registration& registration : registrations_) {
    // Id and usage are zero because Matches ignores both.
    if (Matches(registration, {0, vendorId, productId, 0, usagePage})) return true;
  }
  return false;
}

void HidLibrary::OnInterface(const HidInterfaceInfo& info, bool arrived) {
  std::array<Registration, 2> registrations;
  {
    std::lock_guard lock(mutex_);
    registrations = registrations_;
  }
  for (int instance : {kNormalInstance, kUpdateInstance}) {
    const Registration& registration = registrations[instance];
    if (!registration.registered || !Matches(registration, info)) continue;
    // The registration is captured by value so its generation can be compared when the notice
    // runs.
    notices_.Post([this, registration, info, arrived, instance] {
      {
        std::lock_guard lock(mutex_);
        // A registration that ended or began anew since hears nothing of it.
        if (registrations_[instance].generation != registration.generation) return;
      }
      Notify(registration, info, arrived);
    });
  }
}

void HidLibrary::OnInput(const HidInterfaceInfo& info, const std::uint8_t* bytes, std::uint32_t length) {
  std::array<Registration, 2> registrations;
  {
    std::lock_guard lock(mutex_);
    registrations = registrations_;
  }
  for (const Registration& registration : registrations) {
    if (registration.registered && registration.callback != nullptr && Matches(registration, info)) {
      // Runs on the thread that called OnInput, with no lock held.
      registration.callback(info.id, bytes, length);
    }
  }
}

void HidLibrary::AfterNotices(std::function<void()> task) { notices_.Post(std::move(task)); }

}  // namespace vespera::hiddevice

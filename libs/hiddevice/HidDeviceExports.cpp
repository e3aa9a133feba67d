// The five exported functions (ordinals 2 to 6, see HidDevice.def). The backend is chosen
// at the first call: the virtual mouse server when VESPERA_VMOUSE is set, the Windows HID
// API otherwise. Nothing here throws across the library's boundary.
#include "HidDevice.h"
#include "HidLibrary.h"
#include "VirtualMouseBackend.h"
#include "WindowsHidBackend.h"

#include <windows.h>

#include <string>

namespace vespera::hiddevice {

namespace {

// The process environment itself, not a C runtime's copy of it.
std::string EnvironmentVariable(const char* name) {
  char value[256] = {};
  const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
  return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}

std::unique_ptr<HidBackend> ChooseBackend() {
  const std::string address = EnvironmentVariable("VESPERA_VMOUSE");
  if (!address.empty()) return std::make_unique<VirtualMouseBackend>(address);
  return std::make_unique<WindowsHidBackend>();
}

// Made at the first call and never destroyed: its threads run until the process ends, so
// the library pins itself in memory (a FreeLibrary never pulls the code from under them).
HidLibrary& Library() {
  static HidLibrary* library = [] {
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCWSTR>(&ChooseBackend), &self);
    return new HidLibrary(ChooseBackend());
  }();
  return *library;
}

template <typename Call>
auto Guarded(Call call, decltype(call()) onFailure) noexcept -> decltype(call()) {
  try {
    return call();
  } catch (...) {
    return onFailure;
  }
}

template <typename Call>
void Guarded(Call call) noexcept {
  try {
    call();
  } catch (...) {
  }
}

}  // namespace

}  // namespace vespera::hiddevice

using vespera::hiddevice::Guarded;
using vespera::hiddevice::Library;

extern "C" {

int HidRegister(vespera::WindowHandle window, std::uint32_t message, int instance) {
  return Guarded([&] { return Library().Register(window, message, instance); }, 0);
}

void HidRelease(int instance) {
  Guarded([&] { Library().Release(instance); });
}

void HidSetFilter(const vespera::HidFilter* filter, int instance) {
  Guarded([&] { Library().SetFilter(filter, instance); });
}

void HidSetCallback(vespera::HidInputCallback callback, int instance) {
  Guarded([&] { Library().SetCallback(callback, instance); });
}

int HidWrite(std::uint16_t identifier, const std::uint8_t* report, std::uint32_t length, int instance) {
  return Guarded([&] { return Library().Write(identifier, report, length, instance); }, 0);
}

}  // extern "C"

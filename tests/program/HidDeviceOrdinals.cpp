/*
 * Loads HidDevice.dll from the executable's folder and binds the HidApi table to its exports by
 * ordinals 2 to 6; Api is usable only after Load returns true, and ExportsName checks for an
 * export by name.
 */
#include "program/HidDeviceOrdinals.h"

#include "program/ChildProcess.h"

namespace vespera::test {

namespace {

template <typename Function>
bool TakeOrdinal(HMODULE module, WORD ordinal, Function& function) {
  function = reinterpret_cast<Function>(
      reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal))));
  return function != nullptr;
}

}  // namespace

bool HidDeviceOrdinals::Load() {
  module_.reset(LoadLibraryW((ExecutableFolder() + L"HidDevice.dll").c_str()));
  if (!module_) return false;
  HMODULE module = module_.get();
  // The && chain stops at the first missing ordinal, so the pointers for later ordinals stay as
  // api_ was initialised.
  return TakeOrdinal(module, 2, api_.Register) && TakeOrdinal(module, 3, api_.Release) &&
         TakeOrdinal(module, 4, api_.SetFilter) && TakeOrdinal(module, 5, api_.SetCallback) &&
         TakeOrdinal(module, 6, api_.Write);
}

bool HidDeviceOrdinals::ExportsName(const char* name) const {
  return module_ && GetProcAddress(module_.get(), name) != nullptr;
}

}  // namespace vespera::test

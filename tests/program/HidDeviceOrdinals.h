#pragma once
// HidDevice.dll loaded at run time and its five functions taken by ordinal, as a program
// that binds them by ordinal sees them.

#include "device/HidBinding.h"
#include "wintk/Handles.h"

namespace vespera::test {

class HidDeviceOrdinals {
 public:
  // Loads HidDevice.dll from beside the executable; false when it or an ordinal is missing.
  bool Load();
  const HidApi& Api() const { return api_; }
  // Whether the library also exports the name (it should export none).
  bool ExportsName(const char* name) const;

 private:
  win32::UniqueModule module_;
  HidApi api_{};
};

}  // namespace vespera::test

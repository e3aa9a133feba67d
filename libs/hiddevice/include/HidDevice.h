#pragma once
// HidDevice.dll as the programs import it: five functions bound by ordinal (2 to 6)
// through the import library, and the function table the drivers take.

#include "device/HidBinding.h"

#include <cstdint>

extern "C" {
int HidRegister(vespera::WindowHandle window, std::uint32_t message, int instance);   // ordinal 2
void HidRelease(int instance);                                                         // ordinal 3
void HidSetFilter(const vespera::HidFilter* filter, int instance);                    // ordinal 4
void HidSetCallback(vespera::HidInputCallback callback, int instance);                // ordinal 5
int HidWrite(std::uint16_t identifier, const std::uint8_t* report, std::uint32_t length,
             int instance);                                                            // ordinal 6
}

namespace vespera {

// The drivers' table over the imported functions.
inline const HidApi& HidDeviceApi() {
  static const HidApi api{&HidRegister, &HidRelease, &HidSetFilter, &HidSetCallback, &HidWrite};
  return api;
}

}  // namespace vespera

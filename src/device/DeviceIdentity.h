#pragma once
// How the mouse shows itself on the bus: the ids of its two modes and the usage page of its
// vendor interface. The drivers filter by them, the virtual mouse presents them.

#include <cstdint>

namespace vespera {

inline constexpr std::uint16_t kMouseVendorId = 0x0566;
inline constexpr std::uint16_t kNormalProductId = 0x4227;
inline constexpr std::uint16_t kUpdateProductId = 0x4228;  // firmware-update mode
inline constexpr std::uint16_t kVendorUsagePage = 0xFF00;

}  // namespace vespera

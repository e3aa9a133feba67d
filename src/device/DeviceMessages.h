#pragma once
// What the drivers post to their owner window.

#include <cstdint>

namespace vespera {

// wParam: position of the interface in the list in the high 16 bits, instance number in
// the low 16 bits; lParam: 1 on arrival, 0 on removal.
inline constexpr std::uint32_t WM_DEVICE_PLUG = 1277;
// wParam: byte 4 of the mouse's notice, or 0; lParam: the driver's opened flag.
inline constexpr std::uint32_t WM_DEVICE_NOTICE = 1278;

}  // namespace vespera

#pragma once
// What a button of the virtual mouse does when it is pressed, worked out from the profile
// it runs with: the wheel scrolling natively, the macro its slot plays, or the function its
// key function names.
#include "vmouse/model/MouseState.h"

#include <cstdint>
#include <vector>

namespace vespera::vmouse {

struct ButtonPress {
  enum class Kind { NativeScroll, Macro, Function };
  Kind kind = Kind::Function;
  // Function: the device code in force, the button's own default resolved (0x0000 when a
  // remapped wheel step has no function). Macro: the binding value.
  std::uint16_t code = 0;
  std::uint8_t playMode = 0;          // Macro only
  std::vector<DeviceEvent> events;    // Macro only: up to and including the end event
  bool operator==(const ButtonPress&) const = default;
};

// Device code of each button's own function (buttons 1 to 9).
inline constexpr std::array<std::uint16_t, kButtonCount> kOwnFunctionCodes = {
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x01EA, 0x0132, 0x00BE, 0x00BF};

// button is 0..8.
ButtonPress PressButton(const ProfileData& profile, int button);

}  // namespace vespera::vmouse

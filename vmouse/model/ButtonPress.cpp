/*
 * Works out what pressing button index 0-8 does under a profile by checking three cases in order.
 * A wheel step whose remap bit is clear scrolls natively with its own code. Otherwise, a slot that
 * holds a binding plays its macro. Anything else runs its key function, with the default code
 * resolved and the kind left at Function.
 */
#include "vmouse/model/ButtonPress.h"

#include "device/WireCommands.h"

namespace vespera::vmouse {

namespace {

constexpr int kWheelUpButton = 7;
constexpr int kWheelDownButton = 8;

// Bit 0 of wheelFlags remaps index 7 and bit 1 remaps index 8. Every other button counts as
// remapped and goes on to the slot and key-function checks.
bool WheelRemapped(const ProfileData& profile, int button) {
  if (button == kWheelUpButton) return (profile.wheelFlags & 1) != 0;
  if (button == kWheelDownButton) return (profile.wheelFlags & 2) != 0;
  return true;
}

}  // namespace

ButtonPress PressButton(const ProfileData& profile, int button) {
  ButtonPress press;
  if (!WheelRemapped(profile, button)) {
    press.kind = ButtonPress::Kind::NativeScroll;
    press.code = kOwnFunctionCodes[button];
    return press;
  }
  const SlotData& slot = profile.slots[button];
  if (slot.bindingValue != kEmptySlotBinding) {
    press.kind = ButtonPress::Kind::Macro;
    press.code = slot.bindingValue;
    press.playMode = slot.playMode;
    press.events = slot.events;
    return press;
  }
  const std::uint16_t code = profile.keyFunctions[button];
  const bool wheelStep = button == kWheelUpButton || button == kWheelDownButton;
  if (code == kOwnDefaultDeviceCode) press.code = wheelStep ? 0x0000 : kOwnFunctionCodes[button];
  else press.code = code;
  return press;
}

}  // namespace vespera::vmouse

#pragma once
// The function catalogue: every FunctionCode a button can carry, the name keys of their
// display texts, the mouse's device codes for them, and the fixed facts about the nine
// button positions.
#include "common/MarkupDoc.h"
#include "settings/ProfileModel.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vespera {

namespace function {
inline constexpr std::uint16_t kDisable = 0x2000;
inline constexpr std::uint16_t kDefault = 0x2001;  // a menu item only, never stored
inline constexpr std::uint16_t kMouseLeft = 0x2011;
inline constexpr std::uint16_t kMouseWheel = 0x2013;
inline constexpr std::uint16_t kScrollUp = 0x2016;
inline constexpr std::uint16_t kScrollDown = 0x2017;
inline constexpr std::uint16_t kKeyboardKey = 0x2020;
inline constexpr std::uint16_t kRapidFireMouseLeft = 0x2042;
inline constexpr std::uint16_t kProfileCycleAdd = 0x2056;
inline constexpr std::uint16_t kDpi2 = 0x2062;
inline constexpr std::uint16_t kDpiCycleAdd = 0x2067;
inline constexpr std::uint16_t kOrbitFocus = 0x2080;
inline constexpr std::uint16_t kMacroBase = 0x2100;  // macro n is kMacroBase + n, n = 1..55
}  // namespace function

// Macro number n (1..55) of a code, or 0 when the code plays no macro.
int MacroNumberOf(std::uint16_t functionCode);

// One row of the mouse's code table.
struct DeviceCodeRow {
  std::uint16_t functionCode;
  std::uint16_t deviceCode;
};
inline constexpr std::size_t kDeviceCodeRowCount = 39;
extern const std::array<DeviceCodeRow, kDeviceCodeRowCount> kDeviceCodeTable;

// The first row with this FunctionCode / device code, searched from the top.
std::optional<std::uint16_t> DeviceCodeOf(std::uint16_t functionCode);
std::optional<std::uint16_t> FunctionCodeOfDevice(std::uint16_t deviceCode);

// Slot code of each button (index 0..8); for buttons 0..4 also the device code of their
// own function.
inline constexpr std::array<std::uint8_t, kButtonCount> kButtonSlotCodes = {
    0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xBE, 0xBF};
inline constexpr int kProfileCycleButton = 6;
inline constexpr int kWheelUpButton = 7;
inline constexpr int kWheelDownButton = 8;

// The values by which the mouse names the button that carries ORBIT_FOCUS, in button order.
inline constexpr std::array<std::uint8_t, 10> kOrbitFocusPositions = {
    0x00, 0x02, 0x01, 0x05, 0x06, 0x03, 0x04, 0x07, 0xBE, 0xBF};
// The button index (0..8) a position value names, or -1. The tenth value has no button
// of its own on a nine-button profile and names none.
int OrbitFocusButton(std::uint8_t position);

// Where a code's display text stands in the language document.
struct NameKey {
  std::u16string_view section;
  std::u16string_view key;
};
std::optional<NameKey> FunctionNameKey(std::uint16_t code);
// The display text of a code; empty for codes without a name key, macros included.
std::u16string GetFunctionName(MarkupDoc& language, std::uint16_t code);
// A macro code's display name: the name of its slot, or STR_MACRO followed by its number
// when the slot has no name.
std::u16string MacroDisplayName(MarkupDoc& language, std::uint16_t code);

// False exactly when the button holds the profile's only MOUSE_LEFT.
bool CanReassign(const ProfileRecord& record, int button);

}  // namespace vespera

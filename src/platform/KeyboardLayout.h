#pragma once
// The keyboard layout seam of the key code tables: scan-code and character
// mappings of the layout the user types with.
//
// Windows build: the layout of the thread that owns the foreground window
// (GetForegroundWindow, GetWindowThreadProcessId, GetKeyboardLayout), MapVirtualKeyExW and
// ToUnicodeEx. Host build: the US layout of the fixed key code table, and a French AZERTY
// test layout of ours, chosen with UseKeyboardLayoutForTests.

#include <cstdint>
#include <string>
#include <string_view>

namespace vespera {

using KeyboardLayoutHandle = std::uintptr_t;

// MapVirtualKeyExW map types (the Windows values).
enum class KeyMapType : unsigned { VkToVsc = 0, VscToVk = 1, VscToVkEx = 3 };

namespace platform {

// The layout the conversions use: the test layout when one is chosen, otherwise the
// foreground window thread's (Windows) or US (host).
KeyboardLayoutHandle CurrentKeyboardLayout();

// MapVirtualKeyExW: 0 when there is no mapping. VscToVkEx takes 0xE000 | scan code for
// the extended variant.
unsigned MapKeyCode(unsigned code, KeyMapType type, KeyboardLayoutHandle layout);

// ToUnicodeEx with a key state that is all zero except Caps Lock toggled on, a buffer of
// 260 units and no flags: the count it returns (negative for a dead key), the units in out.
int KeyCharacters(unsigned virtualKey, unsigned scanCode, KeyboardLayoutHandle layout, std::u16string& out);

// Tests choose a layout by its identifier ("00000409" US, "0000040C" French); empty text
// goes back to the system's choice. False when the layout cannot be had.
bool UseKeyboardLayoutForTests(std::u16string_view layoutId);

}  // namespace platform
}  // namespace vespera

#pragma once
// The key code conversions and key names. The conversions follow the
// keyboard layout in use (platform/KeyboardLayout.h); the names come from "table.xml" in
// the program folder, read once into its own text table on first use.

#include <cstdint>
#include <string>
#include <string_view>

namespace vespera {

// Device key code (keyboard usage) of a virtual-key code; 0 when none.
std::uint32_t VkToUsage(unsigned virtualKey);
// Virtual-key code of a device key code; 0 when none.
unsigned UsageToVk(std::uint32_t deviceCode);

// A key's display text for menus and the on-screen keyboard.
std::u16string KeyName(unsigned virtualKey);
// A key's text for the macro event list; also the mouse messages 0x201, 0x204, 0x207.
std::u16string KeyEventName(unsigned code);

// The KEYTABLE text of a code ("CODE_%02x"), loading "table.xml" while the table is empty.
std::u16string KeyTableText(unsigned code);

// Tests: read the key table from this file instead of the program folder's table.xml
// (empty text: the program folder again); the table is emptied either way and read again
// at its next use.
void SetKeyTableFileForTests(std::u16string path);

}  // namespace vespera

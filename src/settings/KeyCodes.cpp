/*
 * Converts between virtual-key codes and the mouse's key usages by combining kKeyCodeTable with
 * the current keyboard layout's scan-code mappings. VkToUsage goes from virtual key to scan code
 * to a table row, and UsageToVk goes from usage to the first matching row to its scan code and
 * back through the layout. Display names come from the KEYTABLE section of a text table loaded
 * lazily from table.xml. That table lives in one function-local static shared by KeyTableText,
 * KeyName and KeyEventName; SetKeyTableFileForTests resets it so the next lookup loads it again.
 */
#include "settings/KeyCodes.h"

#include "common/Folders.h"
#include "common/FormatText.h"
#include "common/MarkupDoc.h"
#include "platform/KeyboardLayout.h"
#include "settings/KeyCodeTable.h"

#include <algorithm>
#include <initializer_list>

namespace vespera {

namespace {

struct KeyTableState {
  MarkupDoc document;
  bool loaded = false;  // the file gave a non-empty text table
  // When this is empty, the table is loaded from the program folder's table.xml.
  std::u16string fileForTests;
};

// The table.xml text table: process-wide, loaded lazily on the window thread.
KeyTableState& KeyTable() {
  static KeyTableState state;
  return state;
}

void EnsureKeyTable() {
  KeyTableState& table = KeyTable();
  // loaded becomes true only when the text is non-empty, so a missing or empty file is loaded and
  // parsed again at every lookup.
  if (table.loaded) return;
  const std::u16string path =
      table.fileForTests.empty() ? ProgramFolder() + u"table.xml" : table.fileForTests;
  table.document.LoadFile(path);
  table.document.Parse();
  table.loaded = !table.document.Text().empty();
}

bool OneOf(unsigned value, std::initializer_list<unsigned> values) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

const KeyCodeRow* FirstRowOfDevice(std::uint32_t deviceCode) {
  for (const KeyCodeRow& row : kKeyCodeTable) {
    if (row.deviceCode == deviceCode) return &row;
  }
  return nullptr;
}

// Virtual keys whose device code comes from the table's own rows (VkToUsage step 2).
bool SearchedByVirtualKey(unsigned vk) {
  return OneOf(vk, {0x3C, 0x88, 0x97, 0x98, 0x99, 0xAD, 0xAE, 0xAF, 0xB0, 0xB1, 0xB2, 0xB3});
}

// Virtual keys of the extended navigation block (VkToUsage step 3, UsageToVk step 4).
bool ExtendedNavigationKey(unsigned vk) {
  return OneOf(vk, {0x0C, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x2D, 0x2E});
}

// Device codes whose row's virtual key holds on every layout (UsageToVk step 2).
bool FixedDeviceCode(std::uint32_t code) {
  return code == 0x48 || (code >= 0x58 && code <= 0x63) || (code >= 0x87 && code <= 0x8B) ||
         code == 0xE1 || code == 0xE5 || (code >= 0xF0 && code <= 0xF6);
}

// Codes whose KeyEventName comes from the table text alone (KeyEventName step 2).
bool NamedByTableOnly(unsigned code) {
  if (OneOf(code, {0x201, 0x204, 0x207, 0x08, 0x09, 0x0C, 0x0D, 0x1B, 0x1D, 0x90, 0x91, 0xE2, 0xFF})) {
    return true;
  }
  const auto in = [code](unsigned low, unsigned high) { return code >= low && code <= high; };
  return in(0x10, 0x14) || in(0x20, 0x2F) || in(0x5B, 0x5D) || in(0x60, 0x7B) || in(0xA0, 0xB7) ||
         in(0xBA, 0xC0) || in(0xDB, 0xDE);
}

}  // namespace

std::uint32_t VkToUsage(unsigned vk) {
  const KeyboardLayoutHandle layout = platform::CurrentKeyboardLayout();
  const unsigned sc = platform::MapKeyCode(vk, KeyMapType::VkToVsc, layout);
  // With no scan code from the layout, or for a listed key, the first row with the same virtual
  // key decides; 0 is returned when there is none.
  if (sc == 0 || SearchedByVirtualKey(vk)) {
    for (const KeyCodeRow& row : kKeyCodeTable) {
      if (row.virtualKey == vk) return row.deviceCode;
    }
    return 0;
  }
  // The extended form is wanted when the extended scan code maps back to the same virtual key, or
  // when the key is a navigation key.
  const bool extendedWanted =
      platform::MapKeyCode(0xE000 | (sc & 0xFF), KeyMapType::VscToVkEx, layout) == vk ||
      ExtendedNavigationKey(vk);
  const KeyCodeRow* first = nullptr;
  for (const KeyCodeRow& row : kKeyCodeTable) {
    if (row.scanCode != sc) continue;
    // Without the extended form, the first row with this scan code wins; with it, the second row
    // wins, and the first is used only when no second exists.
    if (!extendedWanted) return row.deviceCode;
    if (first) return row.deviceCode;
    first = &row;
  }
  return first ? first->deviceCode : 0;
}

unsigned UsageToVk(std::uint32_t code) {
  const KeyCodeRow* row = FirstRowOfDevice(code);
  const unsigned vk = row ? row->virtualKey : 0;
  const unsigned sc = row ? row->scanCode : 0;
  const bool extended = row && row->extended != 0;
  // These codes return the table's virtual key without consulting the layout, or 0 when no row
  // exists.
  if (FixedDeviceCode(code)) return vk;
  if (sc == 0) return 0;  // no key has scan code 0, whatever a layout answers for it
  const KeyboardLayoutHandle layout = platform::CurrentKeyboardLayout();
  if (!extended) {
    // Tries the extended mapping first and falls back to the plain one.
    const unsigned v = platform::MapKeyCode(sc, KeyMapType::VscToVkEx, layout);
    return v != 0 ? v : platform::MapKeyCode(sc, KeyMapType::VscToVk, layout);
  }
  const unsigned v = platform::MapKeyCode(0xE000 | sc, KeyMapType::VscToVkEx, layout);
  if (v != 0) return v;
  // When the layout gives nothing for the extended scan code, the table's own virtual key is kept
  // only for navigation keys and 0x5B or 0x5C.
  return ExtendedNavigationKey(vk) || vk == 0x5B || vk == 0x5C ? vk : 0;
}

std::u16string KeyTableText(unsigned code) {
  EnsureKeyTable();
  // The key is lowercase hex of at least two digits: 0x08 gives "CODE_08" and 0x201 gives
  // "CODE_201".
  return KeyTable().document.LookupText(u"KEYTABLE", FormatText(u"CODE_%02x", code));
}

std::u16string KeyName(unsigned vk) {
  std::u16string text = KeyTableText(vk);
  // Without table text the name is the bare hex, so 0xBA gives "ba".
  if (text.empty()) text = FormatText(u"%x", vk);
  // Table text containing "VK:" is returned as it stands, with no character from the layout.
  if (text.find(u"VK:") != std::u16string::npos) return text;
  const KeyboardLayoutHandle layout = platform::CurrentKeyboardLayout();
  const unsigned sc = platform::MapKeyCode(vk, KeyMapType::VkToVsc, layout);
  std::u16string characters;
  // A character produced by the layout replaces the table text, and only its first unit is kept.
  if (platform::KeyCharacters(vk, sc, layout, characters) > 0 && !characters.empty()) {
    // "%c%c" of the character with itself for an ampersand, so that menus show it.
    text = characters.substr(0, 1);
    if (text[0] == u'&') text += u'&';
  }
  return text;
}

std::u16string KeyEventName(unsigned code) {
  EnsureKeyTable();
  // Codes outside the table-only set are named through KeyName, so the layout's characters apply
  // to them.
  if (!NamedByTableOnly(code)) return KeyName(code);
  std::u16string text = KeyTableText(code);
  // Only the text before the first comma is kept: "A,B" gives "A".
  text = text.substr(0, text.find(u','));
  return text.empty() ? FormatText(u"VK:%x", code) : text;
}

void SetKeyTableFileForTests(std::u16string path) {
  KeyTableState& table = KeyTable();
  table.fileForTests = std::move(path);
  // A fresh document drops the loaded text, and the next lookup reads the new file.
  table.document = MarkupDoc();
  table.loaded = false;
}

}  // namespace vespera

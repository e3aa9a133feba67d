// The keyboard layout seam of the host build. There is no system layout to ask, so the
// US layout comes from the fixed key code table (which alone gives the US-layout
// answers), with the mappings Windows gives where the table's first row
// is not what the layout says (modifiers, the keypad without Num Lock). A French AZERTY
// layout of ours, chosen by tests, moves the keys that layout moves.
#include "platform/KeyboardLayout.h"

#include "settings/KeyCodeTable.h"

#include <optional>

namespace vespera::platform {

namespace {

constexpr KeyboardLayoutHandle kUsLayout = 0x04090409;
constexpr KeyboardLayoutHandle kFrenchLayout = 0x040C040C;

KeyboardLayoutHandle& ChosenLayout() {
  static KeyboardLayoutHandle layout = kUsLayout;
  return layout;
}

struct ScanKey {
  unsigned scanCode;
  unsigned virtualKey;
};

// Scan codes whose key the US layout names differently from the table's first row:
// the keypad keys without Num Lock, as Windows maps them.
constexpr ScanKey kUsScanOverrides[] = {
    {0x47, 0x24}, {0x48, 0x26}, {0x49, 0x21}, {0x4B, 0x25}, {0x4C, 0x0C}, {0x4D, 0x27},
    {0x4F, 0x23}, {0x50, 0x28}, {0x51, 0x22}, {0x52, 0x2D}, {0x53, 0x2E},
};

// The AZERTY keys that differ from the US layout (Windows' kbdfr).
constexpr ScanKey kFrenchKeys[] = {
    {0x10, 'A'},  {0x11, 'Z'},  {0x1E, 'Q'},  {0x2C, 'W'},  {0x27, 'M'},  {0x0C, 0xDB},
    {0x0D, 0xBB}, {0x1A, 0xDD}, {0x1B, 0xBA}, {0x28, 0xC0}, {0x29, 0xDE}, {0x2B, 0xDC},
    {0x32, 0xBC}, {0x33, 0xBE}, {0x34, 0xBF}, {0x35, 0xDF},
};

// Generic modifier keys, which the table lists only by side.
constexpr ScanKey kGenericModifiers[] = {{0x2A, 0x10}, {0x36, 0x10}, {0x1D, 0x11}, {0x38, 0x12}};

// The Japanese-layout rows (35->F3, 39->F0) are not part of a US or French keyboard.
bool IsLayoutRow(const KeyCodeRow& row) {
  return row.virtualKey != 0 && row.virtualKey != 0xF3 && row.virtualKey != 0xF0;
}

std::optional<unsigned> FrenchKeyOfScan(unsigned scanCode) {
  for (const ScanKey& key : kFrenchKeys) {
    if (key.scanCode == scanCode) return key.virtualKey;
  }
  return std::nullopt;
}

unsigned ScanToKey(unsigned code, bool generic, KeyboardLayoutHandle layout) {
  const bool extended = (code & 0xFF00) == 0xE000;
  const unsigned scanCode = code & 0xFF;
  if ((code > 0xFF && !extended) || scanCode == 0) return 0;
  if (!extended) {
    if (layout == kFrenchLayout) {
      if (const auto key = FrenchKeyOfScan(scanCode)) return *key;
    }
    if (generic) {
      for (const ScanKey& key : kGenericModifiers) {
        if (key.scanCode == scanCode) return key.virtualKey;
      }
    }
    for (const ScanKey& key : kUsScanOverrides) {
      if (key.scanCode == scanCode) return key.virtualKey;
    }
  }
  for (const KeyCodeRow& row : kKeyCodeTable) {
    if (IsLayoutRow(row) && row.scanCode == scanCode && (row.extended != 0) == extended) {
      return row.virtualKey;
    }
  }
  return 0;
}

unsigned KeyToScan(unsigned virtualKey, KeyboardLayoutHandle layout) {
  if (layout == kFrenchLayout) {
    for (const ScanKey& key : kFrenchKeys) {
      if (key.virtualKey == virtualKey) return key.scanCode;
    }
  }
  for (const ScanKey& key : kGenericModifiers) {
    if (key.virtualKey == virtualKey) return key.scanCode;
  }
  for (const KeyCodeRow& row : kKeyCodeTable) {
    if (!IsLayoutRow(row) || row.virtualKey != virtualKey || row.scanCode == 0) continue;
    // A key the French layout moved away from this scan code is found at its new place above.
    if (layout == kFrenchLayout && !row.extended && FrenchKeyOfScan(row.scanCode)) continue;
    return row.scanCode;
  }
  return 0;
}

// The character a key gives with Caps Lock on and no other key down.
int Characters(unsigned virtualKey, KeyboardLayoutHandle layout, std::u16string& out) {
  if (virtualKey >= 'A' && virtualKey <= 'Z') {
    out = std::u16string(1, static_cast<char16_t>(virtualKey));
    return 1;
  }
  if (layout == kFrenchLayout) {
    static constexpr struct { unsigned key; char16_t character; } kFrench[] = {
        {'1', u'&'},  {'2', u'\u00E9'}, {'3', u'"'},  {'4', u'\''}, {'5', u'('},
        {'6', u'-'},  {'7', u'\u00E8'}, {'8', u'_'},  {'9', u'\u00E7'}, {'0', u'\u00E0'},
        {0xDB, u')'}, {0xBB, u'='},     {0xBA, u'$'}, {0xC0, u'\u00F9'}, {0xDE, u'\u00B2'},
        {0xDC, u'*'}, {0xBC, u','},     {0xBE, u';'}, {0xBF, u':'},     {0xDF, u'!'},
        {0xE2, u'<'},
    };
    if (virtualKey == 0xDD) {  // the circumflex is a dead key
      out.assign(1, u'^');
      return -1;
    }
    for (const auto& entry : kFrench) {
      if (entry.key == virtualKey) {
        out = std::u16string(1, entry.character);
        return 1;
      }
    }
  } else {
    static constexpr struct { unsigned key; char16_t character; } kUs[] = {
        {0xBA, u';'}, {0xBB, u'='}, {0xBC, u','}, {0xBD, u'-'}, {0xBE, u'.'}, {0xBF, u'/'},
        {0xC0, u'`'}, {0xDB, u'['}, {0xDC, u'\\'}, {0xDD, u']'}, {0xDE, u'\''}, {0xE2, u'\\'},
    };
    if (virtualKey >= '0' && virtualKey <= '9') {
      out = std::u16string(1, static_cast<char16_t>(virtualKey));
      return 1;
    }
    for (const auto& entry : kUs) {
      if (entry.key == virtualKey) {
        out = std::u16string(1, entry.character);
        return 1;
      }
    }
  }
  static constexpr struct { unsigned key; char16_t character; } kCommon[] = {
      {0x08, u'\b'}, {0x09, u'\t'}, {0x0D, u'\r'}, {0x1B, u'\x1B'}, {0x20, u' '},
      {0x6A, u'*'},  {0x6B, u'+'},  {0x6D, u'-'},  {0x6E, u'.'},   {0x6F, u'/'},
  };
  if (virtualKey >= 0x60 && virtualKey <= 0x69) {
    out = std::u16string(1, static_cast<char16_t>(u'0' + (virtualKey - 0x60)));
    return 1;
  }
  for (const auto& entry : kCommon) {
    if (entry.key == virtualKey) {
      out = std::u16string(1, entry.character);
      return 1;
    }
  }
  out.clear();
  return 0;
}

}  // namespace

KeyboardLayoutHandle CurrentKeyboardLayout() { return ChosenLayout(); }

unsigned MapKeyCode(unsigned code, KeyMapType type, KeyboardLayoutHandle layout) {
  switch (type) {
    case KeyMapType::VkToVsc: return code <= 0xFF ? KeyToScan(code, layout) : 0;
    case KeyMapType::VscToVk: return ScanToKey(code & 0xFF, true, layout);
    case KeyMapType::VscToVkEx: return ScanToKey(code, false, layout);
  }
  return 0;
}

int KeyCharacters(unsigned virtualKey, unsigned /*scanCode*/, KeyboardLayoutHandle layout, std::u16string& out) {
  return Characters(virtualKey, layout, out);
}

bool UseKeyboardLayoutForTests(std::u16string_view layoutId) {
  if (layoutId.empty() || layoutId == u"00000409") {
    ChosenLayout() = kUsLayout;
    return true;
  }
  if (layoutId == u"0000040C" || layoutId == u"0000040c") {
    ChosenLayout() = kFrenchLayout;
    return true;
  }
  return false;
}

}  // namespace vespera::platform

// The key code table, the conversions through the keyboard-layout seam and the
// key names from table.xml, under a US layout and a French AZERTY layout.
#include "settings/KeyCodes.h"

#include "platform/KeyboardLayout.h"
#include "settings/KeyCodeTable.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace vespera {
namespace {

// Each test starts under the US layout and the shipped table. The destructor resets both seams, so
// a French layout or a temporary table set by one test does not carry into the next.
class KeyCodesTest : public ::testing::Test {
 protected:
  KeyCodesTest() {
    platform::UseKeyboardLayoutForTests(u"00000409");
    SetKeyTableFileForTests(u"");  // the table.xml beside the test program
  }
  ~KeyCodesTest() override {
    platform::UseKeyboardLayoutForTests(u"");
    SetKeyTableFileForTests(u"");
  }
  // A French layout, where the build's system lets one be chosen; false (and the test
  // skipped) where it does not (Wine maps keys by its X keyboard whatever layout is asked).
  static bool UseFrench() {
    // Switching can fail outright. Even when it succeeds, scan code 0x10 must come back as virtual
    // key 'A'; only a layout that really maps keys as AZERTY gives that.
    if (!platform::UseKeyboardLayoutForTests(u"0000040C")) return false;
    const KeyboardLayoutHandle layout = platform::CurrentKeyboardLayout();
    return platform::MapKeyCode(0x10, KeyMapType::VscToVkEx, layout) == 'A';
  }
  // Wraps the entries in the TABLE and KEYTABLE elements and writes table.xml into temp_,
  // returning its path. Each UTF-16 unit is narrowed to one char, so the entries are written as
  // plain ASCII.
  std::u16string TableFile(std::u16string_view entries) {
    return temp_.WriteFile(u"table.xml", "<?xml version=\"1.0\"?>\n<TABLE><KEYTABLE>" +
                                             std::string(entries.begin(), entries.end()) + "</KEYTABLE></TABLE>");
  }
  // Any table written here lives only as long as the fixture, which is why the destructor puts the
  // default table back.
  test::TempFolder temp_;
};

// The rows are not sorted by device code. Row 119 holds 0xE0, yet row 128 holds Home at 0x4A, and
// codes jump from 0x86 at row 114 to 0x8C at row 115. The spot checks pin this order.
TEST(KeyCodeTableTest, HasThe158RowsInTheirOrder) {
  ASSERT_EQ(kKeyCodeTable.size(), 158u);
  EXPECT_EQ(kKeyCodeTable[0].deviceCode, 0x04u);
  EXPECT_EQ(kKeyCodeTable[95].deviceCode, 0x73u);
  EXPECT_EQ(kKeyCodeTable[96].deviceCode, 0x74u);
  EXPECT_EQ(kKeyCodeTable[114].deviceCode, 0x86u);
  EXPECT_EQ(kKeyCodeTable[115].deviceCode, 0x8Cu);
  EXPECT_EQ(kKeyCodeTable[118].deviceCode, 0x8Fu);
  EXPECT_EQ(kKeyCodeTable[119].deviceCode, 0xE0u);
  const KeyCodeRow home = kKeyCodeTable[128];
  EXPECT_EQ(home.deviceCode, 0x4Au);
  EXPECT_EQ(home.virtualKey, 0x24);
  EXPECT_EQ(home.scanCode, 0x47);
  EXPECT_EQ(home.extended, 0xE0);
  EXPECT_EQ(kKeyCodeTable[157].deviceCode, 0xF6u);
  EXPECT_EQ(kKeyCodeTable[157].virtualKey, 0xAF);
  int extended = 0;
  // Counts the rows that carry the 0xE0 extended prefix; Home is one of them.
  for (const KeyCodeRow& row : kKeyCodeTable) extended += row.extended == 0xE0;
  EXPECT_EQ(extended, 17);
}

// Each pair is a virtual key and the usage expected under US. A key with no row, such as 0x07,
// gives 0.
TEST_F(KeyCodesTest, VkToUsageUnderAUsLayout) {
  const struct { unsigned vk; std::uint32_t usage; } cases[] = {
      {0x24, 0x4A}, {0x67, 0x5F}, {0xB3, 0xF0}, {0xAD, 0xF4}, {0xAF, 0xF6}, {0x41, 0x04}, {0x5A, 0x1D},
      {0x30, 0x27}, {0x0D, 0x28}, {0x2E, 0x4C}, {0x6E, 0x63}, {0x26, 0x52}, {0x68, 0x60}, {0xA3, 0xE4},
      {0xA2, 0xE0}, {0x5B, 0xE3}, {0xDC, 0x31}, {0x70, 0x3A}, {0x87, 0x73}, {0x00, 0x67}, {0x07, 0x00},
      {0x99, 0x87}, {0x88, 0x88},
  };
  for (const auto& c : cases) EXPECT_EQ(VkToUsage(c.vk), c.usage) << std::hex << "vk 0x" << c.vk;
}

// Usages without a key under this layout give 0, as do 0x99, 0x74 and 0x66. 0x87 and 0x99 map to
// each other in both directions.
TEST_F(KeyCodesTest, UsageToVkUnderAUsLayout) {
  const struct { std::uint32_t usage; unsigned vk; } cases[] = {
      {0x59, 0x61}, {0x04, 0x41}, {0x99, 0x00}, {0x4A, 0x24}, {0x5F, 0x67}, {0x28, 0x0D}, {0xE0, 0xA2},
      {0xE1, 0xA0}, {0xE4, 0xA3}, {0xF0, 0xB3}, {0xF6, 0xAF}, {0x9C, 0x0C}, {0x1D, 0x5A}, {0x33, 0xBA},
      {0x48, 0x13}, {0x87, 0x99}, {0x74, 0x00}, {0x00, 0x00}, {0x66, 0x00},
  };
  for (const auto& c : cases) EXPECT_EQ(UsageToVk(c.usage), c.vk) << std::hex << "usage 0x" << c.usage;
}

TEST_F(KeyCodesTest, EveryKeyOfTheTableComesBackUnderAUsLayout) {
  for (const KeyCodeRow& row : kKeyCodeTable) {
    // Only the keys this layout has where the table has them (Wine's X keyboard lacks F13..F24).
    const unsigned vk = UsageToVk(row.deviceCode);
    // Skips the rows this layout lacks or puts on another virtual key; only rows that convert
    // exactly as tabled are round-tripped.
    if (vk == 0 || vk != row.virtualKey) continue;
    const std::uint32_t back = VkToUsage(vk);
    // 0x32 (non-US #) shares its key with 0x31; Pause (0x48) shares scan code 0x45 with
    // Num Lock, whose row comes first, so VkToUsage gives Num Lock on every layout.
    if (row.deviceCode == 0x32 || row.deviceCode == 0x48) continue;
    EXPECT_EQ(back, row.deviceCode) << std::hex << "usage 0x" << row.deviceCode << " vk 0x" << vk;
  }
}

// Usage 0x04, which the US test pairs with 'A', gives 0x51 here, and 0x14 gives 'A'. Keys without
// characters, such as 0x4A and 0x24, convert as under US. Each pair is checked both ways.
TEST_F(KeyCodesTest, ConversionsFollowAFrenchLayout) {
  if (!UseFrench()) GTEST_SKIP() << "this build's system maps keys by its own keyboard only";
  const struct { std::uint32_t usage; unsigned vk; } cases[] = {
      {0x04, 0x51}, {0x14, 0x41}, {0x1A, 0x5A}, {0x1D, 0x57}, {0x33, 0x4D}, {0x10, 0xBC}, {0x59, 0x61},
      {0x4A, 0x24}, {0x1E, 0x31}, {0x2D, 0xDB},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UsageToVk(c.usage), c.vk) << std::hex << "usage 0x" << c.usage;
    EXPECT_EQ(VkToUsage(c.vk), c.usage) << std::hex << "vk 0x" << c.vk;
  }
}

// KeyName tries three sources in order: the layout's character, then the table text, then the code
// in lowercase hexadecimal with no prefix (0xE8 gives "e8").
TEST_F(KeyCodesTest, KeyNamesUnderAUsLayout) {
  EXPECT_EQ(KeyName(0x41), u"A") << "the layout's character whatever the table says";
  EXPECT_EQ(KeyName(0x70), u"F1") << "no character: the table text";
  EXPECT_EQ(KeyName(0x31), u"1");
  EXPECT_EQ(KeyName(0xBA), u";");
  EXPECT_EQ(KeyName(0x24), u"Home");
  EXPECT_EQ(KeyName(0x07), u"7") << "no table text: the code in hexadecimal";
  EXPECT_EQ(KeyName(0xE8), u"e8");
}

TEST_F(KeyCodesTest, KeyNamesUnderAFrenchLayout) {
  if (!UseFrench()) GTEST_SKIP() << "this build's system maps keys by its own keyboard only";
  EXPECT_EQ(KeyName(0x41), u"A");
  // The layout's character for 0x31 is an ampersand. It comes back doubled so a menu shows it
  // instead of taking it as a mnemonic marker.
  EXPECT_EQ(KeyName(0x31), u"&&") << "the ampersand doubled for menus";
  EXPECT_EQ(KeyName(0x32), u"\u00E9");
  EXPECT_EQ(KeyName(0xDD), u"]") << "a dead key keeps the table text";
  EXPECT_EQ(KeyName(0x70), u"F1");
}

// Mouse codes 0x201, 0x204 and 0x207 come only from the table. Codes with no text get "VK:" plus
// unpadded lowercase hex, so 0xFF gives "VK:ff".
TEST_F(KeyCodesTest, KeyEventNames) {
  EXPECT_EQ(KeyEventName(0x201), u"Left Button");
  EXPECT_EQ(KeyEventName(0x204), u"Right Button");
  EXPECT_EQ(KeyEventName(0x207), u"Middle Button");
  EXPECT_EQ(KeyEventName(0x0D), u"Enter") << "the text before the comma";
  EXPECT_EQ(KeyEventName(0x1B), u"Esc");
  EXPECT_EQ(KeyEventName(0x41), u"A") << "other codes: KeyName";
  EXPECT_EQ(KeyEventName(0xFF), u"VK:ff") << "no table text";
  EXPECT_EQ(KeyEventName(0x20), u"Space");
}

// A table text beginning "VK:" wins even over the layout's character for 0x41. Event names are cut
// at the first comma ("Left,Button" gives "Left"). 0x204, absent from this table, falls back to
// "VK:204".
TEST_F(KeyCodesTest, TableTextsWithVkAreReturnedUnchanged) {
  SetKeyTableFileForTests(TableFile(u"<CODE_41>VK:Letter A</CODE_41><CODE_0d>Enter,Return</CODE_0d>"
                                    u"<CODE_70>Function 1</CODE_70><CODE_201>Left,Button</CODE_201>"));
  EXPECT_EQ(KeyName(0x41), u"VK:Letter A");
  EXPECT_EQ(KeyName(0x70), u"Function 1");
  EXPECT_EQ(KeyEventName(0x0D), u"Enter");
  EXPECT_EQ(KeyEventName(0x201), u"Left");
  EXPECT_EQ(KeyEventName(0x204), u"VK:204");
}

// The path points at a file that does not exist yet. Lookups fall back to hex text or the layout's
// character, and the empty table is loaded again on the next lookup.
TEST_F(KeyCodesTest, AMissingTableFallsBackAndIsTriedAgain) {
  SetKeyTableFileForTests(temp_.File(u"table.xml"));
  EXPECT_EQ(KeyName(0x70), u"70");
  EXPECT_EQ(KeyName(0x41), u"A");
  EXPECT_EQ(KeyEventName(0x0D), u"VK:d");
  // The return value is not needed: the file lands on the same path given to
  // SetKeyTableFileForTests.
  TableFile(u"<CODE_0d>Enter</CODE_0d>");
  EXPECT_EQ(KeyEventName(0x0D), u"Enter") << "the load is tried again while the table is empty";
}

// Every code from 0x01 to 0xFE must have shipped text, except those listed as unassigned. The
// three mouse codes are checked after the loop.
TEST_F(KeyCodesTest, TheShippedTableNamesEveryKeyAndMouseCode) {
  for (unsigned code = 0x01; code <= 0xFE; ++code) {
    const bool unassigned = code == 0x07 || code == 0x0A || code == 0x0B || code == 0x0E || code == 0x0F ||
                            (code >= 0x3A && code <= 0x40) || code == 0x5E || (code >= 0x88 && code <= 0x8F) ||
                            (code >= 0x97 && code <= 0x9F) || code == 0xB8 || code == 0xB9 ||
                            (code >= 0xC3 && code <= 0xDA) || code == 0xE0 || code == 0xE8 || code == 0xFC;
    if (unassigned) continue;
    EXPECT_FALSE(KeyTableText(code).empty()) << std::hex << "CODE_" << code;
  }
  for (unsigned code : {0x201u, 0x204u, 0x207u}) EXPECT_FALSE(KeyTableText(code).empty());
}

}  // namespace
}  // namespace vespera

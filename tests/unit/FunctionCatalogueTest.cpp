// The function catalogue: the device code table in both directions, the name keys and
// display names, the ORBIT_FOCUS positions and CanReassign.
#include "settings/FunctionCatalogue.h"
#include "settings/MacroFiles.h"
#include "unit/SettingsTestSupport.h"

#include <gtest/gtest.h>

namespace vespera {
namespace {

// Function codes missing from the table give no device code, and device codes outside it give no
// function code. Several device codes, such as 0x0003 and 0x00FF, read back to 0x2000, while
// 0x2000 itself gives only 0x0000.
TEST(FunctionCatalogueTest, DeviceCodesFromTheTopOfTheTable) {
  const struct {
    std::uint16_t functionCode;
    std::optional<std::uint16_t> deviceCode;
  } toDevice[] = {
      {0x2000, 0x0000}, {0x2011, 0x00B0}, {0x2014, 0x00B4}, {0x2015, 0x00B3}, {0x2016, 0x00BE},
      {0x2031, 0x00F8}, {0x203C, 0x00EF}, {0x2055, 0x0114}, {0x2057, 0x0133}, {0x2062, 0x01E1},
      {0x2068, 0x01EB}, {0x2090, 0x0181}, {0x2070, 0x01F0},
      {0x2001, std::nullopt}, {0x2020, std::nullopt}, {0x2042, std::nullopt}, {0x2080, std::nullopt},
      {0x2105, std::nullopt}, {0x1234, std::nullopt},
  };
  for (const auto& c : toDevice) EXPECT_EQ(DeviceCodeOf(c.functionCode), c.deviceCode) << std::hex << c.functionCode;

  const struct {
    std::uint16_t deviceCode;
    std::optional<std::uint16_t> functionCode;
  } fromDevice[] = {
      {0x0000, 0x2000}, {0x0003, 0x2000}, {0x00FF, 0x2000}, {0x00B3, 0x2015}, {0x00B4, 0x2014},
      {0x00F4, 0x203A}, {0x0132, 0x2056}, {0x01EA, 0x2067}, {0x0181, 0x2090}, {0x01F0, 0x2070},
      {0x0004, std::nullopt}, {0x00B5, std::nullopt}, {0x0200, std::nullopt}, {0xFFFF, std::nullopt},
  };
  for (const auto& c : fromDevice) EXPECT_EQ(FunctionCodeOfDevice(c.deviceCode), c.functionCode) << std::hex << c.deviceCode;
}

// Each row's device code must read back to its own function code. The reverse is checked only for
// rows not set to function::kDisable, since DeviceCodeOf answers a single device code per function
// code.
TEST(FunctionCatalogueTest, EveryRowReadsBackToItsOwnCodeExceptTheLaterDisableRows) {
  for (const DeviceCodeRow& row : kDeviceCodeTable) {
    EXPECT_EQ(FunctionCodeOfDevice(row.deviceCode), row.functionCode) << std::hex << row.deviceCode;
    if (row.functionCode != function::kDisable) {
      EXPECT_EQ(DeviceCodeOf(row.functionCode), row.deviceCode);
    }
  }
}

// Codes 0x2101 to 0x2137 are macros 1 to 55, because 0x37 is 55. The codes 0x2100 and 0x2138 and
// any code outside that range give 0.
TEST(FunctionCatalogueTest, MacroNumbers) {
  const std::pair<std::uint16_t, int> cases[] = {
      {0x2100, 0}, {0x2101, 1}, {0x2137, 55}, {0x2138, 0}, {0x2000, 0}, {0x0000, 0}, {0xFFFF, 0}};
  for (const auto& [code, n] : cases) EXPECT_EQ(MacroNumberOf(code), n) << std::hex << code;
}

TEST(FunctionCatalogueTest, OrbitFocusPositionNamesAButton) {
  const std::pair<std::uint8_t, int> cases[] = {{0x00, 0}, {0x02, 1}, {0x01, 2}, {0x05, 3}, {0x06, 4},
                                                {0x03, 5}, {0x04, 6}, {0x07, 7}, {0xBE, 8},
                                                {0xBF, -1}, {0xFF, -1}, {0x08, -1}};
  // Positions without a button give -1, such as 0x08 just past the run 0x00 to 0x07 and 0xBF just
  // past 0xBE.
  for (const auto& [position, button] : cases) EXPECT_EQ(OrbitFocusButton(position), button) << int{position};
}

class FunctionNameTest : public test::SettingsFolderTest {
 protected:
  // Loads a small language document with a few keys in each section the names are looked up in.
  // Parse runs after LoadBytes so that the lookups see those sections.
  FunctionNameTest() {
    language_.LoadBytes(
        "<?xml version=\"1.0\"?><STRINGS>"
        "<FUNCTION><SCROLL_UP>Scroll up</SCROLL_UP><DISABLE>Off</DISABLE><MACRO>Macro</MACRO></FUNCTION>"
        "<MACRO_FUNC><PLAY_TOGGLE>Toggle</PLAY_TOGGLE><INSERT_MOUSE_TRACKING>Track</INSERT_MOUSE_TRACKING></MACRO_FUNC>"
        "<PROFILE_PIC><CLEAR_PIC>Clear picture</CLEAR_PIC></PROFILE_PIC>"
        "<FUNC_LIST><EMPTY>Empty</EMPTY><STATIC>Static</STATIC></FUNC_LIST>"
        "<SCRIPT_SETTING><STR_MACRO>Macro</STR_MACRO></SCRIPT_SETTING></STRINGS>");
    language_.Parse();
  }
  MarkupDoc language_;
};

// Each code is looked up under the key of its own section. A code with no key gives an empty name,
// and so does a key the document leaves without text, as for 0x2017.
TEST_F(FunctionNameTest, NamesComeFromTheirSections) {
  const std::pair<std::uint16_t, std::u16string> cases[] = {
      {0x2016, u"Scroll up"}, {0x2000, u"Off"}, {0x2100, u"Macro"}, {0x0553, u"Toggle"},
      {0x0588, u"Track"}, {0x0571, u"Clear picture"}, {0x1110, u"Empty"}, {0x1000, u"Static"},
      {0x2105, u""}, {0x1234, u""}, {0x2017, u""} /* key without a text */};
  for (const auto& [code, name] : cases) EXPECT_EQ(GetFunctionName(language_, code), name) << std::hex << code;
}

TEST_F(FunctionNameTest, MacroDisplayNameIsTheSlotNameOrNumbered) {
  MacroRecord named;
  named.name = u"Reload";
  // For 0x2103 the saved name wins, MacroNumberOf giving 3. Macro 55 has no saved name, so it gets
  // the document's "Macro" text with its number appended.
  SaveProfileMacro(named, 0, 11, u"Macro");  // slot 2, macro 3
  EXPECT_EQ(MacroDisplayName(language_, 0x2103), u"Reload");
  EXPECT_EQ(MacroDisplayName(language_, 0x2137), u"Macro55");
  EXPECT_EQ(MacroDisplayName(language_, 0x2011), u"") << "not a macro";
}

TEST(FunctionCatalogueTest, CanReassignOnlyKeepsTheLastLeftButton) {
  // In the default profile button 0 cannot be reassigned while button 1 can, and indexes outside
  // the buttons, 9 and -1, are allowed. Making button 3 a left button frees both. Disabling button
  // 0 then makes button 3 the last left button, so it is locked.
  ProfileRecord record = DefaultProfile();
  EXPECT_FALSE(CanReassign(record, 0));
  EXPECT_TRUE(CanReassign(record, 1));
  EXPECT_TRUE(CanReassign(record, 9));
  EXPECT_TRUE(CanReassign(record, -1));
  record.buttons[3].SetFunctionCode(function::kMouseLeft);
  EXPECT_TRUE(CanReassign(record, 0));
  EXPECT_TRUE(CanReassign(record, 3));
  record.buttons[0].SetFunctionCode(function::kDisable);
  EXPECT_FALSE(CanReassign(record, 3)) << "the left button moved to button 4";
}

}  // namespace
}  // namespace vespera

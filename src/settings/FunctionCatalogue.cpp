/*
 * Holds the function catalogue's tables and lookups. kNamedCodes links FunctionCodes, macro editor
 * commands, profile picture commands and lighting list entries to the section and key of their
 * display text in the language document. kDeviceCodeTable links FunctionCodes to the mouse's
 * device codes in both directions. Every lookup scans its table linearly and returns the first
 * match, so row order decides which row wins when a code repeats. Macro codes are in neither
 * table: their number is the offset from kMacroBase, and their display name comes from the macro's
 * slot file.
 */
#include "settings/FunctionCatalogue.h"

#include "settings/MacroFiles.h"

#include <algorithm>

namespace vespera {

namespace {

// One row of kNamedCodes: a code and the section and key of its text in the language document.
struct NamedCode {
  std::uint16_t code;
  std::u16string_view section;
  std::u16string_view key;
};

// Section names of the language document that the rows below refer to.
constexpr std::u16string_view kFunction = u"FUNCTION";
constexpr std::u16string_view kMacroFunc = u"MACRO_FUNC";
constexpr std::u16string_view kProfilePic = u"PROFILE_PIC";
constexpr std::u16string_view kFuncList = u"FUNC_LIST";

constexpr NamedCode kNamedCodes[] = {
    {0x2000, kFunction, u"DISABLE"},
    {0x2001, kFunction, u"DEFAULT"},
    {0x2010, kFunction, u"MOUSE"},
    {0x2011, kFunction, u"MOUSE_LEFT"},
    {0x2012, kFunction, u"MOUSE_RIGHT"},
    {0x2013, kFunction, u"MOUSE_WHEEL"},
    {0x2014, kFunction, u"MOUSE_FORWARD"},
    {0x2015, kFunction, u"MOUSE_BACK"},
    {0x2016, kFunction, u"SCROLL_UP"},
    {0x2017, kFunction, u"SCROLL_DOWN"},
    {0x2020, kFunction, u"KB_KEY"},
    {0x2030, kFunction, u"MEDIA"},
    {0x2031, kFunction, u"MEDIA_WEB"},
    {0x2032, kFunction, u"MEDIA_MAIL"},
    {0x2033, kFunction, u"MEDIA_PLAYER"},
    {0x2034, kFunction, u"MEDIA_PLAY_PAUSE"},
    {0x2035, kFunction, u"MEDIA_STOP"},
    {0x2036, kFunction, u"MEDIA_NEXT_TRACK"},
    {0x2037, kFunction, u"MEDIA_PREV_TRACK"},
    {0x2038, kFunction, u"MEDIA_VOL_UP"},
    {0x2039, kFunction, u"MEDIA_VOL_DOWN"},
    {0x203A, kFunction, u"MEDIA_MUTE"},
    {0x203B, kFunction, u"MEDIA_CALCU"},
    {0x203C, kFunction, u"MEDIA_MY_COMPUTER"},
    {0x2040, kFunction, u"RAPID_FIRE"},
    {0x2041, kFunction, u"RAPID_FIRE_MOUSE"},
    {0x2042, kFunction, u"RAPID_FIRE_MOUSE_LEFT"},
    {0x2043, kFunction, u"RAPID_FIRE_MOUSE_RIGHT"},
    {0x2044, kFunction, u"RAPID_FIRE_MOUSE_WHEEL"},
    {0x2045, kFunction, u"RAPID_FIRE_MOUSE_FORWARD"},
    {0x2046, kFunction, u"RAPID_FIRE_MOUSE_BACK"},
    {0x2047, kFunction, u"RAPID_FIRE_KB"},
    {0x2050, kFunction, u"PROFILE"},
    {0x2051, kFunction, u"PROFILE_1"},
    {0x2052, kFunction, u"PROFILE_2"},
    {0x2053, kFunction, u"PROFILE_3"},
    {0x2054, kFunction, u"PROFILE_4"},
    {0x2055, kFunction, u"PROFILE_5"},
    {0x2056, kFunction, u"PROFILE_CYCLE_ADD"},
    {0x2057, kFunction, u"PROFILE_CYCLE_SUB"},
    {0x2060, kFunction, u"DPI"},
    {0x2061, kFunction, u"DPI_1"},
    {0x2062, kFunction, u"DPI_2"},
    {0x2063, kFunction, u"DPI_3"},
    {0x2064, kFunction, u"DPI_4"},
    {0x2065, kFunction, u"DPI_ADD"},
    {0x2066, kFunction, u"DPI_SUB"},
    {0x2067, kFunction, u"DPI_CYCLE_ADD"},
    {0x2068, kFunction, u"DPI_CYCLE_SUB"},
    {0x2070, kFunction, u"SENSOR_ON_OFF"},
    {0x2080, kFunction, u"ORBIT_FOCUS"},
    {0x2090, kFunction, u"CHANGE_LED_MODE"},
    {0x2100, kFunction, u"MACRO"},
    {0x0550, kMacroFunc, u"PLAY_ONE"},
    {0x0551, kMacroFunc, u"PLAY_TIMES"},
    {0x0552, kMacroFunc, u"PLAY_REPEATE_PRESSED"},
    {0x0553, kMacroFunc, u"PLAY_TOGGLE"},
    {0x0554, kMacroFunc, u"RELEASE_PLAY_ONE"},
    {0x0555, kMacroFunc, u"RELEASE_PLAY_TOGGLE"},
    {0x0580, kMacroFunc, u"INSERT_MOUSE"},
    {0x0581, kMacroFunc, u"INSERT_KEYSTROKE"},
    {0x0582, kMacroFunc, u"INSERT_DELAY"},
    {0x0583, kMacroFunc, u"INSERT_LCLICK"},
    {0x0584, kMacroFunc, u"INSERT_RCLICK"},
    {0x0585, kMacroFunc, u"INSERT_MCLICK"},
    {0x0586, kMacroFunc, u"INSERT_FORWARD"},
    {0x0587, kMacroFunc, u"INSERT_BACKWARD"},
    {0x0588, kMacroFunc, u"INSERT_MOUSE_TRACKING"},
    {0x0570, kProfilePic, u"LOAD_PIC"},
    {0x0571, kProfilePic, u"CLEAR_PIC"},
    {0x1000, kFuncList, u"STATIC"},
    {0x1001, kFuncList, u"COLOR_WAVE"},
    {0x1002, kFuncList, u"BOUNCE"},
    {0x1003, kFuncList, u"SINGLE_KEY"},
    {0x1004, kFuncList, u"CUSTOMIZE"},
    {0x1005, kFuncList, u"SWIRL_EFFECT"},
    {0x1006, kFuncList, u"STAR"},
    {0x1007, kFuncList, u"COLOR_CYCLE"},
    {0x1008, kFuncList, u"BREATH"},
    {0x1009, kFuncList, u"MORSE"},
    {0x100A, kFuncList, u"MULTILAYER"},
    {0x100D, kFuncList, u"CHASE"},
    {0x100F, kFuncList, u"OFF"},
    {0x1010, kFuncList, u"SYSTEM_STATUS"},
    {0x1100, kFuncList, u"LEFT_RIGHT"},
    {0x1101, kFuncList, u"RIGHT_LEFT"},
    {0x1102, kFuncList, u"TOP_BOTTOM"},
    {0x1103, kFuncList, u"BOTTOM_TOP"},
    {0x1106, kFuncList, u"SUB_CROSS_MODE"},
    {0x1107, kFuncList, u"BACKGROUND"},
    {0x1109, kFuncList, u"RAIN"},
    {0x110A, kFuncList, u"SKY"},
    {0x110B, kFuncList, u"SUB_RIPPLE"},
    {0x110C, kFuncList, u"RANDOM"},
    {0x110D, kFuncList, u"EQUALIZER"},
    {0x110E, kFuncList, u"CPU_LOADING"},
    {0x110F, kFuncList, u"KEY"},
    {0x1110, kFuncList, u"EMPTY"},
};

// std::to_string yields only ASCII digits and a possible minus sign, so widening each char is
// enough; 42 gives u"42".
std::u16string Decimal(int value) {
  std::u16string text;
  for (const char c : std::to_string(value)) text.push_back(static_cast<char16_t>(c));
  return text;
}

}  // namespace

// DISABLE has three rows (0x0000, 0x0003, 0x00FF). Writing DISABLE sends 0x0000, while reading any
// of the three gives DISABLE back. KB_KEY, RAPID_FIRE and ORBIT_FOCUS have no row.
const std::array<DeviceCodeRow, kDeviceCodeRowCount> kDeviceCodeTable = {{
    {0x2000, 0x0000}, {0x2000, 0x0003}, {0x2000, 0x00FF}, {0x2011, 0x00B0}, {0x2012, 0x00B1},
    {0x2013, 0x00B2}, {0x2014, 0x00B4}, {0x2015, 0x00B3}, {0x2016, 0x00BE}, {0x2017, 0x00BF},
    {0x2031, 0x00F8}, {0x2032, 0x00ED}, {0x2033, 0x00EC}, {0x2034, 0x00F0}, {0x2035, 0x00F1},
    {0x2036, 0x00F3}, {0x2037, 0x00F2}, {0x2038, 0x00F6}, {0x2039, 0x00F5}, {0x203A, 0x00F4},
    {0x203B, 0x00EE}, {0x203C, 0x00EF}, {0x2051, 0x0110}, {0x2052, 0x0111}, {0x2053, 0x0112},
    {0x2054, 0x0113}, {0x2055, 0x0114}, {0x2056, 0x0132}, {0x2057, 0x0133}, {0x2061, 0x01E0},
    {0x2062, 0x01E1}, {0x2063, 0x01E2}, {0x2064, 0x01E3}, {0x2065, 0x01E8}, {0x2066, 0x01E9},
    {0x2067, 0x01EA}, {0x2068, 0x01EB}, {0x2090, 0x0181}, {0x2070, 0x01F0},
}};

int MacroNumberOf(std::uint16_t functionCode) {
  // The subtraction is done in int, so codes below the base give a negative n and return 0. 0x2105
  // gives 5, and 0x2100, the MACRO heading, gives 0.
  const int n = functionCode - function::kMacroBase;
  return n >= 1 && n <= 55 ? n : 0;
}

std::optional<std::uint16_t> DeviceCodeOf(std::uint16_t functionCode) {
  for (const DeviceCodeRow& row : kDeviceCodeTable)
    if (row.functionCode == functionCode) return row.deviceCode;
  return std::nullopt;
}

std::optional<std::uint16_t> FunctionCodeOfDevice(std::uint16_t deviceCode) {
  for (const DeviceCodeRow& row : kDeviceCodeTable)
    if (row.deviceCode == deviceCode) return row.functionCode;
  return std::nullopt;
}

int OrbitFocusButton(std::uint8_t position) {
  // A value that is not listed leaves found at the end, at index 10. Both that and the tenth value
  // (index 9) fail the test below.
  const auto found = std::find(kOrbitFocusPositions.begin(), kOrbitFocusPositions.end(), position);
  const int button = static_cast<int>(found - kOrbitFocusPositions.begin());
  // 0x05 is at index 3, which gives button 3; 0xBE gives button 8; 0xBF gives -1.
  return button < kButtonCount ? button : -1;
}

std::optional<NameKey> FunctionNameKey(std::uint16_t code) {
  for (const NamedCode& named : kNamedCodes)
    if (named.code == code) return NameKey{named.section, named.key};
  return std::nullopt;
}

std::u16string GetFunctionName(MarkupDoc& language, std::uint16_t code) {
  const std::optional<NameKey> key = FunctionNameKey(code);
  // A code without a name key returns empty text without consulting the document.
  return key ? language.LookupText(key->section, key->key) : std::u16string();
}

std::u16string MacroDisplayName(MarkupDoc& language, std::uint16_t code) {
  const int n = MacroNumberOf(code);
  if (n == 0) return {};
  // The STR_MACRO text serves both as the slot file name part in SlotFilePath and as the prefix of
  // the fallback name.
  const std::u16string macroText = language.LookupText(u"SCRIPT_SETTING", u"STR_MACRO");
  MacroRecord record;
  LoadSlot(n - 1, record, macroText);
  // An unnamed macro 3 shows as the STR_MACRO text followed by "3".
  return record.name.empty() ? macroText + Decimal(n) : record.name;
}

bool CanReassign(const ProfileRecord& record, int button) {
  // Out-of-range buttons and buttons not holding MOUSE_LEFT can always be reassigned.
  if (button < 0 || button >= kButtonCount) return true;
  if (record.buttons[button].FunctionCode() != function::kMouseLeft) return true;
  // A MOUSE_LEFT button can be reassigned only if another button also holds MOUSE_LEFT, so two
  // MOUSE_LEFT buttons are both free.
  return std::count_if(record.buttons.begin(), record.buttons.end(), [](const ButtonAssignment& b) {
           return b.FunctionCode() == function::kMouseLeft;
         }) > 1;
}

}  // namespace vespera

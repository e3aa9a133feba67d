// Buttons to the virtual mouse and back: the reports sent, what the mouse's buttons then
// do when pressed, and what reads back.
#include "settings/ButtonTransfer.h"
#include "settings/FunctionCatalogue.h"
#include "settings/MacroTransfer.h"
#include "unit/SettingsSessionFixture.h"
#include "vmouse/model/ButtonPress.h"

namespace vespera {
namespace {

using test::kMacroText;
using vmouse::ButtonPress;

// Reads a little-endian 16-bit value at byte offset at, so the bytes 0xE1 0x01 read as 0x01E1.
std::uint16_t Word(const vmouse::Report& report, int at) {
  return static_cast<std::uint16_t>(report[at] | report[at + 1] << 8);
}

// Builds an assignment from a function code, with optional virtual-key and Ctrl bytes for KB_KEY.
ButtonAssignment Assignment(std::uint16_t code, std::uint8_t virtualKey = 0, std::uint8_t ctrl = 0) {
  ButtonAssignment assignment;
  assignment.SetFunctionCode(code);
  assignment.bytes[ButtonAssignment::kVirtualKey] = virtualKey;
  assignment.bytes[ButtonAssignment::kCtrl] = ctrl;
  return assignment;
}

class ButtonTransferTest : public test::SettingsSessionTest {
 protected:
  // Clears the log after the greeting so each test's Requests() holds only its own writes.
  ButtonTransferTest() { OpenAndGreet(); mouse_.ClearLog(); }

  ProfileRecord& Record() { return profiles_.profiles[0]; }
  ButtonPress Press(int button) const { return vmouse::PressButton(mouse_.State().working.profiles[0], button); }

  // The macro numbers of the nine name headers, as the read-back of a profile gets them.
  MacroNumbers ReadMacroNumbers() {
    MacroNumbers numbers{};
    // Fills one number for each button from profile 0's name headers, the same way a profile
    // read-back gets them.
    for (int b = 0; b < kButtonCount; ++b) ReadButtonMacro(driver_, 0, b, numbers[b], kMacroText);
    return numbers;
  }
};

// Without clearing first, each write is a single 0x51 0x20 request carrying the slot code at bytes
// 2–3 and the device code at bytes 4–5. A button's own default travels as 0x00FF. Button 7 always
// gets PROFILE_CYCLE_ADD, whatever is asked. On button 4, functions with no device code, and
// KB_KEY with no key, all send 0x00B3.
TEST_F(ButtonTransferTest, KeyFunctionWrites) {
  const struct {
    const char* what;
    int button;
    ButtonAssignment assignment;
    std::uint16_t sent;
  } cases[] = {
      {"DISABLE", 0, Assignment(0x2000), 0x0000},
      {"a button's own default", 0, Assignment(0x2011), 0x00FF},
      {"MOUSE_LEFT elsewhere", 1, Assignment(0x2011), 0x00B0},
      {"DPI_2", 3, Assignment(0x2062), 0x01E1},
      {"DPI_CYCLE_ADD, button 6's default", 5, Assignment(0x2067), 0x00FF},
      {"PROFILE_CYCLE_ADD on button 7 is never its default", 6, Assignment(0x2056), 0x0132},
      {"button 7 is forced to PROFILE_CYCLE_ADD", 6, Assignment(0x2012), 0x0132},
      {"MEDIA_MUTE", 5, Assignment(0x203A), 0x00F4},
      {"RAPID_FIRE has no device code", 3, Assignment(0x2042), 0x00B3},
      {"ORBIT_FOCUS has no device code", 3, Assignment(0x2080), 0x00B3},
      {"KB_KEY without a key", 3, Assignment(0x2020), 0x00B3},
      {"KB_KEY A travels as its usage", 2, Assignment(0x2020, 0x41), 0x0004},
      {"KB_KEY Ctrl alone", 2, Assignment(0x2020, 0, 1), 0x00E0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Record().buttons[c.button] = c.assignment;
    mouse_.ClearLog();
    EXPECT_EQ(WriteButton(driver_, c.button, Record(), false, kMacroText), 0);
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0][0], 0x51);
    EXPECT_EQ(requests[0][1], 0x20);
    EXPECT_EQ(Word(requests[0], 2), kButtonSlotCodes[c.button]);
    EXPECT_EQ(Word(requests[0], 4), c.sent);
    // The virtual mouse's working key functions must then hold the same code that was sent.
    EXPECT_EQ(mouse_.State().working.profiles[0].keyFunctions[c.button], c.sent);
  }
  // The forcing on button 7 also rewrites the record, not just what is sent.
  EXPECT_EQ(Record().buttons[6].FunctionCode(), function::kProfileCycleAdd);
}

TEST_F(ButtonTransferTest, ClearingFirstEmptiesTheSlotBeforeTheFunction) {
  // Puts a macro on button 5 first, so that clearing has something to empty.
  DownloadMacro(driver_, 4, 0xB4, test::KeyMacro(u"\x07", 3));
  ASSERT_EQ(Press(4).kind, ButtonPress::Kind::Macro);
  mouse_.ClearLog();
  Record().buttons[4].SetFunctionCode(0x2062);
  EXPECT_EQ(WriteButton(driver_, 4, Record(), true, kMacroText), 0);
  const auto requests = Requests();
  // Clearing sends an empty binding (low 10 bits all ones) and a zeroed 0x19 name header before
  // the 0x20 key function.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0][1], 0x18);
  EXPECT_EQ(Word(requests[0], 4) & 0x3FF, 0x3FF);
  EXPECT_EQ(requests[1][1], 0x19);
  EXPECT_TRUE(std::all_of(&requests[1][4], &requests[1][4 + 32], [](std::uint8_t b) { return b == 0; }));
  EXPECT_EQ(requests[2][1], 0x20);
  EXPECT_EQ(Press(4), (ButtonPress{ButtonPress::Kind::Function, 0x01E1, 0, {}}));
}

TEST_F(ButtonTransferTest, MacroComesFromItsSlotFileWithTheMacroNumberAsHeader) {
  // KeyMacro(name, strokes, loop type): 20 strokes give 20 × 2 + 1 = 41 events, sent as three
  // event packets after the name header and binding.
  StoreSlotFile(11, test::KeyMacro(u"Burst", 20, 2));  // macro 12
  Record().buttons[2].SetFunctionCode(0x210C);
  EXPECT_EQ(WriteButton(driver_, 2, Record(), false, kMacroText), 0);
  const auto requests = Requests();
  ASSERT_EQ(requests.size(), 2u + 3u) << "name, binding, 41 events in 3 packets";
  EXPECT_EQ(Word(requests[0], 4), 12) << "the name header carries the macro number, not the name";
  EXPECT_EQ(Word(requests[0], 6), 0);
  const ButtonPress press = Press(2);
  EXPECT_EQ(press.kind, ButtonPress::Kind::Macro);
  // On button 3, the mouse plays the macro under code 0xB2.
  EXPECT_EQ(press.code, 0xB2);
  EXPECT_EQ(press.playMode, PlayModeOfLoopType(2));
  EXPECT_EQ(press.events.size(), 41u);
}

// A scroll that is not the wheel step's own direction goes out as a one-step macro. The requests
// are: a 0x19 header with the function's low byte, a 0x18 binding in play mode 2, one 0x53 packet
// with two entries, then the 0x20 key function. Buttons 1 and 6 use a 0x0080 delay; the wheel
// steps use 0x0140.
TEST_F(ButtonTransferTest, WheelStepsNativelyOrAsOneStepMacros) {
  const struct {
    const char* what;
    int button;
    std::uint16_t code;
    std::uint8_t value;
    std::uint16_t delay;
  } cases[] = {
      {"SCROLL_UP on button 1", 0, 0x2016, 0x01, 0x0080},
      {"SCROLL_DOWN on button 6", 5, 0x2017, 0xFF, 0x0080},
      {"SCROLL_DOWN on the wheel-up step", 7, 0x2017, 0xFF, 0x0140},
      {"SCROLL_UP on the wheel-down step", 8, 0x2016, 0x01, 0x0140},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Record().buttons[c.button].SetFunctionCode(c.code);
    mouse_.ClearLog();
    EXPECT_EQ(WriteButton(driver_, c.button, Record(), false, kMacroText), 0);
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0][1], 0x19);
    EXPECT_EQ(Word(requests[0], 4), 0);
    EXPECT_EQ(Word(requests[0], 6), c.code & 0xFF);
    EXPECT_EQ(Word(requests[0], 8), 0x20);
    EXPECT_EQ(requests[1][1], 0x18);
    EXPECT_EQ(Word(requests[1], 4) & 0x3FF, kButtonSlotCodes[c.button]);
    // The play mode sits in the top three bits of byte 5 of the binding.
    EXPECT_EQ(requests[1][5] >> 5, 2) << "play mode";
    EXPECT_EQ(requests[2][0], 0x53);
    EXPECT_EQ(requests[2][2], 2) << "two entries";
    // The first entry is the scroll value (0x01 up, 0xFF down) with its delay, and the second is
    // the end entry.
    const std::array<std::uint8_t, 8> entries = {c.value, 0x9E, static_cast<std::uint8_t>(c.delay),
                                                 static_cast<std::uint8_t>(c.delay >> 8), 0x00, 0xFC, 0, 0};
    EXPECT_TRUE(std::equal(entries.begin(), entries.end(), &requests[2][4]));
    // Each of the 15 entry places is 4 bytes long; the unused ones from 2 to 14 carry 0x1C in
    // their second byte.
    for (int entry = 2; entry < 15; ++entry) EXPECT_EQ(requests[2][4 + 4 * entry + 1], 0x1C) << entry;
    EXPECT_EQ(requests[3][1], 0x20) << "the key function names the step";
    EXPECT_EQ(Word(requests[3], 4), *DeviceCodeOf(c.code));
    // The flags are sent before Press, so that a remapped wheel step plays its macro instead of
    // scrolling natively.
    driver_.SetWheelFlags(WheelRemapFlags(Record()));
    EXPECT_EQ(Press(c.button).kind, ButtonPress::Kind::Macro);
  }
  // SCROLL_UP on button 8 is the wheel's own step, so only the name header and an empty binding go
  // out, with no macro and no key function.
  Record().buttons[7].SetFunctionCode(0x2016);
  mouse_.ClearLog();
  EXPECT_EQ(WriteButton(driver_, 7, Record(), false, kMacroText), 0);
  const auto native = Requests();
  ASSERT_EQ(native.size(), 2u) << "the wheel's own step: name header and an empty binding";
  EXPECT_EQ(native[1][1], 0x18);
  EXPECT_EQ(Word(native[1], 4) & 0x3FF, 0x3FF);
}

// Every kind of function on every button, written as a whole profile and read back.
TEST_F(ButtonTransferTest, EveryFunctionClassOnEveryButtonRoundTrips) {
  // Slot 4 is macro 5, code 0x2105, and its three strokes give 7 events.
  StoreSlotFile(4, test::KeyMacro(u"Five", 3, 1));
  const struct {
    const char* what;
    ButtonAssignment assignment;
  } classes[] = {
      {"DISABLE", Assignment(0x2000)},        {"MOUSE_RIGHT", Assignment(0x2012)},
      {"MOUSE_LEFT", Assignment(0x2011)},     {"MEDIA_WEB", Assignment(0x2031)},
      {"PROFILE_3", Assignment(0x2053)},      {"DPI_CYCLE_SUB", Assignment(0x2068)},
      {"CHANGE_LED_MODE", Assignment(0x2090)}, {"SENSOR_ON_OFF", Assignment(0x2070)},
      {"KB_KEY A", Assignment(0x2020, 0x41)}, {"KB_KEY Ctrl", Assignment(0x2020, 0, 1)},
      {"SCROLL_UP", Assignment(0x2016)},      {"SCROLL_DOWN", Assignment(0x2017)},
      {"macro 5", Assignment(0x2105)},
  };
  for (const auto& c : classes) {
    SCOPED_TRACE(c.what);
    // All nine buttons get the same class, are written as a whole profile, and are read back into
    // a fresh default record.
    for (ButtonAssignment& button : Record().buttons) button = c.assignment;
    EXPECT_EQ(WriteAllButtons(driver_, Record(), kMacroText), 0);
    ProfileRecord back = DefaultProfile();
    EXPECT_EQ(ReadButtons(driver_, back, ReadMacroNumbers()), 0);
    for (int b = 0; b < kButtonCount; ++b) {
      // Read from the record after the write, so button 7's forced PROFILE_CYCLE_ADD is the code
      // compared.
      const std::uint16_t written = Record().buttons[b].FunctionCode();
      EXPECT_EQ(back.buttons[b].FunctionCode(), written) << "button " << b + 1;
      if (written == function::kKeyboardKey) {
        EXPECT_TRUE(std::equal(&back.buttons[b].bytes[528], &back.buttons[b].bytes[535],
                               &Record().buttons[b].bytes[528])) << "button " << b + 1;
      }
      const ButtonPress press = Press(b);
      if (MacroNumberOf(written) != 0) {
        EXPECT_EQ(press.kind, ButtonPress::Kind::Macro);
        EXPECT_EQ(press.events.size(), 7u) << "three strokes and the end";
      } else if ((written == 0x2016 && b == 7) || (written == 0x2017 && b == 8)) {
        EXPECT_EQ(press.kind, ButtonPress::Kind::NativeScroll);
      } else if (written == 0x2016 || written == 0x2017) {
        EXPECT_EQ(press.kind, ButtonPress::Kind::Macro);
        EXPECT_EQ(press.events.size(), 2u);
      } else {
        EXPECT_EQ(press.kind, ButtonPress::Kind::Function) << "button " << b + 1;
        const auto ownDefault = DeviceCodeOf(kDefaultButtonCodes[b]);
        const std::uint16_t expected =
            written == 0x2020 ? (c.assignment.bytes[532] ? 0x0004 : 0x00E0) : *DeviceCodeOf(written);
        // A button holding its own default is written as 0x00FF, yet it still presses as the
        // default's device code.
        EXPECT_EQ(press.code, written == kDefaultButtonCodes[b] ? *ownDefault : expected) << "button " << b + 1;
      }
    }
  }
}

TEST_F(ButtonTransferTest, WheelRemapFlagsFollowTheWheelButtons) {
  const struct {
    std::uint16_t up;
    std::uint16_t down;
    std::uint8_t flags;
  } cases[] = {{0x2016, 0x2017, 0}, {0x2000, 0x2017, 1}, {0x2016, 0x2105, 2}, {0x2017, 0x2016, 3}};
  for (const auto& c : cases) {
    Record().buttons[7].SetFunctionCode(c.up);
    Record().buttons[8].SetFunctionCode(c.down);
    mouse_.ClearLog();
    WriteAllButtons(driver_, Record(), kMacroText);
    // A whole-profile write ends with the 0x41 flags request, which carries the flags in byte 4.
    EXPECT_EQ(LastRequest()[1], 0x41);
    EXPECT_EQ(LastRequest()[4], c.flags);
    EXPECT_EQ(mouse_.State().working.profiles[0].wheelFlags, c.flags);
  }
}

// Maps device codes back to functions. Both 0x0000 and 0x0003 read as DISABLE, and 0x00FF reads as
// the button's own default. A remapped wheel step with 0x00FF reads as DISABLE. A wheel step that
// is not remapped reads as its own scroll, whatever its code. An unknown code above 0xFF leaves
// the assignment alone.
TEST_F(ButtonTransferTest, ReadBackOfDeviceCodes) {
  const struct {
    const char* what;
    int button;
    std::uint16_t deviceCode;
    std::uint8_t flags;
    ButtonAssignment expected;
  } cases[] = {
      {"0x0000", 0, 0x0000, 3, Assignment(0x2000)},
      {"0x0003", 1, 0x0003, 3, Assignment(0x2000)},
      {"own default", 2, 0x00FF, 3, Assignment(0x2013)},
      {"own default of button 6", 5, 0x00FF, 3, Assignment(0x2067)},
      {"remapped wheel-up step without a function", 7, 0x00FF, 1, Assignment(0x2000)},
      {"wheel-down step not remapped", 8, 0x00FF, 1, Assignment(0x2017)},
      {"unmapped wheel-up step, whatever its code", 7, 0x01E1, 2, Assignment(0x2016)},
      {"DPI_2", 3, 0x01E1, 3, Assignment(0x2062)},
      {"usage of A", 4, 0x0004, 3, Assignment(0x2020, 0x41)},
      {"left Ctrl", 4, 0x00E0, 3, Assignment(0x2020, 0, 1)},
      {"unknown code above 0xFF", 4, 0x1234, 3, Assignment(0x2031)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mouse_.ChangeState([&](vmouse::MouseState& state) {
      state.working.profiles[0].keyFunctions[c.button] = c.deviceCode;
      state.working.profiles[0].wheelFlags = c.flags;
    });
    ProfileRecord record = DefaultProfile();
    // Presetting 0x2031 makes a button that was left alone visible in the "unknown code" row.
    record.buttons[c.button] = Assignment(0x2031);
    EXPECT_EQ(ReadButtons(driver_, record, MacroNumbers{}), 0);
    EXPECT_EQ(record.buttons[c.button].FunctionCode(), c.expected.FunctionCode());
    // Bytes 528 to 534 hold the KB_KEY details, so the key and Ctrl must come back along with the
    // code.
    EXPECT_TRUE(std::equal(&record.buttons[c.button].bytes[528], &record.buttons[c.button].bytes[535],
                           &c.expected.bytes[528]));
  }
}

TEST_F(ButtonTransferTest, MacroNumbersAndOrbitFocus) {
  mouse_.ChangeState([](vmouse::MouseState& state) {
    state.working.profiles[0].extraSettings[8] = 0x05;
    state.working.profiles[0].extraSettings[12] = 7;
  });
  ProfileRecord record = DefaultProfile();
  record.buttons[1].bytes[100] = 0x55;
  MacroNumbers numbers{};
  numbers[1] = 55;
  numbers[2] = 56;
  EXPECT_EQ(ReadButtons(driver_, record, numbers), 0);
  // Header number 55 becomes 0x2100 + 55 = 0x2137, the last macro code, and the rest of the
  // assignment is zeroed.
  EXPECT_EQ(record.buttons[1].FunctionCode(), 0x2137);
  EXPECT_EQ(record.buttons[1].bytes[100], 0) << "the rest of a macro's assignment is cleared";
  EXPECT_EQ(record.buttons[2].FunctionCode(), 0x2013) << "56 is no macro";
  // With extraSettings[8] at 0x05, button 4 reads as ORBIT_FOCUS. The same read also fills the
  // base settings, with debounce coming back as 14.
  EXPECT_EQ(record.buttons[3].FunctionCode(), function::kOrbitFocus);
  EXPECT_EQ(record.base[BaseSettings::kDebounce], 14);

  mouse_.ChangeState([](vmouse::MouseState& state) { state.working.profiles[0].extraSettings[8] = 0xBF; });
  ProfileRecord tenth = DefaultProfile();
  EXPECT_EQ(ReadButtons(driver_, tenth, MacroNumbers{}), 0);
  // With extraSettings[8] at 0xBF, no button reads as ORBIT_FOCUS.
  for (const ButtonAssignment& button : tenth.buttons) EXPECT_NE(button.FunctionCode(), function::kOrbitFocus);
}

TEST_F(ButtonTransferTest, AnyDeviceCodeGivesAKnownCodeOrLeavesTheButton) {
  for (int b = 0; b < kButtonCount; ++b) {
    // Tries every 16-bit code on every button, 9 × 65536 calls, with flags taken from bits 4–5 of
    // the code. ASSERT stops at the first failure instead of flooding the output.
    for (std::uint32_t deviceCode = 0; deviceCode <= 0xFFFF; ++deviceCode) {
      ButtonAssignment assignment = Assignment(0x2031);
      ApplyKeyFunction(b, static_cast<std::uint16_t>(deviceCode), static_cast<std::uint8_t>(deviceCode >> 4 & 3),
                       assignment);
      const std::uint16_t code = assignment.FunctionCode();
      const bool known = code == 0x2020 || FunctionNameKey(code).has_value();
      ASSERT_TRUE(known && code <= kMaxFunctionCode) << std::hex << deviceCode << " on button " << b;
      // Codes above 0xFF that have no function must leave the preset 0x2031 untouched.
      if (deviceCode > 0xFF && !FunctionCodeOfDevice(static_cast<std::uint16_t>(deviceCode))) {
        ASSERT_EQ(assignment, Assignment(0x2031)) << std::hex << deviceCode;
      }
    }
  }
}

TEST_F(ButtonTransferTest, FailuresAreReportedAndKeepTheRecord) {
  vmouse::Faults faults;
  // The first reply is garbage, so the wheel flags read fails and ReadButtons reports 1.
  faults.garbageReplies = 1;
  mouse_.SetFaults(faults);
  mouse_.ChangeState([](vmouse::MouseState& state) { state.working.profiles[0].keyFunctions[7] = 0x01E1; });
  ProfileRecord record = DefaultProfile();
  record.buttons[7].SetFunctionCode(0x2031);
  EXPECT_EQ(ReadButtons(driver_, record, MacroNumbers{}), 1) << "the wheel flags did not come";
  // With no flags, button 8 takes the function of the code as read (0x01E1 is DPI_2), not the
  // scroll an unmapped step would get.
  EXPECT_EQ(record.buttons[7].FunctionCode(), 0x2062) << "no flags: the code as read";

  // A second driver that is never opened: reading and writing both fail, the record stays at its
  // defaults, and nothing is logged.
  CUSBDriver closed(test::TestHid::Api());
  ProfileRecord untouched = DefaultProfile();
  mouse_.ClearLog();
  EXPECT_EQ(ReadButtons(closed, untouched, MacroNumbers{}), 1);
  EXPECT_EQ(WriteAllButtons(closed, untouched, kMacroText), 1);
  EXPECT_EQ(untouched, DefaultProfile());
  EXPECT_TRUE(Requests().empty());
}

}  // namespace
}  // namespace vespera

// The macro lists' row texts: built from events and slots, read back for drawing, the
// columns and descriptions a row draws, and language texts that are not what they should be.
#include "macro_lists/core/EventRowText.h"
#include "macro_lists/core/EventRowView.h"
#include "macro_lists/core/SlotRowText.h"

#include "platform/KeyboardLayout.h"
#include "settings/KeyCodes.h"

#include <gtest/gtest.h>

#include <string>

namespace vespera {
namespace {

// Language texts the fixture parses. The step words end in a space, so a description is the word
// followed directly by the bracketed name: "Key down " + "[A]" gives "Key down [A]". MOUSE_WHEEL
// is a printf-style format that takes +1 or -1.
constexpr std::string_view kLanguage = R"(<?xml version="1.0" encoding="UTF-8"?>
<STRINGS>
  <VK>
    <Left_Button>Left button</Left_Button>
    <Right_Button>Right button</Right_Button>
    <Middle_Button>Middle button</Middle_Button>
    <MOUSE_WINDOWS_4>Back</MOUSE_WINDOWS_4>
    <MOUSE_WINDOWS_5>Forward</MOUSE_WINDOWS_5>
    <Mouse_Wheel_UP>Wheel up</Mouse_Wheel_UP>
    <Mouse_Wheel_DOWN>Wheel down</Mouse_Wheel_DOWN>
    <MOUSE_POS_X>X</MOUSE_POS_X>
    <MOUSE_POS_Y>Y</MOUSE_POS_Y>
    <MS>ms</MS>
    <DELAY>Delay</DELAY>
    <KEY_PRESS>Key down </KEY_PRESS>
    <KEY_RELEASE>Key up </KEY_RELEASE>
    <MOUSE_PRESS>Mouse down </MOUSE_PRESS>
    <MOUSE_RELEASE>Mouse up </MOUSE_RELEASE>
    <MOUSE_MOVE>Move </MOUSE_MOVE>
    <MOUSE_WHEEL>Scroll %+d</MOUSE_WHEEL>
  </VK>
  <SCRIPT_SETTING>
    <STR_MACRO>Macro </STR_MACRO>
    <STR_RUN_ONCE>Run once</STR_RUN_ONCE>
    <STR_TOGGLE_LOOP>Toggle loop</STR_TOGGLE_LOOP>
    <STR_HOLD_LOOP>Loop while held</STR_HOLD_LOOP>
    <STR_EVENTS>events</STR_EVENTS>
    <STR_PROFILES>profiles</STR_PROFILES>
  </SCRIPT_SETTING>
</STRINGS>)";

// The brace order puts the flag before the code. Across the cases, flag 0 gives a press (icon 130,
// "Key down") and flag 1 a release (icon 131, "Key up"); for the wheel, flag 1 is up.
MacroEvent Step(std::uint8_t code, std::uint8_t flag, std::uint32_t delay) { return {flag, code, 0, delay, 0}; }

// A movement has zero delay, and its coordinates go in through SetMovement. Its row shows "X 10
// ... Y -5" in the name column and 0 in the delay column.
MacroEvent Movement(std::int16_t x, std::int16_t y) {
  MacroEvent event = Step(kMovementEvent, 0, 0);
  event.SetMovement(x, y);
  return event;
}

// Every test starts from the same keyboard layout and key table setting, so key names such as "A"
// and "Enter" come out the same on any machine.
class MacroRowTextTest : public ::testing::Test {
 protected:
  // Layout and table are fixed before the language is parsed; LoadBytes only stores the text, and
  // Parse must follow before any lookup.
  MacroRowTextTest() {
    platform::UseKeyboardLayoutForTests(u"00000409");
    SetKeyTableFileForTests(u"");
    language_.LoadBytes(kLanguage);
    language_.Parse();
  }
  // Clears the layout so that later tests do not inherit it.
  ~MacroRowTextTest() override { platform::UseKeyboardLayoutForTests(u""); }
  // Replaces the whole language document, so every text except the wheel's name and the given key
  // goes missing. Each UTF-16 unit of the key is narrowed to one char, so only ASCII keys build
  // valid markup.
  void SetText(std::u16string_view key, std::string_view text) {
    // The wheel's name stays, so a wheel row still reads as going up.
    const std::string markup = "<S><VK><Mouse_Wheel_UP>Wheel up</Mouse_Wheel_UP><" + std::string(key.begin(), key.end()) +
                               ">" + std::string(text) + "</" + std::string(key.begin(), key.end()) + "></VK></S>";
    language_.LoadBytes(markup);
    language_.Parse();
  }
  MarkupDoc language_;
};

TEST_F(MacroRowTextTest, EventRowTextsOfEveryKindOfStep) {
  // The row text holds four tab-separated fields: the row number, the name padded to 14, the delay
  // padded to 6, and the kind (0 key, 1 mouse button or movement, 2 wheel). For example, a delay
  // of 20 becomes "20" plus four spaces, and 16776704 fills eight characters with no padding. A
  // delay of 0x80000000 is written as 0.
  const struct {
    const char* what;
    MacroEvent event;
    std::u16string text;
    int icon;
  } cases[] = {
      {"key press", Step(0x04, 0, 0), u"1\tA             \t0     \t0", 130},
      {"key release with a delay", Step(0x04, 1, 20), u"1\tA             \t20    \t0", 131},
      {"key named by the table before its comma", Step(0x28, 0, 0), u"1\tEnter         \t0     \t0", 130},
      {"wait", Step(kWaitEvent, 0, 500), u"1\t0             \t500   \t0", 130},
      {"left button", Step(kLeftButtonEvent, 0, 0), u"1\tLeft button   \t0     \t1", 130},
      {"right button", Step(kRightButtonEvent, 1, 0), u"1\tRight button  \t0     \t1", 131},
      {"middle button", Step(kMiddleButtonEvent, 0, 0), u"1\tMiddle button \t0     \t1", 130},
      {"second extra button", Step(kSideButton4Event, 0, 0), u"1\tBack          \t0     \t1", 130},
      {"first extra button", Step(kSideButton5Event, 1, 0), u"1\tForward       \t0     \t1", 131},
      {"wheel up", Step(kWheelEvent, 1, 0), u"1\tWheel up      \t0     \t2", 131},
      {"wheel down", Step(kWheelEvent, 0, 0), u"1\tWheel down    \t0     \t2", 130},
      {"movement: its field is no delay", Movement(10, -5), u"1\tX 10       Y -5    \t0     \t1", 130},
      {"delay above the signed range", Step(0x04, 0, 0x80000000u), u"1\tA             \t0     \t0", 130},
      {"longest delay", Step(kWaitEvent, 0, kMaxMacroDelay), u"1\t0             \t16776704\t0", 130},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EventRowText(language_, c.event, 1), c.text) << c.what;
    EXPECT_EQ(EventIconNumber(c.event), c.icon) << c.what;
  }
  // The row number is written exactly as given, so 400 leads the text.
  EXPECT_EQ(EventRowText(language_, Step(0x04, 0, 0), 400), u"400\tA             \t0     \t0");
  // A loop row is the marker followed by the loop type, with no tabs.
  EXPECT_EQ(LoopRowText(0), u"--LOOP--0");
  EXPECT_EQ(LoopRowText(2), u"--LOOP--2");
}

TEST_F(MacroRowTextTest, ARowShowsTheImageColumnsAndWordsOfItsStep) {
  const struct {
    const char* what;
    MacroEvent event;
    RowImage image;
    std::u16string delayColumn;
    std::u16string description;
  } cases[] = {
      {"key press", Step(0x04, 0, 0), RowImage::Press, u"0     ms", u"Key down [A]"},
      {"key release", Step(0x04, 1, 0), RowImage::Release, u"0     ms", u"Key up [A]"},
      {"wait", Step(kWaitEvent, 0, 500), RowImage::Time, u"500   ms", u"Delay"},
      {"longest wait", Step(kWaitEvent, 0, kMaxMacroDelay), RowImage::Time, u"16776704ms", u"Delay"},
      {"mouse press", Step(kLeftButtonEvent, 0, 0), RowImage::MousePress, u"- - ", u"Mouse down [Left button]"},
      {"mouse release", Step(kSideButton5Event, 1, 0), RowImage::MouseRelease, u"- - ", u"Mouse up [Forward]"},
      {"movement", Movement(-300, 7), RowImage::MousePress, u"- - ", u"Move [X -300     Y 7]"},
      {"wheel up", Step(kWheelEvent, 1, 0), RowImage::Wheel, u"0", u"Scroll +1"},
      {"wheel down", Step(kWheelEvent, 0, 0), RowImage::Wheel, u"0", u"Scroll -1"},
  };
  // Each case round-trips: EventRowText builds the text, then ParseEventRow reads it back with the
  // same icon number.
  for (const auto& c : cases) {
    const EventRowView row = ParseEventRow(EventRowText(language_, c.event, 7), EventIconNumber(c.event));
    EXPECT_EQ(row.form, EventRowView::Form::Step) << c.what;
    EXPECT_EQ(row.number, 7) << c.what;
    EXPECT_EQ(ImageOf(row), c.image) << c.what;
    ASSERT_TRUE(DelayColumnOf(language_, row).has_value()) << c.what;
    // Step delays keep their padding and gain "ms" ("500   ms"). Mouse rows show "- - " instead of
    // a delay, and wheel rows show their bare delay field, "0".
    EXPECT_EQ(DelayColumnOf(language_, row)->Text(), c.delayColumn) << c.what;
    EXPECT_EQ(DescriptionOf(language_, row), c.description) << c.what;
  }
}

TEST_F(MacroRowTextTest, TheLoopRowShowsItsLoopType) {
  const struct {
    int type;
    RowImage image;
    std::u16string description;
  } cases[] = {{0, RowImage::LoopOne, u"Run once"},
               {1, RowImage::LoopLoop, u"Toggle loop"},
               {2, RowImage::LoopFire, u"Loop while held"},
               {7, RowImage::None, u""}};
  // Types 0 to 2 choose the three loop images and words. Any other type, such as 7, gives no image
  // and an empty description. Loop rows have no number and no delay column.
  for (const auto& c : cases) {
    const EventRowView row = ParseEventRow(LoopRowText(c.type), 0);
    EXPECT_EQ(row.form, EventRowView::Form::Loop) << c.type;
    EXPECT_FALSE(row.number.has_value()) << c.type;
    EXPECT_EQ(ImageOf(row), c.image) << c.type;
    EXPECT_EQ(DescriptionOf(language_, row), c.description) << c.type;
    EXPECT_FALSE(DelayColumnOf(language_, row).has_value()) << c.type;
  }
  // A spoken loop row is only its description, with no number in front.
  EXPECT_EQ(SpokenEventRow(language_, ParseEventRow(LoopRowText(0), 0)), u"Run once");
}

TEST_F(MacroRowTextTest, TextsInNeitherFormAreDrawnAsTheyStand) {
  const struct {
    std::u16string text;
    EventRowView::Form form;
    std::u16string name;
  } cases[] = {
      {u"", EventRowView::Form::Plain, u""},
      {u"Macro", EventRowView::Form::Plain, u"Macro"},
      {u"1\tA", EventRowView::Form::Plain, u"1\tA"},
      {u"1\tA\t0", EventRowView::Form::Plain, u"1\tA\t0"},
      {u"x\tA\t0\t0", EventRowView::Form::Plain, u"x\tA\t0\t0"},
      {u"1\tA\t0\t3", EventRowView::Form::Plain, u"1\tA\t0\t3"},
      {u"1\tA\tabc\t0", EventRowView::Form::Plain, u"1\tA\tabc\t0"},
      {u"1\tA\t99999999999999999999\t0", EventRowView::Form::Plain, u"1\tA\t99999999999999999999\t0"},
      {u"--LOOP--", EventRowView::Form::Plain, u"--LOOP--"},
      {u"--LOOP--x", EventRowView::Form::Plain, u"--LOOP--x"},
      {u"2\tTab\there   \t5\t0", EventRowView::Form::Step, u"Tab\there"},  // a name with a tab of its own
  };
  // Rows with fewer than four fields, a non-numeric number or delay, a delay too large to read, a
  // kind outside 0 to 2, or a loop marker without a digit all stay Plain. The last case shows that
  // the first field is the number, the last two are delay and kind, everything between is the
  // name, and the name's trailing padding is stripped.
  for (const auto& c : cases) {
    const EventRowView row = ParseEventRow(c.text, kPressIconNumber);
    EXPECT_EQ(row.form, c.form);
    EXPECT_EQ(row.name, c.name);
    // A Plain row draws no image and shows its text unchanged.
    if (c.form == EventRowView::Form::Plain) {
      EXPECT_EQ(ImageOf(row), RowImage::None);
      EXPECT_EQ(DescriptionOf(language_, row), c.text);
    }
  }
}

TEST_F(MacroRowTextTest, TheWheelTextIsAFormatThatCannotFail) {
  const struct {
    const char* text;
    std::u16string up;
  } cases[] = {
      {"Scroll %+d", u"Scroll +1"},
      {"Scroll %d notch", u"Scroll 1 notch"},
      {"no number", u"no number"},
      {"", u""},
      {"100%", u"100%"},
      {"%s %s %s %n %p", u"1 %s %s %n %p"},
      {"%ls%S%c", u"1%S%c"},
  };
  // In these cases the first conversion in the text, whatever its letter (%d, %+d, %s, %ls),
  // receives the 1. Later conversions and a lone trailing % stay as literal text.
  for (const auto& c : cases) {
    SetText(u"MOUSE_WHEEL", c.text);
    const EventRowView row = ParseEventRow(u"1\tWheel up\t0\t2", kReleaseIconNumber);
    EXPECT_EQ(DescriptionOf(language_, row), c.up) << c.text;
  }
  // An enormous width and a * width must not blow up the result: it stays at or below 10010
  // characters.
  SetText(u"MOUSE_WHEEL", "%999999999d%*d");
  const std::u16string padded = DescriptionOf(language_, ParseEventRow(u"1\tWheel up\t0\t2", 0));
  EXPECT_LE(padded.size(), 10010u) << "a width from the file is capped";
}

TEST_F(MacroRowTextTest, MissingTextsLeaveTheNamesEmptyButTheRowsWhole) {
  // With no texts at all, the name column is 14 spaces and the description is only the brackets.
  MarkupDoc empty;
  EXPECT_EQ(EventRowText(empty, Step(kLeftButtonEvent, 0, 0), 3), u"3\t              \t0     \t1");
  const EventRowView row = ParseEventRow(EventRowText(empty, Step(kLeftButtonEvent, 0, 0), 3), 130);
  EXPECT_EQ(row.form, EventRowView::Form::Step);
  EXPECT_EQ(DescriptionOf(empty, row), u"[]");
  // Without an "ms" word, the delay column is the bare delay.
  EXPECT_EQ(DelayColumnOf(empty, ParseEventRow(u"1\tA\t20\t0", 130))->Text(), u"20");

  SetText(u"MOUSE_PRESS", "Mouse down ");
  const EventRowView movement = ParseEventRow(u"1\t X 5        Y 0     \t0\t1", 130);
  EXPECT_EQ(DescriptionOf(language_, movement), u"Mouse down [ X 5        Y 0]")
      << "without a word for a movement, it reads as a mouse step";
}

TEST_F(MacroRowTextTest, AScreenReaderHearsTheRowInWords) {
  const struct {
    MacroEvent event;
    std::u16string spoken;
  } cases[] = {
      {Step(0x04, 0, 0), u"4. Key down [A], 0 ms"},
      {Step(kWaitEvent, 0, 250), u"4. Delay, 250 ms"},
      {Step(kLeftButtonEvent, 1, 0), u"4. Mouse up [Left button]"},
      {Step(kWheelEvent, 0, 0), u"4. Scroll -1, 0"},
  };
  for (const auto& c : cases) {
    const EventRowView row = ParseEventRow(EventRowText(language_, c.event, 4), EventIconNumber(c.event));
    EXPECT_EQ(SpokenEventRow(language_, row), c.spoken);
  }
}

TEST_F(MacroRowTextTest, SlotRowTextsAndTheirReading) {
  // The second argument is a zero-based index. An empty name becomes "Macro " followed by index +
  // 1, so 0 gives "Macro 1" and 54 gives "Macro 55". The numbers follow a CRLF as count,mask.
  EXPECT_EQ(SlotRowText(language_, u"Jump", 3, 12, 5), u"Jump\r\n12,5");
  EXPECT_EQ(SlotRowText(language_, u"", 0, 0, 0), u"Macro 1\r\n0,0");
  EXPECT_EQ(SlotRowText(language_, u"", 54, 198, 31), u"Macro 55\r\n198,31");

  const struct {
    std::u16string text;
    std::u16string name;
    std::optional<int> count;
    int mask;
  } cases[] = {
      {u"Jump\r\n12,5", u"Jump", 12, 5},
      {u"One line only", u"One line only", std::nullopt, 0},
      {u"two\r\nlines\r\n3,2", u"two\r\nlines", 3, 2},
      {u"x\r\n", u"x", std::nullopt, 0},
      {u"x\r\n7", u"x", 7, 0},
      {u"x\r\n7,abc", u"x", 7, 0},
      {u"x\r\n,4", u"x", std::nullopt, 4},
      {u"x\r\n7,-1", u"x", 7, -1},
  };
  // The name is everything before the last CRLF. A count that is missing or unreadable is absent.
  // A mask that is missing or unreadable is 0, while -1 is kept as read.
  for (const auto& c : cases) {
    const SlotRowView row = ParseSlotRow(c.text);
    EXPECT_EQ(row.name, c.name);
    EXPECT_EQ(row.count, c.count);
    EXPECT_EQ(row.profileMask, c.mask);
  }
}

// A list item holds 259 characters: a long name is cut, the numbers after it stay.
TEST_F(MacroRowTextTest, LongNamesAreCutSoTheNumbersStayInTheItem) {
  const std::u16string longName(300, u'W');
  // "\r\n198,10" is 8 characters, so 300 W's are cut to 251 and the item is exactly 259 long; a
  // name of exactly 251 fits without a cut.
  const std::u16string slot = SlotRowText(language_, longName, 0, 198, 10);
  EXPECT_EQ(slot.size(), 259u);
  const SlotRowView slotRow = ParseSlotRow(slot);
  EXPECT_EQ(slotRow.count, 198);
  EXPECT_EQ(slotRow.profileMask, 10);
  EXPECT_EQ(slotRow.name, longName.substr(0, 259 - 8));
  EXPECT_EQ(SlotRowText(language_, std::u16string(251, u'W'), 0, 198, 10).size(), 259u) << "just fits";

  SetText(u"Left_Button", std::string(400, 'L'));
  // A 400-character button name is cut the same way in an event row. The row still parses as a
  // mouse step numbered 400, because the number and the trailing fields survive the cut.
  const std::u16string event = EventRowText(language_, Step(kLeftButtonEvent, 1, 0), 400);
  EXPECT_EQ(event.size(), 259u);
  const EventRowView eventRow = ParseEventRow(event, kReleaseIconNumber);
  EXPECT_EQ(eventRow.form, EventRowView::Form::Step);
  EXPECT_EQ(eventRow.kind, StepKind::Mouse);
  EXPECT_EQ(eventRow.number, 400);

  std::u16string pairs;
  // 200 emoji are 400 UTF-16 units. The suffix "\t0     \t0" is 9 units, so the unit 10 from the
  // end is the last unit kept from the name.
  for (int i = 0; i < 200; ++i) pairs += u"\U0001F600";  // each a surrogate pair
  const std::u16string cut = FitRowText(u"1\t", pairs, u"\t0     \t0");
  EXPECT_LE(cut.size(), 259u);
  const char16_t last = cut[cut.size() - 10];
  EXPECT_FALSE(last >= 0xD800 && last <= 0xDBFF) << "no half of a pair is left before the numbers";
}

TEST_F(MacroRowTextTest, ProfileMarksSitAlongTheBottomRightInTheirColours) {
  // Bit p of the mask marks profile p from 0 to 4; 0b01010 gives profiles 1 and 3. Each mark is 10
  // wide and 5 high and sits from height-6 to height-1. Its left edge is width-53+10p: for profile
  // 1 that is 300-43, and for profile 4 at width 100 the right edge is 97.
  const std::vector<ProfileMark> two = ProfileMarks(0b01010, 300, 40);
  ASSERT_EQ(two.size(), 2u) << "profiles 1 and 3 only";
  EXPECT_EQ(two[0].profile, 1);
  EXPECT_EQ(two[0].rgb, 0x00E600u);
  EXPECT_EQ(two[0].left, 300 - 43);
  EXPECT_EQ(two[0].right, 300 - 33);
  EXPECT_EQ(two[0].top, 34);
  EXPECT_EQ(two[0].bottom, 39);
  EXPECT_EQ(two[1].profile, 3);
  EXPECT_EQ(two[1].rgb, 0xAA00DCu);
  EXPECT_EQ(two[1].left, 300 - 23);

  const std::vector<ProfileMark> all = ProfileMarks(0x3F, 100, 10);
  ASSERT_EQ(all.size(), 5u) << "bits above the five profiles draw nothing";
  const std::uint32_t colours[] = {0xFF0000, 0x00E600, 0x0000E6, 0xAA00DC, 0x00EBEB};
  for (int p = 0; p < 5; ++p) {
    EXPECT_EQ(all[p].rgb, colours[p]);
    EXPECT_EQ(all[p].right - all[p].left, 10);
    EXPECT_EQ(all[p].bottom - all[p].top, 5);
  }
  EXPECT_EQ(all[4].right, 100 - 3);
  EXPECT_TRUE(ProfileMarks(0, 100, 10).empty());
  // -1 has every bit set, yet a negative mask draws nothing.
  EXPECT_TRUE(ProfileMarks(-1, 100, 10).empty()) << "a mask below 1 draws nothing";
}

TEST_F(MacroRowTextTest, TheProfileMaskNamesTheProfilesWhoseButtonsPlayTheSlot) {
  ProfileSet profiles;
  // A button whose function code is 0x2101 plus the slot number plays that slot. Profile 3 has two
  // such buttons for slot 7, yet it still sets only one bit.
  profiles.profiles[1].buttons[4].SetFunctionCode(0x2101 + 7);
  profiles.profiles[3].buttons[0].SetFunctionCode(0x2101 + 7);
  profiles.profiles[3].buttons[8].SetFunctionCode(0x2101 + 7);
  profiles.profiles[2].buttons[2].SetFunctionCode(0x2101 + 8);
  EXPECT_EQ(SlotProfileMask(profiles, 7), 0b01010);
  EXPECT_EQ(SlotProfileMask(profiles, 8), 0b00100);
  // Slot 0 would need code 0x2101, which no button here holds, so its mask is 0.
  EXPECT_EQ(SlotProfileMask(profiles, 0), 0);

  // The slot's number leads the spoken row. Mask 10 has bits 1 and 3, which are read out one-based
  // as "profiles 2 4". A zero mask drops the profiles part, and a row without counts drops the
  // events part as well.
  EXPECT_EQ(SpokenSlotRow(language_, ParseSlotRow(u"Jump\r\n12,10"), 8), u"8. Jump, 12 events, profiles 2 4");
  EXPECT_EQ(SpokenSlotRow(language_, ParseSlotRow(u"Jump\r\n0,0"), 8), u"8. Jump, 0 events");
  EXPECT_EQ(SpokenSlotRow(language_, ParseSlotRow(u"Jump"), 8), u"8. Jump");
}

}  // namespace
}  // namespace vespera

// The macro record, CountDeviceEvents and the device-event encodings, as tables.
#include "settings/MacroModel.h"

#include "platform/KeyboardLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace vespera {
namespace {

// Field order is flag, code, a 16-bit reserved value, delay and a 32-bit reserved value; flag 0
// presses and flag 1 releases in the encodings below.
MacroEvent Key(std::uint8_t code, std::uint8_t flag, std::uint32_t delay) { return {flag, code, 0, delay, 0}; }
// A wait is its own event, and its delay is its length.
MacroEvent Wait(std::uint32_t delay) { return {0, kWaitEvent, 0, delay, 0}; }
// SetMovement stores x and y in the delay bytes as little-endian 16-bit values: (-2, 3) is stored
// as FE FF 03 00.
MacroEvent Move(std::int16_t x, std::int16_t y) {
  MacroEvent event{0, kMovementEvent, 0, 0, 0};
  event.SetMovement(x, y);
  return event;
}

// Copies at most as many events as the record holds; the rest stay default.
MacroRecord RecordOf(const std::vector<MacroEvent>& events) {
  MacroRecord record;
  for (std::size_t i = 0; i < events.size() && i < record.events.size(); ++i) record.events[i] = events[i];
  return record;
}

using Events = std::vector<DeviceEventBytes>;
// Closes every encoded list and takes one of its 1024 places.
constexpr DeviceEventBytes kEnd = {0x00, 0xFC, 0x00, 0x00};

// Every test runs with the fixed layout 00000409, and the empty string clears it afterwards.
class MacroModelTest : public ::testing::Test {
 protected:
  MacroModelTest() { platform::UseKeyboardLayoutForTests(u"00000409"); }
  ~MacroModelTest() override { platform::UseKeyboardLayoutForTests(u""); }
};

// Each event is 12 bytes: flag, code, reserved1 as two little-endian bytes, delay as four and
// reserved2 as four; the reserved values must survive the trip back through EventsFromBytes.
TEST_F(MacroModelTest, EventBlockIsTwelveLittleEndianBytesPerEvent) {
  MacroRecord record = RecordOf({Key(0x04, 1, 0x01020304), Move(-2, 3)});
  record.events[0].reserved1 = 0xA1B2;
  record.events[0].reserved2 = 0xC3D4E5F6;
  const MacroEventBlock bytes = EventsToBytes(record.events);
  const std::uint8_t expected[24] = {0x01, 0x04, 0xB2, 0xA1, 0x04, 0x03, 0x02, 0x01, 0xF6, 0xE5, 0xD4, 0xC3,
                                     0x00, 0xF7, 0x00, 0x00, 0xFE, 0xFF, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00};
  EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), bytes.begin()));
  EXPECT_EQ(EventsFromBytes(bytes), record.events);
}

// A limit of -1 means no limit, and before receives how many record events the count covered.
TEST_F(MacroModelTest, CountDeviceEventsAsATable) {
  const struct {
    const char* what;
    std::vector<MacroEvent> events;
    int limit;
    int count;
    int before;
  } cases[] = {
      {"empty", {}, -1, 0, 0},
      {"movement -300, 0", {Move(-300, 0)}, -1, 4, 1},
      {"movement 0, 0", {Move(0, 0)}, -1, 2, 1},
      {"movement 127, 128", {Move(127, 128)}, -1, 3, 1},
      {"wait folded into a key", {Key(4, 0, 0), Wait(500), Key(4, 1, 0)}, -1, 2, 3},
      {"wait after a delay", {Key(4, 0, 10), Wait(500)}, -1, 2, 2},
      {"first wait", {Wait(500), Key(4, 0, 0)}, -1, 2, 2},
      {"wait after a wait", {Key(4, 0, 0), Wait(5), Wait(6)}, -1, 2, 3},
      {"wait after a movement", {Move(1, 1), Wait(6)}, -1, 3, 2},
      {"limit", {Key(4, 0, 1), Key(5, 0, 1), Key(6, 0, 1)}, 2, 2, 2},
      {"limit 0", {Key(4, 0, 1)}, 0, 0, 0},
  };
  // A wait right after a key without delay becomes that key's delay word, so press, wait and
  // release count 2; after a key with its own delay the wait needs a placeholder of its own.
  // Movement (127, 128) counts 3: one step for x and two, 127 and 1, for y.
  for (const auto& c : cases) {
    int before = -1;
    EXPECT_EQ(CountDeviceEvents(RecordOf(c.events), c.limit, &before), c.count) << c.what;
    EXPECT_EQ(before, c.before) << c.what;
  }
  MacroRecord full;
  full.events.fill(Key(4, 0, 1));
  // A full record of 400 keys counts 400 with no limit, though EncodeDeviceEvents sends only the
  // first 200.
  EXPECT_EQ(CountDeviceEvents(full), 400);
}

// Up to 16383 the word is twice the delay, so its top bit stays clear; from 16384 the top bit is
// set and the rest is delay / 512 for these values: 16384 gives 0x8000 | 32 = 0x8020, and 16776704
// gives 0xFFFF, which longer delays also get.
TEST_F(MacroModelTest, DelayWords) {
  const struct { std::uint32_t delay; std::uint16_t word; } cases[] = {
      {0, 0}, {1, 2}, {500, 1000}, {16383, 0x7FFE}, {16384, 0x8020}, {16776704, 0xFFFF},
      {16776705, 0xFFFF}, {0xFFFFFFFF, 0xFFFF}};
  for (const auto& c : cases) EXPECT_EQ(DelayWord(c.delay), c.word) << c.delay;
}

// After the code come 0x3C for a press or 0x5C for a release, then the delay word. Mouse buttons
// get new codes, the wheel becomes 0x01 or 0xFF with 0x9E, and movement is cut into steps of at
// most 127 per axis: 300 is 127, 127, 46 and -300 is 0x81, 0x81, 0xD2. A zero movement sends
// nothing, and a key without a row or a lone wait becomes the 0x73 placeholder.
TEST_F(MacroModelTest, EncodingAsATable) {
  const struct {
    const char* what;
    std::vector<MacroEvent> events;
    Events device;
  } cases[] = {
      {"empty record", {}, {kEnd}},
      {"press, wait, release",
       {Key(0x04, 0, 0), Wait(500), Key(0x04, 1, 0)},
       {{0x04, 0x3C, 0xE8, 0x03}, {0x04, 0x5C, 0x01, 0x00}, kEnd}},
      {"wait after a delay is its own placeholder press",
       {Key(0x04, 0, 10), Wait(500), Key(0x04, 1, 0)},
       {{0x04, 0x3C, 20, 0}, {0x73, 0x3C, 0xE8, 0x03}, {0x04, 0x5C, 0x01, 0x00}, kEnd}},
      {"mouse buttons",
       {Key(0x9A, 0, 1), Key(0x9B, 1, 1), Key(0x9C, 0, 1), Key(0x9E, 0, 1), Key(0x9F, 1, 1)},
       {{0xB0, 0x3C, 2, 0}, {0xB1, 0x5C, 2, 0}, {0xB2, 0x3C, 2, 0}, {0xB4, 0x3C, 2, 0}, {0xB3, 0x5C, 2, 0}, kEnd}},
      {"wheel up and down", {Key(0x9D, 1, 3), Key(0x9D, 0, 0)}, {{0x01, 0x9E, 6, 0}, {0xFF, 0x9E, 1, 0}, kEnd}},
      {"movement 300", {Move(300, 0)}, {{127, 0x9C, 0, 0}, {127, 0x9C, 0, 0}, {46, 0x9C, 1, 0}, kEnd}},
      {"movement -300", {Move(-300, 0)}, {{0x81, 0x9C, 0, 0}, {0x81, 0x9C, 0, 0}, {0xD2, 0x9C, 1, 0}, kEnd}},
      {"movement 0", {Move(0, 0), Key(0x04, 0, 0)}, {{0x04, 0x3C, 1, 0}, kEnd}},
      {"movement both axes", {Move(-5, 130)}, {{0xFB, 0x9C, 0, 0}, {127, 0x9D, 0, 0}, {3, 0x9D, 1, 0}, kEnd}},
      {"long delays", {Key(0x04, 0, 16383), Key(0x04, 1, 16384), Key(0x05, 0, 16776704)},
       {{0x04, 0x3C, 0xFE, 0x7F}, {0x04, 0x5C, 0x20, 0x80}, {0x05, 0x3C, 0xFF, 0xFF}, kEnd}},
      {"a key without a row is the placeholder", {Key(0x99, 0, 4)}, {{0x73, 0x3C, 8, 0}, kEnd}},
      {"a lone wait", {Wait(3)}, {{0x73, 0x3C, 6, 0}, kEnd}},
      {"media key", {Key(0xF0, 0, 0)}, {{0xF0, 0x3C, 1, 0}, kEnd}},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodeDeviceEvents(RecordOf(c.events)), c.device) << c.what;
}

// With 400 keys at delay 1, only the first 200 are sent, followed by the end event.
TEST_F(MacroModelTest, OnlyTheFirst200WorkingEventsAreSent) {
  MacroRecord record;
  record.events.fill(Key(0x04, 0, 1));
  const Events device = EncodeDeviceEvents(record);
  ASSERT_EQ(device.size(), 201u);
  EXPECT_EQ(device.back(), kEnd);
}

TEST_F(MacroModelTest, NeverMoreThan1024DeviceEventsAndAlwaysTheEndEvent) {
  // Every movement needs 2 x 259 steps: only one fits beside the 1023 others.
  MacroRecord record;
  record.events.fill(Move(32767, -32768));
  Events device = EncodeDeviceEvents(record);
  EXPECT_LE(device.size(), kDeviceEventBuffer);
  // 518 steps plus the end event make 519; adding the next movement whole would pass 1024, so it
  // is left out and not cut.
  EXPECT_EQ(device.size(), 2u * 259 + 1) << "stops before the first movement that does not fit whole";
  EXPECT_EQ(device.back(), kEnd);

  // 1023 device events fit exactly in front of the end event.
  std::vector<MacroEvent> events;
  // Each step carries 127, so 127 * 255 and 127 * 86 take 255 + 86 = 341 steps; the running totals
  // are in the comments.
  events.push_back(Move(127 * 255, 127 * 86));  // 341
  events.push_back(Move(127 * 255, 127 * 86));  // 682
  events.push_back(Move(127 * 255, 127 * 85));  // 1022
  events.push_back(Key(0x04, 0, 0));            // 1023
  events.push_back(Key(0x05, 0, 0));            // does not fit: the end event needs its place
  device = EncodeDeviceEvents(RecordOf(events));
  ASSERT_EQ(device.size(), 1024u);
  // device[1022] is the last key that fits before the end event.
  EXPECT_EQ(device[1022], (DeviceEventBytes{0x04, 0x3C, 0x02, 0x00}));
  EXPECT_EQ(device.back(), kEnd);
}

// Decoding overwrites the whole record: it starts filled with Key(1, 1, 1), and every event past
// the decoded ones must come back default. Delay words become separate waits, the placeholder
// becomes a wait, mouse codes map back, and steps gather into one movement until a horizontal step
// follows a vertical one; step values like 0xB0 or 0x73 stay movement, and an all-0xFF entry gives
// an empty list.
TEST_F(MacroModelTest, DecodingAndSpreadingAsATable) {
  const struct {
    const char* what;
    Events device;
    std::vector<MacroEvent> events;
  } cases[] = {
      {"press, wait, release", {{0x04, 0x3C, 0xE8, 0x03}, {0x04, 0x5C, 0x01, 0x00}, kEnd},
       {Key(0x04, 0, 0), Wait(500), Key(0x04, 1, 0)}},
      {"placeholder is a wait", {{0x73, 0x3C, 0x20, 0x80}, {0x05, 0x3C, 4, 0}, kEnd},
       {Wait(16384), Key(0x05, 0, 0), Wait(2)}},
      {"mouse buttons", {{0xB0, 0x3C, 0, 0}, {0xB1, 0x5C, 0, 0}, {0xB2, 0x3C, 0, 0}, {0xB3, 0x3C, 0, 0}, {0xB4, 0x5C, 0, 0}, kEnd},
       {Key(0x9A, 0, 0), Key(0x9B, 1, 0), Key(0x9C, 0, 0), Key(0x9F, 0, 0), Key(0x9E, 1, 0)}},
      {"wheel", {{0x01, 0x9E, 0, 0}, {0xFF, 0x9E, 0, 0}}, {Key(0x9D, 1, 0), Key(0x9D, 0, 0)}},
      {"movement steps gather", {{127, 0x9C, 0, 0}, {127, 0x9C, 0, 0}, {46, 0x9C, 0, 0}, {0xFB, 0x9D, 1, 0}, kEnd},
       {Move(300, -5)}},
      {"horizontal after vertical starts a new movement", {{5, 0x9D, 0, 0}, {6, 0x9C, 0, 0}, kEnd},
       {Move(0, 5), Move(6, 0)}},
      {"movement values that look like buttons or waits", {{0xB0, 0x9C, 0, 0}, {0x73, 0x9D, 0, 0}, kEnd},
       {Move(-80, 115)}},
      {"a wait below 2 ms ends the list", {{0x04, 0x3C, 0, 0}, {0x73, 0x3C, 2, 0}, {0x05, 0x3C, 0, 0}, kEnd},
       {Key(0x04, 0, 0)}},
      {"the largest delay", {{0x04, 0x3C, 0xFF, 0xFF}, kEnd}, {Key(0x04, 0, 0), Wait(16776704)}},
      {"an erased slot", {{0xFF, 0xFF, 0xFF, 0xFF}}, {}},
  };
  for (const auto& c : cases) {
    MacroRecord record;
    record.events.fill(Key(1, 1, 1));
    DecodeDeviceEvents(c.device, record);
    EXPECT_EQ(record.events, RecordOf(c.events).events) << c.what;
  }
}

// Seventeen steps of 127 make 2159; a 16th step would reach 2032, past 2031, so the first movement
// stops at 15 steps (1905) and the other two form a second one (254).
TEST_F(MacroModelTest, GatheredMovementStopsAt2031) {
  Events device(17, DeviceEventBytes{127, 0x9C, 0, 0});  // 2159 in all
  device.push_back(kEnd);
  MacroRecord record;
  DecodeDeviceEvents(device, record);
  EXPECT_EQ(record.events[0], Move(127 * 15, 0));
  EXPECT_EQ(record.events[1], Move(127 * 2, 0));
  EXPECT_TRUE(record.events[2].IsEnd());
}

// Encoding folds each delay into its event, and decoding splits it back out as a Wait after that
// event; a release without delay gets none.
TEST_F(MacroModelTest, EncodeThenDecodeGivesTheStepsBack) {
  const MacroRecord record = RecordOf({Key(0x04, 0, 30), Key(0x04, 1, 0), Key(0x9A, 0, 100), Key(0x9A, 1, 0),
                                       Move(-300, 42), Key(0x9D, 1, 5000), Key(0xE1, 0, 0)});
  MacroRecord back;
  DecodeDeviceEvents(EncodeDeviceEvents(record), back);
  const MacroRecord expected = RecordOf({Key(0x04, 0, 0), Wait(30), Key(0x04, 1, 0), Key(0x9A, 0, 0), Wait(100),
                                         Key(0x9A, 1, 0), Move(-300, 42), Key(0x9D, 1, 0), Wait(5000),
                                         Key(0xE1, 0, 0)});
  EXPECT_EQ(back.events, expected.events);
}

// The 0xFFFFFFFF delay is clamped to kMaxMacroDelay while the movement, whose delay bytes hold -1
// and -1, is left alone; the zero-length wait at index 2 ends the list, so the key behind it is
// cleared, and the 400-character name is cut to 259.
TEST_F(MacroModelTest, NormalizingClearsAfterTheEndAndLimitsDelays) {
  MacroRecord record = RecordOf({Key(4, 0, 0xFFFFFFFF), Move(-1, -1), Wait(0), Key(5, 0, 1)});
  record.name = std::u16string(400, u'm');
  NormalizeMacroRecord(record);
  EXPECT_EQ(record.events[0].delay, kMaxMacroDelay);
  EXPECT_EQ(record.events[1], Move(-1, -1)) << "a movement keeps its values";
  EXPECT_TRUE(record.events[3] == MacroEvent{});
  EXPECT_EQ(record.name.size(), 259u);
}

// Loop types 0, 1 and 2 map to play modes 1, 3 and 2 and back; any other loop type gives play mode
// 1, and an unknown play mode gives loop type 0.
TEST_F(MacroModelTest, PlayModesAndLoopTypes) {
  EXPECT_EQ(PlayModeOfLoopType(0), 1);
  EXPECT_EQ(PlayModeOfLoopType(1), 3);
  EXPECT_EQ(PlayModeOfLoopType(2), 2);
  EXPECT_EQ(PlayModeOfLoopType(3), 1);
  EXPECT_EQ(LoopTypeOfPlayMode(1), 0);
  EXPECT_EQ(LoopTypeOfPlayMode(3), 1);
  EXPECT_EQ(LoopTypeOfPlayMode(2), 2);
  EXPECT_EQ(LoopTypeOfPlayMode(7), 0);
}

}  // namespace
}  // namespace vespera

// The macro editor's current macro: inserting and removing steps, the loop row, drops of
// whole macros, the tool steps' position and limit, captured codes and edited waits.
#include "macro/core/MacroEdit.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace vespera {
namespace {

// The flag comes first and the code second; the tests use flag 1 for a release. Wait puts the
// milliseconds in the fourth field, the delay.
MacroEvent Key(std::uint8_t code, std::uint8_t flag = 0) { return {flag, code, 0, 0, 0}; }
MacroEvent Wait(std::uint32_t ms) { return {0, kWaitEvent, 0, ms, 0}; }
MacroEvent Wheel(std::uint8_t flag) { return {flag, kWheelEvent, 0, 0, 0}; }
// SetMovement packs the offsets, so a movement is built through it rather than field by field.
MacroEvent Move(std::int16_t x, std::int16_t y) {
  MacroEvent move{0, kMovementEvent, 0, 0, 0};
  move.SetMovement(x, y);
  return move;
}

// Fills events from index 0. The places after the list stay as a default MacroRecord has them.
MacroRecord RecordOf(std::initializer_list<MacroEvent> events, std::u16string name = u"", std::uint8_t loopType = 0) {
  MacroRecord record;
  record.name = std::move(name);
  record.loopType = loopType;
  int i = 0;
  for (const MacroEvent& event : events) record.events[i++] = event;
  return record;
}

// Goes through Assign so Count and the device event count are computed, as for a loaded macro.
MacroEdit EditOf(std::initializer_list<MacroEvent> events) {
  MacroEdit edit;
  edit.Assign(RecordOf(events));
  return edit;
}

// n key presses, each one device event.
MacroEdit KeysOnly(int n) {
  MacroEdit edit;
  MacroRecord record;
  for (int i = 0; i < n; ++i) record.events[i] = Key(static_cast<std::uint8_t>(0x04 + i % 26));
  edit.Assign(record);
  return edit;
}

// Copies only the first Count events, so comparisons ignore the tail behind the end.
std::vector<MacroEvent> Events(const MacroEdit& edit) {
  return {edit.Record().events.begin(), edit.Record().events.begin() + edit.Count()};
}

// A position of -1 or at least Count appends. A nonzero wait adds a Wait step before the event,
// except into an empty macro. The result is the item of the new event, one-based because item 0 is
// the loop row. Example "inserted with its wait": Wait lands at index 1 and the key at index 2, so
// item 3.
TEST(MacroEditTest, InsertEventAppendsOrInsertsWithItsWait) {
  struct Case {
    const char* what;
    std::initializer_list<MacroEvent> before;
    int position;
    MacroEvent event;
    std::uint32_t wait;
    std::vector<MacroEvent> after;
    int selectedItem;
  };
  const Case cases[] = {
      {"empty macro drops the wait", {}, -1, Key(0x04), 30, {Key(0x04)}, 1},
      {"append with a wait", {Key(0x04)}, -1, Key(0x05), 30, {Key(0x04), Wait(30), Key(0x05)}, 3},
      {"position at the end appends", {Key(0x04)}, 1, Key(0x05), 0, {Key(0x04), Key(0x05)}, 2},
      {"position beyond the end appends", {Key(0x04)}, 7, Key(0x05), 0, {Key(0x04), Key(0x05)}, 2},
      {"inserted at the start", {Key(0x04), Key(0x05)}, 0, Key(0x06), 0, {Key(0x06), Key(0x04), Key(0x05)}, 1},
      {"inserted with its wait",
       {Key(0x04), Key(0x05)},
       1,
       Key(0x06),
       40,
       {Key(0x04), Wait(40), Key(0x06), Key(0x05)},
       3},
      {"wait held to the limit", {Key(0x04)}, -1, Key(0x05), 0xFFFFFFFF, {Key(0x04), Wait(kMaxMacroDelay), Key(0x05)}, 3},
      {"inserted wait step held to the limit", {Key(0x04)}, 0, Wait(0x7FFFFFFF), 0, {Wait(kMaxMacroDelay), Key(0x04)}, 1},
      {"movement kept as it is", {}, 0, Move(-300, 200), 0, {Move(-300, 200)}, 1},
  };
  for (const Case& c : cases) {
    MacroEdit edit = EditOf(c.before);
    EXPECT_EQ(edit.InsertEvent(c.position, c.event, c.wait), c.selectedItem) << c.what;
    EXPECT_EQ(Events(edit), c.after) << c.what;
    EXPECT_EQ(edit.Count(), static_cast<int>(c.after.size())) << c.what;
  }
}

// Key(0x00, 1) reads as the end marker. Inserting it would cut the macro short, so every position
// returns -1 and the list stays unchanged.
TEST(MacroEditTest, AnEventReadingAsTheEndIsNotInserted) {
  MacroEdit edit = EditOf({Key(0x04), Key(0x05)});
  for (const int position : {-1, 0, 1}) {
    EXPECT_EQ(edit.InsertEvent(position, Key(0x00, 1), 0), -1) << position;
    EXPECT_EQ(Events(edit), (std::vector{Key(0x04), Key(0x05)})) << position;
  }
}

// A full macro refuses appends outright. An insert at the start still goes in: the Wait and the
// key push the last two events out, and the key at index 1 is item 2.
TEST(MacroEditTest, AFullMacroLosesItsLastPlacesAndRefusesAppends) {
  MacroEdit edit = KeysOnly(kMacroEventCount);
  // Two steps go in at the start: the event third from the end becomes the last one.
  const MacroEvent last = edit.Record().events[kMacroEventCount - 3];
  EXPECT_EQ(edit.InsertEvent(-1, Key(0x2C), 0), -1);
  EXPECT_EQ(edit.Count(), kMacroEventCount);

  EXPECT_EQ(edit.InsertEvent(0, Key(0x2C), 50), 2);
  EXPECT_EQ(edit.Count(), kMacroEventCount);
  EXPECT_EQ(edit.Record().events[0], Wait(50));
  EXPECT_EQ(edit.Record().events[1], Key(0x2C));
  EXPECT_EQ(edit.Record().events[kMacroEventCount - 1], last);
}

// Items are one-based. The loop row (0), negative items and items past the last event are refused.
// After a removal, the place behind the new last event reads as the end.
TEST(MacroEditTest, RemoveItemTakesOutExactlyThatEvent) {
  struct Case {
    const char* what;
    int item;
    bool removed;
    std::vector<MacroEvent> after;
  };
  const Case cases[] = {
      {"loop row", 0, false, {Key(0x04), Wait(20), Key(0x05)}},
      {"first event", 1, true, {Wait(20), Key(0x05)}},
      {"middle event", 2, true, {Key(0x04), Key(0x05)}},
      {"last event", 3, true, {Key(0x04), Wait(20)}},
      {"beyond the last event", 4, false, {Key(0x04), Wait(20), Key(0x05)}},
      {"negative item", -1, false, {Key(0x04), Wait(20), Key(0x05)}},
  };
  for (const Case& c : cases) {
    MacroEdit edit = EditOf({Key(0x04), Wait(20), Key(0x05)});
    EXPECT_EQ(edit.RemoveItem(c.item), c.removed) << c.what;
    EXPECT_EQ(Events(edit), c.after) << c.what;
    EXPECT_TRUE(edit.Record().events[c.after.size()].IsEnd()) << c.what;
  }
}

// Shifting a full list left would leave the old last event doubled at the end. The last place must
// become the end marker.
TEST(MacroEditTest, RemoveItemClearsTheLastPlaceOfAFullMacro) {
  MacroEdit edit = KeysOnly(kMacroEventCount);
  ASSERT_TRUE(edit.RemoveItem(1));
  EXPECT_EQ(edit.Count(), kMacroEventCount - 1);
  EXPECT_TRUE(edit.Record().events[kMacroEventCount - 1].IsEnd());
}

// A fresh edit starts at loop type 0 and cycles 0, 1, 2, back to 0.
TEST(MacroEditTest, TheLoopRowCyclesThroughTheThreeLoopTypes) {
  MacroEdit edit;
  std::vector<int> seen;
  for (int i = 0; i < 3; ++i) {
    edit.CycleLoopType();
    seen.push_back(edit.Record().loopType);
  }
  EXPECT_EQ(seen, (std::vector{1, 2, 0}));

  // A loop type out of range from a damaged file starts over.
  MacroRecord odd;
  odd.loopType = 7;
  edit.Assign(odd);
  edit.CycleLoopType();
  EXPECT_EQ(edit.Record().loopType, 0);
}

// Clear returns exactly a default MacroRecord: name, loop type and every event.
TEST(MacroEditTest, ClearEmptiesNameLoopTypeAndEvents) {
  MacroEdit edit;
  edit.Assign(RecordOf({Key(0x04), Wait(5)}, u"Jump", 2));
  edit.Clear();
  EXPECT_EQ(edit.Record(), MacroRecord{});
  EXPECT_EQ(edit.Count(), 0);
}

// An empty macro takes the dropped record whole, name and loop type included. A filled one appends
// only the events and keeps its own name and loop type.
TEST(MacroEditTest, ADroppedMacroReplacesAnEmptyOneAndIsAppendedToOthers) {
  const MacroRecord dropped = RecordOf({Key(0x06), Wait(10), Key(0x06, 1)}, u"Dropped", 2);

  MacroEdit empty;
  ASSERT_TRUE(empty.TakeOrAppend(dropped));
  EXPECT_EQ(empty.Record(), dropped);
  EXPECT_EQ(empty.Count(), 3);

  MacroEdit filled;
  filled.Assign(RecordOf({Key(0x04)}, u"Mine", 1));
  ASSERT_TRUE(filled.TakeOrAppend(dropped));
  EXPECT_EQ(Events(filled), (std::vector{Key(0x04), Key(0x06), Wait(10), Key(0x06, 1)}));
  EXPECT_EQ(filled.Record().name, u"Mine");
  EXPECT_EQ(filled.Record().loopType, 1);
}

// The limit applies to both macros' device events together: 100 plus limit-100 is taken, one more
// is refused with the record untouched. An empty macro takes even a full kMacroEventCount, because
// it replaces rather than appends.
TEST(MacroEditTest, AnAppendBeyondTheMouseLimitIsRefused) {
  struct Case {
    const char* what;
    int currentKeys;
    int droppedKeys;
    bool taken;
  };
  const Case cases[] = {
      {"together exactly at the limit", 100, kAppendDeviceEventLimit - 100, true},
      {"together one beyond", 100, kAppendDeviceEventLimit - 99, false},
      {"an empty macro takes anything", 0, kMacroEventCount, true},
  };
  for (const Case& c : cases) {
    MacroEdit edit = KeysOnly(c.currentKeys);
    MacroEdit dropped = KeysOnly(c.droppedKeys);
    const MacroRecord before = edit.Record();
    EXPECT_EQ(edit.TakeOrAppend(dropped.Record()), c.taken) << c.what;
    if (c.taken) {
      EXPECT_EQ(edit.Count(), c.currentKeys + c.droppedKeys) << c.what;
    } else {
      EXPECT_EQ(edit.Record(), before) << c.what;
    }
  }
}

// The 399 events fold to 200 device events: 199 key-and-wait pairs plus the last key. So the
// refusal comes from the event count, and Count stays 399.
TEST(MacroEditTest, AnAppendToAMacroOf399EventsIsRefused) {
  // Key and wait pairs fold into one device event each, so the count limit bites first.
  MacroRecord record;
  for (int i = 0; i < 399; ++i) record.events[i] = i % 2 ? Wait(5) : Key(0x04);
  MacroEdit edit;
  edit.Assign(record);
  EXPECT_FALSE(edit.TakeOrAppend(RecordOf({Key(0x05)})));
  EXPECT_EQ(edit.Count(), 399);
}

// A selected item of 0 or more wins: item n inserts at index n, clamped to Count. Otherwise the
// position is firstVisible + row, clamped to Count. Example "scrolled list": 2+1 gives 3.
TEST(MacroEditTest, ToolInsertionPosition) {
  struct Case {
    const char* what;
    int selected, firstVisible, row, expected;
  };
  // A macro of three events: items 1..3, the loop row item 0.
  const Case cases[] = {
      {"loop row inserts at the start", -1, 0, 0, 0},
      {"a row inserts after its event", -1, 0, 2, 2},
      {"scrolled list", -1, 2, 1, 3},
      {"empty row below the events appends", -1, 0, 9, 3},
      {"the selected row wins", 1, 0, 3, 1},
      {"selected loop row", 0, 0, 3, 0},
      {"a selection beyond the events", 12, 0, 0, 3},
  };
  const MacroEdit edit = EditOf({Key(0x04), Key(0x05), Key(0x06)});
  for (const Case& c : cases) {
    EXPECT_EQ(edit.InsertionPosition(c.selected, c.firstVisible, c.row), c.expected) << c.what;
  }
}

// With nothing selected and row 0 (the loop row), the position is 0. The tool's 20 ms Wait becomes
// item 1.
TEST(MacroEditTest, TheWaitToolOnAnEmptyMacroGivesOneWait) {
  MacroEdit edit;
  ASSERT_TRUE(edit.CanInsertToolStep());
  const int position = edit.InsertionPosition(-1, 0, 0);
  EXPECT_EQ(edit.InsertEvent(position, Wait(kToolWaitMilliseconds), 0), 1);
  EXPECT_EQ(Events(edit), (std::vector{Wait(20)}));
}

// Selected item 2 gives position 2: the Wait goes in after the second key and becomes item 3.
TEST(MacroEditTest, AToolDroppedWithARowSelectedGoesInAfterThatRow) {
  MacroEdit edit = EditOf({Key(0x04), Key(0x05), Key(0x06)});
  const int position = edit.InsertionPosition(2, 0, 0);
  EXPECT_EQ(edit.InsertEvent(position, Wait(kToolWaitMilliseconds), 0), 3);
  EXPECT_EQ(Events(edit), (std::vector{Key(0x04), Key(0x05), Wait(20), Key(0x06)}));
}

// With keys only, the device events equal the key count. The limit minus 2 still leaves room for a
// tool step; the limit minus 1 does not.
TEST(MacroEditTest, ToolStepsNeedRoomBelowTheDeviceLimit) {
  EXPECT_TRUE(KeysOnly(kToolStepDeviceEventLimit - 2).CanInsertToolStep());
  EXPECT_FALSE(KeysOnly(kToolStepDeviceEventLimit - 1).CanInsertToolStep());
}

// Keys and mouse buttons take the captured code but keep their own flag. A wheel takes the
// captured flag, which is its direction. Waits, movements and a captured wait refuse the
// replacement.
TEST(MacroEditTest, ACapturedCodeReplacesTheStepsCode) {
  struct Case {
    const char* what;
    int item;
    MacroEvent captured;
    bool replaced;
    MacroEvent after;  // the event at the item afterwards
  };
  // Items: 1 key press of A, 2 a wait, 3 wheel down, 4 a movement, 5 left button release.
  const Case cases[] = {
      {"key keeps its flag", 1, Key(0x05, 1), true, Key(0x05, 0)},
      {"wheel takes the direction", 3, Wheel(1), true, Wheel(1)},
      {"mouse button keeps its flag", 5, Key(kRightButtonEvent, 0), true, Key(kRightButtonEvent, 1)},
      {"wait has no code", 2, Key(0x05), false, Wait(30)},
      {"movement has no code", 4, Key(0x05), false, Move(5, 5)},
      {"a captured wait is no code", 1, Wait(5), false, Key(0x04)},
  };
  for (const Case& c : cases) {
    MacroEdit edit = EditOf({Key(0x04), Wait(30), Wheel(0), Move(5, 5), Key(kLeftButtonEvent, 1)});
    EXPECT_EQ(edit.ReplaceCode(c.item, c.captured), c.replaced) << c.what;
    EXPECT_EQ(*edit.EventOfItem(c.item), c.after) << c.what;
  }
  // The loop row (0) and items past the last event hold no event, so ReplaceCode refuses them and
  // EventOfItem gives nullptr.
  MacroEdit edit = EditOf({Key(0x04)});
  EXPECT_FALSE(edit.ReplaceCode(0, Key(0x05)));
  EXPECT_FALSE(edit.ReplaceCode(2, Key(0x05)));
  EXPECT_EQ(edit.EventOfItem(0), nullptr);
  EXPECT_EQ(edit.EventOfItem(2), nullptr);
}

// Leading spaces are skipped and text after the digits is ignored. Zero, empty or negative text
// gives 1. Values above kMaxMacroDelay, even past 32 bits, are held to it.
TEST(MacroEditTest, TheWaitEditorsTextBecomesTheDelay) {
  struct Case {
    std::u16string_view text;
    std::uint32_t delay;
  };
  const Case cases[] = {
      {u"250", 250}, {u"0", 1}, {u"", 1}, {u"-5", 1}, {u" 42ms", 42}, {u"16776704", 16776704},
      {u"99999999", kMaxMacroDelay}, {u"99999999999999", kMaxMacroDelay},
  };
  for (const Case& c : cases) {
    MacroEdit edit = EditOf({Key(0x04), Wait(30)});
    EXPECT_TRUE(edit.SetWait(2, c.text)) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(edit.EventOfItem(2)->delay, c.delay) << std::string(c.text.begin(), c.text.end());
  }
  MacroEdit edit = EditOf({Key(0x04), Wait(30)});
  // The loop row, a key step and an item past the end are not waits. SetWait refuses them and
  // changes nothing.
  for (const int item : {0, 1, 3}) {
    EXPECT_FALSE(edit.SetWait(item, u"100")) << item;
  }
  EXPECT_EQ(Events(edit), (std::vector{Key(0x04), Wait(30)}));
}

// Assign holds waits to kMaxMacroDelay, counts up to the first end marker and turns every place
// behind it into an end marker, so events[4] is dropped.
TEST(MacroEditTest, AssignAndRecountFollowTheEndOfTheList) {
  MacroRecord record = RecordOf({Key(0x04), Wait(0xFFFFFFFF), Key(0x05)});
  record.events[4] = Key(0x06);  // behind the end: not part of the macro
  MacroEdit edit;
  edit.Assign(record);
  EXPECT_EQ(edit.Count(), 3);
  EXPECT_EQ(edit.Record().events[1], Wait(kMaxMacroDelay));
  EXPECT_TRUE(edit.Record().events[4].IsEnd());
  EXPECT_EQ(edit.DeviceEvents(), CountDeviceEvents(edit.Record()));

  // RecordToFill gives write access without recounting; Count stays stale until Recount runs.
  edit.RecordToFill().events[3] = Key(0x07);
  edit.Recount();
  EXPECT_EQ(edit.Count(), 4);
  edit.Rename(u"Renamed");
  EXPECT_EQ(edit.Record().name, u"Renamed");
}

}  // namespace
}  // namespace vespera

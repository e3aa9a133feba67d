// The macro page's drag IDs: which list row, tool or trash an ID names, and the hints a
// drag shows.
#include "macro/core/MacroDrops.h"

#include <gtest/gtest.h>

namespace vespera {
namespace {

// Ids 0x4000..0x40FF are slot rows, 0x4100..0x43FF event rows and 0x4400..0x45FF folder rows, each
// with row = id minus the range start. 0x4600 is the trash. Tools 0x4601..0x4606 keep the whole id
// as their row. Anything else, negatives included, is Other with row 0.
TEST(MacroDropsTest, DragIdsNameTheirPlaceAndRow) {
  struct Case {
    int id;
    DragPlace place;
    int row;
  };
  const Case cases[] = {
      {0x4000, DragPlace::SlotRow, 0},     {0x4007, DragPlace::SlotRow, 7},
      {0x40FF, DragPlace::SlotRow, 0xFF},  {0x4100, DragPlace::EventRow, 0},
      {0x4112, DragPlace::EventRow, 0x12}, {0x43FF, DragPlace::EventRow, 0x2FF},
      {0x4400, DragPlace::FolderRow, 0},   {0x4409, DragPlace::FolderRow, 9},
      {0x45FF, DragPlace::FolderRow, 0x1FF}, {0x4600, DragPlace::Trash, 0},
      {0x4601, DragPlace::Tool, 0x4601},   {0x4606, DragPlace::Tool, 0x4606},
      {0x4607, DragPlace::Other, 0},       {0x3FFF, DragPlace::Other, 0},
      {0, DragPlace::Other, 0},            {-1, DragPlace::Other, 0},
  };
  for (const Case& c : cases) {
    const DragEnd end = ClassifyDragId(c.id);
    EXPECT_EQ(end.place, c.place) << std::hex << c.id;
    EXPECT_EQ(end.row, c.row) << std::hex << c.id;
  }
}

// The hints shown when a drag starts: tools point at the event list, any row at the stores and
// trash, and the trash or an unknown id at nothing.
TEST(MacroDropsTest, ToolsHintAtTheEventListAndRowsAtTheStoresAndTrash) {
  struct Case {
    int source;
    DropHints hints;
  };
  const Case cases[] = {
      {0x4601, DropHints::EventList},      {0x4606, DropHints::EventList},
      {0x4000, DropHints::StoresAndTrash}, {0x4105, DropHints::StoresAndTrash},
      {0x45FF, DropHints::StoresAndTrash}, {0x4600, DropHints::None},
      {0x4607, DropHints::None},           {0x3FFF, DropHints::None},
  };
  for (const Case& c : cases) EXPECT_EQ(HintsForDragStart(c.source), c.hints) << std::hex << c.source;
}

// A slot takes event, folder and other slot rows; an event row also takes tools; a folder row
// takes slot and event rows but no folder row or tool; the trash takes every row. Tools and 0 take
// nothing, and no row takes itself.
TEST(MacroDropsTest, ATargetTakesTheSourcesInItsRangeButNotItself) {
  struct Case {
    int target;
    int source;
    bool taken;
  };
  const Case cases[] = {
      {0x4003, 0x4100, true},  {0x4003, 0x4401, true},  {0x4003, 0x4001, true},  {0x4003, 0x4003, false},
      {0x4003, 0x4601, false}, {0x4104, 0x4601, true},  {0x4104, 0x4606, true},  {0x4104, 0x4002, true},
      {0x4104, 0x4607, false}, {0x4401, 0x4002, true},  {0x4401, 0x4105, true},  {0x4401, 0x4402, false},
      {0x4401, 0x4601, false}, {0x4600, 0x4000, true},  {0x4600, 0x45FF, true},  {0x4600, 0x4601, false},
      {0x4601, 0x4002, false}, {0, 0x4002, false},      {0x4003, 0x3FFF, false},
  };
  for (const Case& c : cases) EXPECT_EQ(AcceptsDrop(c.target, c.source), c.taken) << std::hex << c.target << " " << c.source;
}

// The loop walks every id from kWaitToolDragId to kWheelToolDragId. Each must fall inside the
// event row's accepted range and above the last id accepted by the slot, folder and trash ranges.
TEST(MacroDropsTest, EveryDragSourceLiesInTheRangesOfItsTargets) {
  // The tools may only reach the event list; rows reach every list and the trash.
  for (int tool = kWaitToolDragId; tool <= kWheelToolDragId; ++tool) {
    EXPECT_TRUE(tool >= kEventRowAcceptsFirst && tool <= kEventRowAcceptsLast);
    EXPECT_FALSE(tool <= kSlotRowAcceptsLast || tool <= kFolderRowAcceptsLast || tool <= kTrashAcceptsLast);
  }
}

}  // namespace
}  // namespace vespera

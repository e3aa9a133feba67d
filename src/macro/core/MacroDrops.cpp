/*
 * Maps the macro page's drag IDs onto the place they belong to, and decides whether a drop is
 * taken and which hints a starting drag shows. ClassifyDragId splits an ID into a place and a row
 * by fixed ID bands. AcceptsDrop classifies only the target, gets the inclusive band of source IDs
 * that place takes from DropRangeOf, and refuses a drop onto itself.
 */
#include "macro/core/MacroDrops.h"

namespace vespera {

namespace {

bool IsTool(int id) { return id >= kWaitToolDragId && id <= kWheelToolDragId; }

}  // namespace

DragEnd ClassifyDragId(int id) {
  if (id >= kSlotRowDragBase && id < kEventRowDragBase) return {DragPlace::SlotRow, id - kSlotRowDragBase};
  if (id >= kEventRowDragBase && id < kFolderRowDragBase) return {DragPlace::EventRow, id - kEventRowDragBase};
  if (id >= kFolderRowDragBase && id < kTrashDragId) return {DragPlace::FolderRow, id - kFolderRowDragBase};
  if (id == kTrashDragId) return {DragPlace::Trash, 0};
  if (IsTool(id)) return {DragPlace::Tool, id};
  return {};
}

std::optional<DropRange> DropRangeOf(DragPlace place) {
  switch (place) {
    case DragPlace::SlotRow: return DropRange{kSlotRowAcceptsFirst, kSlotRowAcceptsLast};
    case DragPlace::EventRow: return DropRange{kEventRowAcceptsFirst, kEventRowAcceptsLast};
    case DragPlace::FolderRow: return DropRange{kFolderRowAcceptsFirst, kFolderRowAcceptsLast};
    case DragPlace::Trash: return DropRange{kTrashAcceptsFirst, kTrashAcceptsLast};
    default: return std::nullopt;
  }
}

bool AcceptsDrop(int target, int source) {
  const std::optional<DropRange> range = DropRangeOf(ClassifyDragId(target).place);
  // Example: a tool (0x4601) dropped on a folder row is refused, since folder rows take only
  // 0x4000 to 0x4400; dropped on an event row, whose band runs to 0x4606, it is taken.
  return source != target && range && range->Accepts(source);
}

DropHints HintsForDragStart(int sourceId) {
  if (IsTool(sourceId)) return DropHints::EventList;
  if (sourceId >= kSlotRowDragBase && sourceId < kTrashDragId) return DropHints::StoresAndTrash;
  return DropHints::None;
}

}  // namespace vespera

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

DropHints HintsForDragStart(int sourceId) {
  if (IsTool(sourceId)) return DropHints::EventList;
  if (sourceId >= kSlotRowDragBase && sourceId < kTrashDragId) return DropHints::StoresAndTrash;
  return DropHints::None;
}

}  // namespace vespera

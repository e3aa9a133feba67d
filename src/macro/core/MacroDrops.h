#pragma once
// The drag IDs of the macro page and what a drop between them means: the rows of the three
// lists, the six tools, the trash and the new-folder button.

#include "skin/DragDropRules.h"

#include <cstdint>
#include <optional>

namespace vespera {

inline constexpr int kSlotRowDragBase = 0x4000;
inline constexpr int kEventRowDragBase = 0x4100;
inline constexpr int kFolderRowDragBase = 0x4400;
inline constexpr int kTrashDragId = 0x4600;
inline constexpr int kWaitToolDragId = 0x4601;
inline constexpr int kKeyPressToolDragId = 0x4602;
inline constexpr int kKeyReleaseToolDragId = 0x4603;
inline constexpr int kMousePressToolDragId = 0x4604;
inline constexpr int kMouseReleaseToolDragId = 0x4605;
inline constexpr int kWheelToolDragId = 0x4606;

// What each kind of row accepts (inclusive).
inline constexpr int kSlotRowAcceptsFirst = 0x4000, kSlotRowAcceptsLast = 0x4600;
inline constexpr int kEventRowAcceptsFirst = 0x4000, kEventRowAcceptsLast = 0x4606;
inline constexpr int kFolderRowAcceptsFirst = 0x4000, kFolderRowAcceptsLast = 0x4400;
inline constexpr int kTrashAcceptsFirst = 0x4000, kTrashAcceptsLast = 0x4600;

enum class DragPlace { SlotRow, EventRow, FolderRow, Trash, Tool, Other };

struct DragEnd {
  DragPlace place = DragPlace::Other;
  int row = 0;  // a list row's visible row number; a tool's drag ID
};

// The drag IDs a place's drop targets take (given to each row and the trash); none for a
// tool or elsewhere.
std::optional<DropRange> DropRangeOf(DragPlace place);

// 0x4000 + r a slot row, 0x4100 + r an event row, 0x4400 + r a folder row (the new-folder
// button's ID lies among them: visibleFolderRows and up), 0x4600 the trash, 0x4601 to
// 0x4606 the tools.
DragEnd ClassifyDragId(int id);

// A drop of `source` on `target` is taken: the target's place takes the source's ID and the
// two differ (a row dropped on itself does nothing).
bool AcceptsDrop(int target, int source);

// What the page shows while a drag runs: the event list's hint for a tool, the slot,
// folder and trash hints for a list row.
enum class DropHints { None, EventList, StoresAndTrash };
DropHints HintsForDragStart(int sourceId);

}  // namespace vespera

/*
 * Turns key presses into the pick-up, drop and cancel requests that the macro page's drop handler
 * takes, checking each against AcceptsDrop as a mouse drop would be. Between calls only held_ is
 * kept. A row is stored as its item, its row number plus its list's top, and SourceId turns it
 * back into a drag ID with the tops current at paste time.
 */
#include "macro/core/KeyboardDrag.h"

namespace vespera {

namespace {

constexpr unsigned kDeleteKey = 0x2E;  // VK_DELETE
constexpr unsigned kEscapeKey = 0x1B;  // VK_ESCAPE

bool IsRow(DragPlace place) {
  return place == DragPlace::SlotRow || place == DragPlace::EventRow || place == DragPlace::FolderRow;
}

int TopOf(DragPlace place, const ListTops& tops) {
  switch (place) {
    case DragPlace::SlotRow: return tops.slots;
    case DragPlace::EventRow: return tops.events;
    case DragPlace::FolderRow: return tops.folders;
    default: return 0;
  }
}

int DragBaseOf(DragPlace place) {
  switch (place) {
    case DragPlace::SlotRow: return kSlotRowDragBase;
    case DragPlace::EventRow: return kEventRowDragBase;
    default: return kFolderRowDragBase;
  }
}

}  // namespace

// Letters compare with uppercase ASCII, as virtual-key codes for letters are; Delete and Escape
// count only without Ctrl, C and V only with it.
std::optional<DropKey> DropKeyOf(unsigned virtualKey, bool control, bool alt) {
  if (alt) return std::nullopt;
  if (!control && virtualKey == kDeleteKey) return DropKey::Delete;
  if (!control && virtualKey == kEscapeKey) return DropKey::Cancel;
  if (control && virtualKey == 'C') return DropKey::Copy;
  if (control && virtualKey == 'V') return DropKey::Paste;
  return std::nullopt;
}

// Delete drops a focused row straight on the trash without touching what is held. Copy replaces
// anything held. Paste drops the held item, not the focused one, and clears the hold only when the
// drop is accepted.
KeyDrop KeyboardDrag::OnKey(DropKey key, int focused, const ListTops& tops) {
  const DragEnd at = ClassifyDragId(focused);
  switch (key) {
    case DropKey::Delete:
      if (IsRow(at.place) && AcceptsDrop(kTrashDragId, focused)) return {KeyDrop::Action::Drop, focused, kTrashDragId};
      return {};
    case DropKey::Copy:
      if (!IsRow(at.place) && at.place != DragPlace::Tool) return {};
      held_ = at;
      // Focused event row 2 with tops.events at 30 holds item 32.
      if (IsRow(at.place)) held_.row += TopOf(at.place, tops);
      return {KeyDrop::Action::PickUp, focused, 0};
    case DropKey::Paste: {
      const std::optional<int> source = SourceId(tops);
      if (!source || !IsRow(at.place) || !AcceptsDrop(focused, *source)) return {};
      PutDown();
      return {KeyDrop::Action::Drop, *source, focused};
    }
    case DropKey::Cancel:
      if (!Holding()) return {};
      PutDown();
      return {KeyDrop::Action::Cancel, 0, 0};
  }
  return {};
}

// Held event item 32 with tops.events now at 25 is row 7, drag ID kEventRowDragBase + 7. With the
// top at 40 the row is -8 and none is returned, as it also is when the ID falls outside the
// place's range.
std::optional<int> KeyboardDrag::SourceId(const ListTops& tops) const {
  if (held_.place == DragPlace::Tool) return held_.row;
  if (!IsRow(held_.place)) return std::nullopt;
  const int row = held_.row - TopOf(held_.place, tops);
  const int id = DragBaseOf(held_.place) + row;
  if (row < 0 || ClassifyDragId(id).place != held_.place) return std::nullopt;
  return id;
}

// Returns false and keeps the hold when it comes from another place.
bool KeyboardDrag::Forget(DragPlace place) {
  if (held_.place != place) return false;
  PutDown();
  return true;
}

}  // namespace vespera

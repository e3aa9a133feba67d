#pragma once
// Drag and drop by keyboard on the macro page. Delete drops the focused row on the trash;
// Ctrl+C picks the focused row or tool up, Ctrl+V drops it on the focused row, Escape puts
// it down. Each drop is one a mouse could make: the same drag IDs and the same ranges of
// what each place takes (MacroDrops.h), ending in the page's one drop handler.

#include "macro/core/MacroDrops.h"

#include <optional>

namespace vespera {

enum class DropKey { Delete, Copy, Paste, Cancel };

// Delete and Escape alone, Ctrl+C and Ctrl+V; none for other keys or with Alt (AltGr is
// Ctrl+Alt and types characters).
std::optional<DropKey> DropKeyOf(unsigned virtualKey, bool control, bool alt);

// The item each list shows in its first row: a row's drag ID counts from it.
struct ListTops {
  int slots = 0;
  int events = 0;
  int folders = 0;
};

struct KeyDrop {
  enum class Action { None, PickUp, Drop, Cancel };
  Action action = Action::None;
  int source = 0;  // what is picked up or dropped
  int target = 0;  // where it is dropped
};

class KeyboardDrag {
 public:
  // `focused` is the drag ID of the focused row or tool, 0 when the focus is on neither.
  // A picked-up row is kept as its item, so the lists may scroll before the drop.
  KeyDrop OnKey(DropKey key, int focused, const ListTops& tops);

  bool Holding() const { return held_.place != DragPlace::Other; }
  // The held row's or tool's drag ID as the lists show now; none when the row has
  // scrolled out above its list's first row (no drag ID names it then).
  std::optional<int> SourceId(const ListTops& tops) const;
  // Puts down what is held when it comes from `place`, whose rows now name other entries.
  // True when something was put down.
  bool Forget(DragPlace place);
  void PutDown() { held_ = {}; }

 private:
  DragEnd held_;  // a row's item (not its row) or a tool's drag ID
};

}  // namespace vespera

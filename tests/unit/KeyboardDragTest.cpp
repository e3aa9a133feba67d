// Drag and drop by keyboard on the macro page: which key does what on which focused row or
// tool, and which drops a pick-up may end in (exactly those a mouse could make).
#include "macro/core/KeyboardDrag.h"

#include <gtest/gtest.h>

namespace vespera {
namespace {

using Action = KeyDrop::Action;

// Virtual-key codes for Delete and Escape as passed to DropKeyOf.
constexpr unsigned kDelete = 0x2E;
constexpr unsigned kEscape = 0x1B;

// Delete and Escape count only with no modifiers. Ctrl+C and Ctrl+V count only without Alt, since
// Ctrl+Alt arrives for AltGr characters. Every other key or combination gives no DropKey.
TEST(KeyboardDragTest, KeysNameTheirDropKey) {
  struct Case {
    unsigned key;
    bool control;
    bool alt;
    std::optional<DropKey> expected;
  };
  const Case cases[] = {
      {kDelete, false, false, DropKey::Delete}, {kEscape, false, false, DropKey::Cancel},
      {'C', true, false, DropKey::Copy},        {'V', true, false, DropKey::Paste},
      {'C', false, false, std::nullopt},        {'V', false, false, std::nullopt},
      {'C', true, true, std::nullopt},          {'V', true, true, std::nullopt},  // AltGr types
      {kDelete, true, false, std::nullopt},     {kEscape, false, true, std::nullopt},
      {'X', true, false, std::nullopt},         {0x0D, false, false, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DropKeyOf(c.key, c.control, c.alt), c.expected) << std::hex << c.key << " " << c.control << c.alt;
  }
}

// Delete drops the focused row on the trash at once, with no pick-up. Tools, the trash itself and
// 0 (nothing focused) give None. The ids are a slot, an event and a folder row.
TEST(KeyboardDragTest, DeleteDropsAFocusedRowOnTheTrash) {
  struct Case {
    int focused;
    Action action;
  };
  const Case cases[] = {
      {0x4003, Action::Drop}, {0x4100, Action::Drop}, {0x4105, Action::Drop}, {0x4402, Action::Drop},
      {kWaitToolDragId, Action::None}, {kTrashDragId, Action::None}, {0, Action::None},
  };
  for (const Case& c : cases) {
    // A fresh KeyboardDrag per case, so no held pick-up leaks between cases.
    KeyboardDrag drag;
    const KeyDrop drop = drag.OnKey(DropKey::Delete, c.focused, {});
    EXPECT_EQ(drop.action, c.action) << std::hex << c.focused;
    if (c.action == Action::Drop) {
      EXPECT_EQ(drop.source, c.focused);
      EXPECT_EQ(drop.target, kTrashDragId);
    }
    EXPECT_FALSE(drag.Holding()) << "Delete picks nothing up";
  }
}

// Ctrl+C on one place, the lists scrolled to `atPaste`, Ctrl+V on another: the drop a
// mouse would make between them, or none where the target takes no such drop.
TEST(KeyboardDragTest, PasteDropsWhatWasPickedUpWhereTheTargetTakesIt) {
  // ListTops holds the first visible row of each list. A held id names a visible row, so it is
  // shifted by the scroll between Copy and Paste. Example: slot 0x4002 taken at top 10 is at row
  // 10+2-5=7 at top 5, so 0x4007. At top 10 from top 0 it would be at row -8, out of view, and
  // nothing drops.
  struct Case {
    const char* what;
    int picked;
    ListTops atPickUp;
    int target;
    ListTops atPaste;
    std::optional<int> droppedSource;  // none: nothing happens
  };
  const Case cases[] = {
      {"editor on a slot", 0x4101, {}, 0x4003, {}, 0x4101},
      {"slot on the editor", 0x4002, {}, 0x4100, {}, 0x4002},
      {"file on a slot", 0x4401, {}, 0x4004, {}, 0x4401},
      {"slot on a folder row", 0x4002, {}, 0x4401, {}, 0x4002},
      {"tool on an event row", kWheelToolDragId, {}, 0x4104, {}, kWheelToolDragId},
      {"tool on a slot", kWaitToolDragId, {}, 0x4001, {}, std::nullopt},
      {"tool on a folder row", kWaitToolDragId, {}, 0x4401, {}, std::nullopt},
      {"folder row on a folder row", 0x4402, {}, 0x4403, {}, std::nullopt},
      {"a slot on itself", 0x4002, {}, 0x4002, {}, std::nullopt},
      {"on a tool", 0x4002, {}, kWaitToolDragId, {}, std::nullopt},
      {"on no row", 0x4002, {}, 0, {}, std::nullopt},
      {"slot list scrolled up since", 0x4002, {.slots = 10}, 0x4002, {.slots = 5}, 0x4007},
      {"slot list scrolled down past it", 0x4002, {.slots = 0}, 0x4006, {.slots = 10}, std::nullopt},
      {"event list scrolled", 0x4101, {.events = 4}, 0x4003, {.events = 2}, 0x4103},
      {"another list scrolled", 0x4002, {.events = 4}, 0x4100, {.slots = 0, .events = 9}, 0x4002},
  };
  for (const Case& c : cases) {
    KeyboardDrag drag;
    // ASSERT rather than EXPECT: the paste checks mean nothing without a held pick-up.
    ASSERT_EQ(drag.OnKey(DropKey::Copy, c.picked, c.atPickUp).action, Action::PickUp) << c.what;
    const KeyDrop drop = drag.OnKey(DropKey::Paste, c.target, c.atPaste);
    // A refused paste is not an error. The pick-up stays held so the user can move focus and paste
    // again.
    if (!c.droppedSource) {
      EXPECT_EQ(drop.action, Action::None) << c.what;
      EXPECT_TRUE(drag.Holding()) << c.what << ": a refused paste keeps the pick-up";
      continue;
    }
    EXPECT_EQ(drop.action, Action::Drop) << c.what;
    EXPECT_EQ(drop.source, *c.droppedSource) << c.what;
    EXPECT_EQ(drop.target, c.target) << c.what;
    EXPECT_FALSE(drag.Holding()) << c.what << ": a drop ends the drag";
  }
}

// Trash, 0, and ids just below the rows (0x3FFF) or just past the tools (0x4607) cannot be picked
// up. The paste afterwards confirms that nothing is held.
TEST(KeyboardDragTest, OnlyRowsAndToolsArePickedUp) {
  for (const int focused : {kTrashDragId, 0, 0x3FFF, 0x4607}) {
    KeyboardDrag drag;
    EXPECT_EQ(drag.OnKey(DropKey::Copy, focused, {}).action, Action::None) << std::hex << focused;
    EXPECT_FALSE(drag.Holding());
    EXPECT_EQ(drag.OnKey(DropKey::Paste, 0x4100, {}).action, Action::None) << "nothing to drop";
  }
}

// With nothing held, Escape returns None so other handlers can act on it. With something held, it
// cancels and releases the hold.
TEST(KeyboardDragTest, EscapePutsDownWhatIsHeldAndOnlyThen) {
  KeyboardDrag drag;
  EXPECT_EQ(drag.OnKey(DropKey::Cancel, 0x4003, {}).action, Action::None) << "Escape is left to others";
  drag.OnKey(DropKey::Copy, 0x4003, {});
  EXPECT_EQ(drag.OnKey(DropKey::Cancel, 0x4003, {}).action, Action::Cancel);
  EXPECT_FALSE(drag.Holding());
  EXPECT_EQ(drag.OnKey(DropKey::Paste, 0x4100, {}).action, Action::None);
}

// The second Copy replaces the held row with the wait tool. The refused paste on a slot keeps the
// tool held, so the paste on an event row drops it.
TEST(KeyboardDragTest, ANewPickUpReplacesTheHeldOne) {
  KeyboardDrag drag;
  drag.OnKey(DropKey::Copy, 0x4003, {});
  drag.OnKey(DropKey::Copy, kWaitToolDragId, {});
  EXPECT_EQ(drag.OnKey(DropKey::Paste, 0x4001, {}).action, Action::None) << "a tool does not go on a slot";
  EXPECT_EQ(drag.OnKey(DropKey::Paste, 0x4101, {}).source, kWaitToolDragId);
}

// A refilled folder list names other entries by the same item: a pick-up from it goes.
TEST(KeyboardDragTest, ARefilledListForgetsOnlyAPickUpOfItsOwn) {
  KeyboardDrag drag;
  drag.OnKey(DropKey::Copy, 0x4402, {});
  EXPECT_FALSE(drag.Forget(DragPlace::SlotRow));
  EXPECT_TRUE(drag.Holding());
  EXPECT_TRUE(drag.Forget(DragPlace::FolderRow));
  EXPECT_FALSE(drag.Holding());
  EXPECT_FALSE(drag.Forget(DragPlace::FolderRow));
}

}  // namespace
}  // namespace vespera

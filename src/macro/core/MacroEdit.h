#pragma once
// The macro editor's current macro: the one record the event list shows and every edit
// works on. Item 0 of the event list is the loop row; item j (j >= 1) shows event j - 1.
// Edits that would make the macro too long for the mouse are refused here, so the page
// only draws what this class holds.

#include "settings/MacroModel.h"

#include <cstdint>
#include <string_view>

namespace vespera {

// A step inserted by a tool needs the macro below this many device events after it.
inline constexpr int kToolStepDeviceEventLimit = 198;
// Appending a macro is refused when both together need more device events than this.
inline constexpr int kAppendDeviceEventLimit = 198;
// The wait tool's step.
inline constexpr std::uint32_t kToolWaitMilliseconds = 20;
// The wait editor's limits.
inline constexpr std::uint32_t kMinimumWait = 1;

class MacroEdit {
 public:
  const MacroRecord& Record() const { return record_; }
  // The events before the end of the list (as the event list counts them, at most 400).
  int Count() const { return count_; }
  int DeviceEvents() const;

  // BUTTON_CLEAR: name, loop type and events go.
  void Clear();
  // Replaces the whole macro (a drop on an empty macro, a test's fixture).
  void Assign(const MacroRecord& record);
  void Rename(std::u16string_view name);

  // InsertEvent: position below 0 or at/after Count() appends (a wait before it only when
  // the macro already has events; on an empty macro the wait is dropped); otherwise the
  // wait (when not 0) and the event go in at the position, the events from there on move
  // down and whatever falls off the 400 places is lost. Waits are held to kMaxMacroDelay.
  // Returns the event list item of the inserted event (its row is to be selected); -1,
  // nothing inserted, for an event that reads as the end of the list or an append to a
  // full macro.
  int InsertEvent(int position, const MacroEvent& event, std::uint32_t waitBefore);

  // An event row dropped on the trash: the event of the item goes, the later events move
  // up. False for the loop row (item 0) or an item beyond the last event.
  bool RemoveItem(int item);

  // A double-click on the loop row: 0 -> 1 -> 2 -> 0.
  void CycleLoopType();

  // A slot or a file dropped on the event list: on an empty macro it becomes the dropped
  // one (name and loop type included); otherwise its events are appended behind the last
  // event when both together need at most kAppendDeviceEventLimit device events and fewer
  // than 399 events are there. False when the drop was refused.
  bool TakeOrAppend(const MacroRecord& dropped);

  // Where a tool dropped on event row `row` inserts: the selected item when there is one
  // (selectedItem >= 0), else firstVisibleItem + row; held to 0 .. Count().
  int InsertionPosition(int selectedItem, int firstVisibleItem, int row) const;
  // A tool's step may go in: the macro needs fewer than kToolStepDeviceEventLimit - 1
  // device events now.
  bool CanInsertToolStep() const;

  // A double-click on an event's row: the item's event, or none for the loop row and
  // items beyond the last event.
  const MacroEvent* EventOfItem(int item) const;
  // The key capture replaced the step's code (and for the wheel also its flag); the
  // delay and, for other steps, the flag stay.
  bool ReplaceCode(int item, const MacroEvent& captured);
  // The wait editor committed text for the item's wait: read as a decimal number, 0
  // becomes 1, values above kMaxMacroDelay are held there. False when the item is no wait.
  bool SetWait(int item, std::u16string_view text);

  // Counts the events again after the record was changed from outside (a recording).
  void Recount();
  MacroRecord& RecordToFill() { return record_; }

 private:
  MacroRecord record_;
  int count_ = 0;
};

}  // namespace vespera

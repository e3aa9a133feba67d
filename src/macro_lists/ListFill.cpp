/*
 * Fills the slot list and the event list; each fill turns redraw off, empties the list, appends
 * rows built by the row-text functions and turns redraw back on.
 */
#include "macro_lists/ListFill.h"

#include "macro_lists/core/EventRowText.h"
#include "macro_lists/core/SlotRowText.h"
#include "settings/MacroFiles.h"

namespace vespera {

UsedSlots FillSlotList(CBtnMenu& list, MarkupDoc& language, const ProfileSet& profiles, std::u16string_view macroText) {
  const int top = list.Top();
  list.SetRedraw(false);
  list.RemoveAllItems();
  MacroRecord record;
  UsedSlots used;
  // One read per slot gives both the row's event count and whether the slot counts as used, which
  // is more than 0 device events; each item's id is its slot index.
  for (int slot = 0; slot < kSlotCount; ++slot) {
    LoadSlot(slot, record, macroText);
    const int events = CountDeviceEvents(record);
    used[static_cast<std::size_t>(slot)] = events > 0;
    list.AppendItem(
        MakeMenuItem(SlotRowText(language, record.name, slot, events, SlotProfileMask(profiles, slot)), slot));
  }
  list.SetRedraw(true);
  // Scrolling comes before the refresh so that the row first in view before the fill is first
  // again.
  list.ScrollTo(top);
  list.RefreshList(top);
  return used;
}

void FillEventList(CBtnMenu& list, MarkupDoc& language, const MacroRecord& record, int count) {
  list.SetRedraw(false);
  list.RemoveAllItems();
  // The loop row comes first with id 0, and step rows are numbered from 1.
  list.AppendItem(MakeMenuItem(LoopRowText(record.loopType), 0));
  for (int j = 0; j < count && j < kMacroEventCount; ++j) {
    const MacroEvent& event = record.events[static_cast<std::size_t>(j)];
    // The id packs code and flag, so code 4 with flag 1 gives 1025; the icon number carries press
    // or release for the row to draw.
    BMPMENUINFO item = MakeMenuItem(EventRowText(language, event, j + 1), event.code * 256 + event.flag);
    item.iconId = EventIconNumber(event);
    list.AppendItem(item);
  }
  list.SetRedraw(true);
}

}  // namespace vespera

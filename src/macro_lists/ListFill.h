#pragma once
// Filling the macro editor's two lists from what they show: the 55 slots from their files,
// and the steps of a macro after its loop row.

#include "common/MarkupDoc.h"
#include "settings/MacroModel.h"
#include "settings/ProfileModel.h"
#include "skin/CBtnMenu.h"

#include <bitset>
#include <string_view>

namespace vespera {

// One row per slot, read from its file, with the profiles whose buttons play it. The list
// is refilled without a repaint in between; the first row in view stays. Returns the
// slots that hold a macro, found in the same reads.
using UsedSlots = std::bitset<kSlotCount>;
UsedSlots FillSlotList(CBtnMenu& list, MarkupDoc& language, const ProfileSet& profiles, std::u16string_view macroText);

// The loop row and one row per step of the first `count` events.
void FillEventList(CBtnMenu& list, MarkupDoc& language, const MacroRecord& record, int count);

}  // namespace vespera

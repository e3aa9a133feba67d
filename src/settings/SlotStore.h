#pragma once
// Storing a macro into one of the 55 slots: its slot file, the mouse's slot memory, and
// every button of every profile that plays the slot, kept in step.
#include "settings/MacroModel.h"
#include "settings/SettingsHost.h"

namespace vespera {

// False, and nothing done, for a slot outside 0..54. Without progress the caller shows its
// own. Command results are not checked: the operation always runs to its end. False too
// when the slot file could not be written; the mouse and the buttons are served all the same.
bool StoreSlot(SettingsSession& session, const MacroRecord& record, int slot, bool showProgress);

}  // namespace vespera

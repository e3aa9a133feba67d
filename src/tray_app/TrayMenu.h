#pragma once
// The tray icon's menu, built anew for every right click from the language document's
// "TRAYICON" texts.

#include "common/MarkupDoc.h"
#include "wintk/Handles.h"

namespace vespera {

inline constexpr UINT ID_TRAY_LAUNCH = 6001;
inline constexpr UINT ID_TRAY_EXECUTE = 6004;
inline constexpr UINT ID_TRAY_EXIT = 6006;

// LAUNCH (the default item), a separator, EXECUTE (checked when the tray icon is wanted)
// and EXIT.
win32::UniqueMenu BuildTrayMenu(MarkupDoc& language, bool trayEnabled);

}  // namespace vespera

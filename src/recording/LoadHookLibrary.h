#pragma once
// Loads KBHook from the program folder and looks up its six entry points by name. A
// missing library, a file that is no library, or a missing entry point leaves the entry
// empty; calls through empty entries are skipped. The library is never unloaded.

#include "recording/core/HookApi.h"

#include <string>

namespace vespera {

inline constexpr std::u16string_view kHookLibraryName = u"KBHook";

// Program folder + "KBHook" + ".dll"; writes "LoadKBHookDll\n" to the debugger output.
HookApi LoadHookLibrary();
// The same from another folder (ending in a backslash).
HookApi LoadHookLibraryFrom(const std::u16string& folder);

}  // namespace vespera

#pragma once
// Renaming a file or a folder in place (src/platform/*/FileUtilities_*.cpp).

#include <string>

namespace vespera::platform {

// Moves the file or folder `from` to `to` (full paths, without a trailing separator);
// false, and nothing changed, when `to` exists already (a different entry) or the system
// refuses. A name that differs only in case renames the entry itself.
bool RenameEntry(const std::u16string& from, const std::u16string& to);

}  // namespace vespera::platform

#pragma once
// The committed flash of a demo mouse kept in a file between runs of the server, so it
// remembers its settings as a real mouse does across power cycles. The file is our own
// binary layout (magic "VMFLASH1", then the settings field by field, little-endian);
// it is written whole into a temporary file and renamed over the old one.

#include "vmouse/model/MouseState.h"

#include <optional>
#include <string>

namespace vespera::vmouse {

// Nullopt when the file is missing, cut short or not of this layout.
std::optional<FlashSettings> LoadFlash(const std::string& path);
bool SaveFlash(const std::string& path, const FlashSettings& flash);

}  // namespace vespera::vmouse

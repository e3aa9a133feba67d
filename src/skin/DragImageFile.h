#pragma once
// The picture shown under the pointer while dragging, read from a PNG, JPEG, BMP or GIF
// file: transparent pixels become RGB(1, 2, 3), and a picture larger than 60 x 60 either
// way is shrunk to 60 x 60 with halftone stretching.

#include "wintk/Handles.h"

#include <string>

namespace vespera {

// A 24-bit picture; none when the file cannot be read or decoded, or holds a picture too
// large to decode in memory.
win32::UniqueBitmap LoadDragImageFile(const std::u16string& file);

}  // namespace vespera

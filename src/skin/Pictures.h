#pragma once
// The picture utilities every skinned window shares: loading a picture file, cutting a
// piece out of a picture, and turning a mask picture into a window outline.

#include "wintk/Handles.h"

#include <string>

namespace vespera {

using win32::UniqueBitmap;
using win32::UniqueRegion;

// Reads the whole file and decodes it: a plain bitmap file is copied straight into a 32-bit
// picture, every other one goes to the system's picture loader (BMP, JPEG, GIF, icons; an
// icon's transparent pixels read as white). 0 on success, with the picture in `target` (its
// old picture deleted) and its size in `size` when asked; otherwise the system's error code
// of opening the file, or E_FAIL when it opened but could not be decoded, is of another
// kind or is a plain bitmap, JPEG or GIF cut short, and `target` unchanged.
long LoadPicture(const std::u16string& file, UniqueBitmap& target, SIZE* size = nullptr);

// Replaces `target` with a new 32-bit picture holding the part (left, top)-(right, bottom)
// of the source; does nothing when the source has no picture or the part is empty.
void CopyPictureRect(UniqueBitmap& target, HDC reference, HBITMAP source, int left, int top, int right, int bottom);

// The window region of the picture's pixels that are not pure white, built from one
// rectangle per run of such pixels in a row, 2,000 rectangles to a region at a time.
// Empty when the picture cannot be read.
UniqueRegion RegionFromMask(HBITMAP mask);

// The picture's size; zero for no picture.
SIZE PictureSize(HBITMAP picture);

}  // namespace vespera

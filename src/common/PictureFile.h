#pragma once
// What kind of picture a file holds, told from its bytes, and whether a JPEG or GIF file
// runs to its own end: the skins' pictures are refused when they are of another kind or
// were cut short, so a half-written picture never shows as a half-drawn face.

#include <cstdint>
#include <span>

namespace vespera {

enum class PictureKind { None, Bitmap, Jpeg, Gif, Icon };

// The kind by the file's signature; None for every other kind of data (PNG among them).
PictureKind PictureKindOf(std::span<const std::uint8_t> bytes);

// A JPEG whose segments and image data run to its end marker, a GIF whose blocks run to
// its trailer. Bitmaps and icons declare their own sizes, which their decoder checks:
// true for them.
bool ReachesItsEnd(PictureKind kind, std::span<const std::uint8_t> bytes);

}  // namespace vespera

#pragma once
// What kind of picture a file holds, told from its bytes, whether a JPEG or GIF file runs
// to its own end, and where the parts of a plain bitmap file lie: the skins' pictures are
// refused when they are of another kind or were cut short, so a half-written picture never
// shows as a half-drawn face.

#include <cstddef>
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

// Where the parts of a plain bitmap file lie: a 40-byte info header, no compression, 1, 4,
// 8, 24 or 32 bits a pixel. Such a file can be handed to the system's bitmap calls as it
// stands; every other kind of bitmap file goes to the system's picture loader.
struct PlainBitmap {
  enum class Check { Other, Damaged, Plain };
  Check check = Check::Other;
  std::size_t headerOffset = 0;  // the info header, the colour table after it
  std::size_t headerBytes = 0;   // info header and colour table
  std::uint32_t colours = 0;     // entries of the colour table that are used
  std::size_t pixelOffset = 0;
  std::size_t pixelBytes = 0;    // the rows with their padding to 4 bytes
  std::int32_t width = 0;
  std::int32_t height = 0;       // negative: the top row comes first
};

// Other for bytes that are no bitmap file or one of another layout; Damaged for a plain
// bitmap file whose colour table or pixels run past the end of the bytes.
PlainBitmap ReadPlainBitmap(std::span<const std::uint8_t> bytes);

}  // namespace vespera

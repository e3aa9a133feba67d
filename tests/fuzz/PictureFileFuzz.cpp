// Any bytes: the kind is told, the walk to a JPEG's end marker or a GIF's trailer ends
// without reading outside the bytes, whatever lengths the segments and blocks claim, and a
// bitmap file said to be plain has its colour table and pixels inside the bytes.
#include "common/PictureFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const vespera::PictureKind kind = vespera::PictureKindOf(bytes);
  vespera::ReachesItsEnd(kind, bytes);
  // The walks of both kinds, also over bytes of another signature.
  vespera::ReachesItsEnd(vespera::PictureKind::Jpeg, bytes);
  vespera::ReachesItsEnd(vespera::PictureKind::Gif, bytes);
  const vespera::PlainBitmap bitmap = vespera::ReadPlainBitmap(bytes);
  if (bitmap.check == vespera::PlainBitmap::Check::Plain &&
      (bitmap.headerOffset + bitmap.headerBytes > size || bitmap.pixelOffset + bitmap.pixelBytes > size)) {
    std::abort();
  }
  return 0;
}

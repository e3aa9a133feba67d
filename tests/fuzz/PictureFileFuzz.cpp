// Any bytes: the kind is told and the walk to a JPEG's end marker or a GIF's trailer ends
// without reading outside the bytes, whatever lengths the segments and blocks claim.
#include "common/PictureFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const vespera::PictureKind kind = vespera::PictureKindOf(bytes);
  vespera::ReachesItsEnd(kind, bytes);
  // The walks of both kinds, also over bytes of another signature.
  vespera::ReachesItsEnd(vespera::PictureKind::Jpeg, bytes);
  vespera::ReachesItsEnd(vespera::PictureKind::Gif, bytes);
  return 0;
}

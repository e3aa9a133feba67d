#include "common/PictureFile.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace vespera {

namespace {

using Bytes = std::span<const std::uint8_t>;

bool StartsWith(Bytes bytes, std::initializer_list<std::uint8_t> prefix) {
  return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

// --- JPEG: SOI, segments with a 16-bit length, image data after each SOS up to the next
// marker, EOI ---

constexpr std::uint8_t kMarker = 0xFF;
constexpr std::uint8_t kEndOfImage = 0xD9;
constexpr std::uint8_t kStartOfScan = 0xDA;

bool IsRestartMarker(std::uint8_t code) { return code >= 0xD0 && code <= 0xD7; }
bool IsStandaloneMarker(std::uint8_t code) { return code == 0x01 || IsRestartMarker(code); }

// The position of the marker that ends the image data starting at `at`, or the size.
std::size_t SkipScanData(Bytes bytes, std::size_t at) {
  while (at + 1 < bytes.size()) {
    const std::uint8_t next = bytes[at + 1];
    if (bytes[at] == kMarker && next != 0x00 && next != kMarker && !IsRestartMarker(next)) return at;
    ++at;
  }
  return bytes.size();
}

bool JpegReachesItsEnd(Bytes bytes) {
  std::size_t at = 2;  // after SOI
  while (at + 1 < bytes.size()) {
    if (bytes[at] != kMarker) return false;
    const std::uint8_t code = bytes[at + 1];
    at += 2;
    if (code == kMarker) {  // fill byte before a marker
      --at;
      continue;
    }
    if (code == kEndOfImage) return true;
    if (IsStandaloneMarker(code)) continue;
    if (at + 2 > bytes.size()) return false;
    const std::size_t length = static_cast<std::size_t>(bytes[at]) << 8 | bytes[at + 1];
    if (length < 2) return false;
    at += length;
    if (code == kStartOfScan) at = SkipScanData(bytes, at);
  }
  return false;
}

// --- GIF: header, screen descriptor and colour table, then extensions and images made of
// sub-blocks, then the trailer ---

constexpr std::size_t kGifHeader = 13;  // signature, version, screen descriptor
constexpr std::uint8_t kExtension = 0x21;
constexpr std::uint8_t kImage = 0x2C;
constexpr std::uint8_t kTrailer = 0x3B;

std::size_t ColourTableSize(std::uint8_t flags) { return (flags & 0x80) ? 3u << ((flags & 0x07) + 1) : 0; }

// The position after a run of sub-blocks and its terminating empty block; the size when
// the bytes end first.
std::size_t SkipSubBlocks(Bytes bytes, std::size_t at) {
  while (at < bytes.size()) {
    const std::size_t length = bytes[at];
    ++at;
    if (length == 0) return at;
    at += length;
  }
  return bytes.size() + 1;
}

bool GifReachesItsEnd(Bytes bytes) {
  if (bytes.size() < kGifHeader) return false;
  std::size_t at = kGifHeader + ColourTableSize(bytes[10]);
  while (at < bytes.size()) {
    const std::uint8_t block = bytes[at];
    if (block == kTrailer) return true;
    if (block == kExtension) {
      at = SkipSubBlocks(bytes, at + 2);  // after the introducer and the label
    } else if (block == kImage) {
      constexpr std::size_t kDescriptor = 10;  // separator, position, size, flags
      if (at + kDescriptor > bytes.size()) return false;
      at += kDescriptor + ColourTableSize(bytes[at + 9]) + 1;  // and the LZW code size
      at = SkipSubBlocks(bytes, at);
    } else {
      return false;
    }
  }
  return false;
}

// --- bitmap files: a 14-byte file header, then the info header ---

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::size_t kInfoHeaderBytes = 40;
constexpr std::int64_t kLargestSide = 32768;

std::uint16_t Word(Bytes bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

std::uint32_t DoubleWord(Bytes bytes, std::size_t at) {
  return static_cast<std::uint32_t>(Word(bytes, at)) | static_cast<std::uint32_t>(Word(bytes, at + 2)) << 16;
}

bool IsPlainDepth(std::uint16_t bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32; }

}  // namespace

PictureKind PictureKindOf(Bytes bytes) {
  if (StartsWith(bytes, {'B', 'M'})) return PictureKind::Bitmap;
  if (StartsWith(bytes, {0xFF, 0xD8, 0xFF})) return PictureKind::Jpeg;
  if (StartsWith(bytes, {'G', 'I', 'F', '8', '7', 'a'}) || StartsWith(bytes, {'G', 'I', 'F', '8', '9', 'a'})) {
    return PictureKind::Gif;
  }
  if (StartsWith(bytes, {0x00, 0x00, 0x01, 0x00})) return PictureKind::Icon;
  return PictureKind::None;
}

bool ReachesItsEnd(PictureKind kind, Bytes bytes) {
  switch (kind) {
    case PictureKind::Jpeg:
      return JpegReachesItsEnd(bytes);
    case PictureKind::Gif:
      return GifReachesItsEnd(bytes);
    case PictureKind::Bitmap:
    case PictureKind::Icon:
      return true;
    case PictureKind::None:
      return false;
  }
  return false;
}

PlainBitmap ReadPlainBitmap(Bytes bytes) {
  PlainBitmap bitmap;
  if (!StartsWith(bytes, {'B', 'M'}) || bytes.size() < kFileHeaderBytes + kInfoHeaderBytes) return bitmap;
  const std::size_t info = kFileHeaderBytes;
  constexpr std::uint32_t kNoCompression = 0;
  const auto width = static_cast<std::int32_t>(DoubleWord(bytes, info + 4));
  const auto height = static_cast<std::int32_t>(DoubleWord(bytes, info + 8));
  const std::uint16_t bits = Word(bytes, info + 14);
  const std::int64_t rows = height < 0 ? -static_cast<std::int64_t>(height) : height;
  if (DoubleWord(bytes, info) != kInfoHeaderBytes || Word(bytes, info + 12) != 1 || !IsPlainDepth(bits) ||
      DoubleWord(bytes, info + 16) != kNoCompression || width <= 0 || width > kLargestSide || rows == 0 ||
      rows > kLargestSide) {
    return bitmap;
  }
  const std::uint32_t tableSize = bits <= 8 ? 1u << bits : 0u;
  const std::uint32_t used = DoubleWord(bytes, info + 32);
  if (used > tableSize) return bitmap;
  bitmap.colours = used != 0 ? used : tableSize;
  bitmap.headerOffset = info;
  bitmap.headerBytes = kInfoHeaderBytes + std::size_t{bitmap.colours} * 4;
  bitmap.pixelOffset = DoubleWord(bytes, 10);
  const std::int64_t stride = (static_cast<std::int64_t>(width) * bits + 31) / 32 * 4;
  bitmap.pixelBytes = static_cast<std::size_t>(stride * rows);
  bitmap.width = width;
  bitmap.height = height;
  const bool fits = info + bitmap.headerBytes <= bytes.size() && bitmap.pixelOffset >= info + kInfoHeaderBytes &&
                    bitmap.pixelOffset <= bytes.size() && bitmap.pixelBytes <= bytes.size() - bitmap.pixelOffset;
  bitmap.check = fits ? PlainBitmap::Check::Plain : PlainBitmap::Check::Damaged;
  return bitmap;
}

}  // namespace vespera

/*
 * Reads fields out of the fixed-size trailer by offset. Each entry's integers sit in a 40-byte
 * record at the front, while its version text and its nine 80-byte images lie in a separate region
 * at a 1760-byte stride. UnscrambleTrailer must run on the bytes before a FirmwareTrailer is built
 * from them.
 */
#include "config_app/core/FirmwarePackage.h"

#include "device/DeviceReport.h"

#include <algorithm>
#include <utility>

namespace vespera {

namespace {

constexpr std::size_t kEntrySize = 40;
constexpr std::size_t kEntryTextOffset = 720;
constexpr std::size_t kEntryStride = 1760;
constexpr std::size_t kImageOffset = 1240;
constexpr std::size_t kImageSize = 80;
constexpr std::size_t kNoMatchTextOffset = 10562;

void SwapGroups(std::span<std::uint8_t> bytes) {
  // Each five-byte group swaps its first and last byte, then each byte pair swaps.
  for (std::size_t p = 0; p + 5 < bytes.size(); p += 5) std::swap(bytes[p], bytes[p + 4]);
  for (std::size_t p = 0; p + 1 < bytes.size(); p += 2) std::swap(bytes[p], bytes[p + 1]);
}

}  // namespace

void UnscrambleTrailer(std::span<std::uint8_t> bytes) {
  SwapGroups(bytes);
  // The byte minus 7, kept to its low nibble, becomes the new high nibble and the old high nibble
  // becomes the low one: 0x3A gives 0x33.
  for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(((b - 7) & 0x0F) << 4 | b >> 4);
}

// The pair swaps undo themselves, but in the other order: the rotation is undone first,
// then the two-byte swaps, then the five-byte ones.
void ScrambleTrailer(std::span<std::uint8_t> bytes) {
  for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>((b & 0x0F) << 4 | (((b >> 4) + 7) & 0x0F));
  for (std::size_t p = 0; p + 1 < bytes.size(); p += 2) std::swap(bytes[p], bytes[p + 1]);
  for (std::size_t p = 0; p + 5 < bytes.size(); p += 5) std::swap(bytes[p], bytes[p + 4]);
}

FirmwareTrailer::FirmwareTrailer(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {
  // Padding to kTrailerSize keeps every fixed offset inside the buffer; longer input is cut.
  bytes_.resize(kTrailerSize, 0);
}

bool FirmwareTrailer::HasSignature() const {
  return std::equal(kTrailerSignature.begin(), kTrailerSignature.end(), bytes_.begin() + kSignatureOffset);
}

std::uint32_t FirmwareTrailer::U32(std::size_t offset) const { return ReadU32(&bytes_[offset]); }

std::u16string FirmwareTrailer::Text(std::size_t offset, std::size_t end) const {
  std::u16string text;
  for (std::size_t at = offset; at + 1 < end; at += 2) {
    // Units are little-endian: the bytes 0x41 0x00 give u'A'.
    const auto unit = static_cast<char16_t>(bytes_[at] | bytes_[at + 1] << 8);
    if (unit == 0) break;
    text += unit;
  }
  return text;
}

std::uint32_t FirmwareTrailer::EntryInteger(int entry, int index) const {
  return U32(static_cast<std::size_t>(entry) * kEntrySize + static_cast<std::size_t>(index) * 4);
}

std::u16string FirmwareTrailer::EntryVersionText(int entry) const {
  const std::size_t start = kEntryTextOffset + static_cast<std::size_t>(entry) * kEntryStride;
  // A version text may run up to the image region, 520 bytes in all.
  return Text(start, start + (kImageOffset - kEntryTextOffset));
}

FirmwareImage FirmwareTrailer::Image(int entry, int image) const {
  const std::size_t at = kImageOffset + static_cast<std::size_t>(entry) * kEntryStride +
                         static_cast<std::size_t>(image) * kImageSize;
  // An image counts as present when its first four bytes are nonzero; the hardware ID, major,
  // minor and build follow at bytes 68 to 75.
  return {U32(at) != 0, ReadU16(&bytes_[at + 68]), bytes_[at + 70], bytes_[at + 71], U32(at + 72)};
}

std::u16string FirmwareTrailer::NoMatchText() const { return Text(kNoMatchTextOffset, kSignatureOffset); }

}  // namespace vespera

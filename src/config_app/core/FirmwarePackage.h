#pragma once
// The firmware updater's package trailer: the last 11,096 bytes of "FWUpdate\FWUpdate.exe",
// stored scrambled. It lists up to five entries (one per mouse model), each with up to nine
// firmware images, and the version texts the configuration program shows.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vespera {

inline constexpr std::size_t kTrailerSize = 11096;
inline constexpr int kTrailerEntries = 5;
inline constexpr int kImagesPerEntry = 9;
inline constexpr std::size_t kSignatureOffset = 11083;
inline constexpr std::array<std::uint8_t, 10> kTrailerSignature = {'.', 'm', 'a', 'a', 'V', '1', '0', '5', 0, 0};

// Undoes the package's scrambling in place: the five-byte and two-byte swaps, then the
// nibble rotation of every byte.
void UnscrambleTrailer(std::span<std::uint8_t> bytes);
// The package tool's direction: ScrambleTrailer then UnscrambleTrailer gives the bytes back.
void ScrambleTrailer(std::span<std::uint8_t> bytes);

struct FirmwareImage {
  bool present = false;
  std::uint16_t hardwareId = 0;
  std::uint8_t major = 0;
  std::uint8_t minor = 0;
  std::uint32_t build = 0;
};

// An unscrambled trailer, read field by field. Texts end at their NUL or at the next field.
class FirmwareTrailer {
 public:
  FirmwareTrailer() = default;
  explicit FirmwareTrailer(std::vector<std::uint8_t> bytes);  // shorter input is padded with 0

  bool HasSignature() const;
  std::uint32_t EntryInteger(int entry, int index) const;  // index 0 to 9
  std::u16string EntryVersionText(int entry) const;
  FirmwareImage Image(int entry, int image) const;
  std::u16string NoMatchText() const;

 private:
  std::uint32_t U32(std::size_t offset) const;
  std::u16string Text(std::size_t offset, std::size_t end) const;

  std::vector<std::uint8_t> bytes_ = std::vector<std::uint8_t>(kTrailerSize, 0);
};

}  // namespace vespera

/*
 * Works out whether the updater package carries newer firmware for the attached mouse.
 * ReadFirmwareInfo runs four steps in order: the package trailer is read and unscrambled, the
 * mouse's firmware, version and application blocks are queried with retries, the trailer entry and
 * image for the mouse are chosen, and the chosen image's version is compared with the running one.
 * Each step leaves its result in members that the next step reads, so the order matters.
 */
#include "config_app/core/FirmwareVersions.h"

#include "common/Folders.h"
#include "common/SkinResources.h"
#include "platform/HighResolutionClock.h"

#include <filesystem>
#include <fstream>

namespace vespera {

namespace {

constexpr std::uint32_t kRetryPauseMilliseconds = 500;
constexpr std::size_t kIdentityOffset = 4;     // firmware information bytes 4-19
constexpr std::size_t kHardwareIdOffset = 20;  // firmware information bytes 20-21
constexpr std::size_t kVersionTextOffset = 4;  // version information from byte 4

// Runs the query until it succeeds, at most `attempts` times, pausing after each failure.
template <typename Query>
int Retried(int attempts, Query query) {
  // Zero attempts leave the result at 1, a failure.
  int result = 1;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    result = query();
    if (result == 0) break;
    // A pause follows every failure, the last one included.
    SleepMilliseconds(kRetryPauseMilliseconds);
  }
  return result;
}

std::u16string TextFromBlock(const InfoBlock& block, std::size_t offset) {
  std::u16string text;
  for (std::size_t at = offset; at + 1 < block.size(); at += 2) {
    const auto unit = static_cast<char16_t>(block[at] | block[at + 1] << 8);
    if (unit == 0) break;
    text += unit;
  }
  return text;
}

std::uint32_t U32At(const FirmwareInfo& bytes, std::size_t offset) { return ReadU32(&bytes[offset]); }

}  // namespace

FirmwareVersions::FirmwareVersions() : softwareVersion_(GetSoftwareVersion()) { version_.fill(0xFF); }

std::u16string FirmwareVersions::PackagePath() { return ProgramFolder() + u"FWUpdate\\FWUpdate.exe"; }

int FirmwareVersions::ReadFirmwareInfo(CUSBDriver& driver, FirmwareMessages& messages) {
  ReadPackage(PackagePath(), messages);
  QueryMouse(driver);
  SelectEntryAndImage();
  return CompareFirmware();
}

void FirmwareVersions::ReadPackage(const std::u16string& path, FirmwareMessages& messages) {
  // The trailer is reset first, so a failed read never leaves the previous package's fields in
  // place.
  trailer_ = FirmwareTrailer();
  std::ifstream file(std::filesystem::path(NativeSeparators(path)), std::ios::binary);
  if (!file) {
    messages.Show(u"Can not open Program file!\n", false);
    return;
  }
  std::vector<std::uint8_t> bytes(kTrailerSize);
  file.seekg(0, std::ios::end);
  const std::streamoff size = file.tellg();
  // Only the last kTrailerSize bytes are read; a shorter file, or a seek or read that fails,
  // counts as unreadable.
  const bool whole = size >= static_cast<std::streamoff>(kTrailerSize) &&
                     file.seekg(size - static_cast<std::streamoff>(kTrailerSize)) &&
                     file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!whole) {
    messages.Show(u"Fail to read Program file!", true);
    return;
  }
  UnscrambleTrailer(bytes);
  trailer_ = FirmwareTrailer(std::move(bytes));
  // A missing signature is reported, but the trailer is kept and matching still runs on it.
  if (!trailer_.HasSignature()) messages.Show(u"Fail to find firmware information!", true);
}

void FirmwareVersions::QueryMouse(CUSBDriver& driver) {
  // Without firmware information nothing else is asked. The version text is kept even when its
  // read failed, but then the application block is skipped.
  if (Retried(queryAttempts_, [&] { return driver.GetFirmwareInfo(firmware_); }) != 0) return;
  const int versionResult = Retried(queryAttempts_, [&] { return driver.GetInfoBlock(0, version_); });
  mouseVersion_ = TextFromBlock(version_, kVersionTextOffset);
  if (versionResult != 0) return;
  const int applicationResult = Retried(queryAttempts_, [&] {
    std::uint16_t index = 0;
    const int indexResult = driver.GetInfoIndex(index);
    // The index read and the block read must both succeed, and the pair is retried together.
    return indexResult | driver.GetInfoBlock(static_cast<std::uint8_t>(index), application_);
  });
  applicationKnown_ = applicationResult == 0;
}

bool FirmwareVersions::IdentityMatches(int entry) const {
  for (int i = 0; i < 4; ++i) {
    if (trailer_.EntryInteger(entry, i) != U32At(firmware_, kIdentityOffset + 4 * static_cast<std::size_t>(i))) {
      return false;
    }
  }
  return true;
}

void FirmwareVersions::SelectEntryAndImage() {
  matchingEntry_ = -1;
  selectedImage_ = kNoImageFound;
  for (int entry = 0; entry < kTrailerEntries && matchingEntry_ < 0; ++entry) {
    // Integers 7 and 8, or 6 for the update product, identify the model; the first entry that
    // matches wins.
    const bool vendor = trailer_.EntryInteger(entry, 7) == kMouseVendorId;
    const bool product = trailer_.EntryInteger(entry, 8) == kNormalProductId ||
                         trailer_.EntryInteger(entry, 6) == kUpdateProductId;
    if (vendor && product) matchingEntry_ = entry;
  }
  if (matchingEntry_ < 0) {
    offeredVersion_ = trailer_.NoMatchText();
    return;
  }
  offeredVersion_ = trailer_.EntryVersionText(matchingEntry_);
  // If an entry's first four integers differ from bytes 4 to 19 of the firmware information, the
  // entry is flagged and no image is searched.
  if (!IdentityMatches(matchingEntry_)) {
    selectedImage_ = kIdentityMismatch;
    return;
  }
  // A forced image number counts from 1; if that image is absent, nothing is selected and the
  // hardware-ID search is skipped.
  if (forcedImage_ >= 1 && forcedImage_ <= kImagesPerEntry) {
    if (trailer_.Image(matchingEntry_, forcedImage_ - 1).present) selectedImage_ = forcedImage_ - 1;
    return;
  }
  const std::uint16_t hardwareId = ReadU16(&firmware_[kHardwareIdOffset]);
  for (int image = 0; image < kImagesPerEntry; ++image) {
    const FirmwareImage candidate = trailer_.Image(matchingEntry_, image);
    if (candidate.present && candidate.hardwareId == hardwareId) {
      selectedImage_ = image;
      return;
    }
  }
}

// A mouse that never told its application version cannot be compared: no update is
// offered then, as for a mouse that reports 0xFF 0xFF.
int FirmwareVersions::CompareFirmware() const {
  if (matchingEntry_ < 0) return kNoNewerFirmware;
  if (selectedImage_ < 0) return kNoImageForThisMouse;
  const std::uint8_t major = application_[2];
  const std::uint8_t minor = application_[3];
  if (!applicationKnown_ || (major == 0xFF && minor == 0xFF)) return kNoNewerFirmware;
  const std::uint32_t build = ReadU32(&application_[4]);
  const FirmwareImage image = trailer_.Image(matchingEntry_, selectedImage_);
  const std::array<std::uint32_t, 3> offered = {image.major, image.minor, image.build};
  const std::array<std::uint32_t, 3> running = {major, minor, build};
  // Major, minor and build are compared in that order: an offered 1.2 build 6 against a running
  // 1.2 build 5 is newer, 1.3 build 0 against 1.2 build 9 is newer too, and equal versions are
  // not.
  for (std::size_t i = 0; i < offered.size(); ++i) {
    if (offered[i] > running[i]) return kNewerFirmwareOffered;
    if (offered[i] < running[i]) return kNoNewerFirmware;
  }
  return kNoNewerFirmware;
}

}  // namespace vespera

#pragma once
// What the configuration program knows of firmware each time the mouse arrives: the
// software version, the version the mouse runs, and the version the firmware updater's
// package offers, with the decision whether the package is newer. Portable; the message
// boxes come through FirmwareMessages.

#include "config_app/core/FirmwarePackage.h"
#include "device/CUSBDriver.h"

#include <string>
#include <string_view>

namespace vespera {

class FirmwareMessages {
 public:
  virtual ~FirmwareMessages() = default;
  // A message box with the text; the caption "Error" and the error icon when asked.
  virtual void Show(std::u16string_view text, bool asError) = 0;
};

// Results of CompareFirmware.
inline constexpr int kNewerFirmwareOffered = -1;
inline constexpr int kNoNewerFirmware = 0;
inline constexpr int kNoImageForThisMouse = 1;

// Selected image values besides 0 to 8.
inline constexpr int kNoImageFound = -1;
inline constexpr int kIdentityMismatch = -2;
inline constexpr int kNotQueriedYet = -3;

class FirmwareVersions {
 public:
  FirmwareVersions();

  // Reads the package, asks the mouse (each query up to 10 times, 500 ms after every
  // failed attempt), selects the entry and image; the result of CompareFirmware.
  int ReadFirmwareInfo(CUSBDriver& driver, FirmwareMessages& messages);
  int CompareFirmware() const;

  // The steps of ReadFirmwareInfo.
  void ReadPackage(const std::u16string& path, FirmwareMessages& messages);
  void QueryMouse(CUSBDriver& driver);
  void SelectEntryAndImage();

  // Image n - 1 instead of the one the hardware id selects (n >= 1); -1 selects normally.
  void ForceImage(int n) { forcedImage_ = n; }

  const std::u16string& SoftwareVersion() const { return softwareVersion_; }
  const std::u16string& MouseFirmwareVersion() const { return mouseVersion_; }
  const std::u16string& OfferedVersion() const { return offeredVersion_; }
  int MatchingEntry() const { return matchingEntry_; }
  int SelectedImage() const { return selectedImage_; }

  // Program folder + "FWUpdate\FWUpdate.exe".
  static std::u16string PackagePath();

 private:
  bool IdentityMatches(int entry) const;

  std::u16string softwareVersion_;
  std::u16string mouseVersion_;
  std::u16string offeredVersion_;
  FirmwareTrailer trailer_;
  FirmwareInfo firmware_{};
  InfoBlock application_{};
  InfoBlock version_{};
  bool applicationKnown_ = false;
  int queryAttempts_ = 10;
  int matchingEntry_ = -1;
  int selectedImage_ = kNotQueriedYet;
  int forcedImage_ = -1;
};

}  // namespace vespera

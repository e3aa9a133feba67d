#pragma once
// The firmware information dialog. The configuration program uses it without a window each
// time the mouse arrives: it reads the updater's package and asks the mouse, and the main
// window takes the versions and the comparison from it. Its messages are message boxes.

#include "config_app/core/FirmwareVersions.h"
#include "skin/CBaseDlg.h"

namespace vespera {

class CInfoDlg : public CBaseDlg, private FirmwareMessages {
 public:
  CInfoDlg();

  // The package, the mouse's versions, the selection; the result of CompareFirmware.
  int ReadFirmwareInfo(CUSBDriver& driver);
  const FirmwareVersions& Versions() const { return versions_; }
  FirmwareVersions& Versions() { return versions_; }

 private:
  void Show(std::u16string_view text, bool asError) override;

  FirmwareVersions versions_;
};

}  // namespace vespera

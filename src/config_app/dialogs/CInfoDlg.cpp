/*
 * Builds the firmware information dialog on the pop-up skin, hands firmware reading to its
 * FirmwareVersions and shows that object's messages as message boxes.
 */
#include "config_app/dialogs/CInfoDlg.h"

#include "platform/win32/WideText.h"

namespace vespera {

CInfoDlg::CInfoDlg() : CBaseDlg(u"PopDlg", u"InfoDlg") {}

int CInfoDlg::ReadFirmwareInfo(CUSBDriver& driver) { return versions_.ReadFirmwareInfo(driver, *this); }

void CInfoDlg::Show(std::u16string_view text, bool asError) {
  const std::u16string message(text);
  // Errors get an "Error" caption and icon; other messages use the default caption.
  MessageBoxW(Handle(), win32::Wide(message), asError ? L"Error" : nullptr, asError ? MB_ICONERROR : MB_OK);
}

}  // namespace vespera

#pragma once
// The main window's page of skin section "CPI_SETTING": the performance page: CPI stages, report rate, debounce, angle correction and lift-off distance.

#include "config_app/pages/CSettingPage.h"

namespace vespera {

class CCPISettingDlg : public CSettingPage {
 public:
  explicit CCPISettingDlg(std::u16string_view skinFolder) : CSettingPage(skinFolder, u"CPI_SETTING") {}

  // Stops the page's delayed writes and calibration poll (timers 4096, 4097, 4098 and
  // 4100), so that nothing pending reaches another profile.
  void StopPendingWrites() const;
};

}  // namespace vespera

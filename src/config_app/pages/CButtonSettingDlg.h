#pragma once
// The main window's page of skin section "BUTTON_SETTING": the button assignment page: each of the mouse's nine buttons, the profiles and their linked applications.

#include "config_app/pages/CSettingPage.h"

namespace vespera {

class CButtonSettingDlg : public CSettingPage {
 public:
  explicit CButtonSettingDlg(std::u16string_view skinFolder) : CSettingPage(skinFolder, u"BUTTON_SETTING") {}
};

}  // namespace vespera

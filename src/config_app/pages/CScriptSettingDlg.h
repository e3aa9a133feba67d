#pragma once
// The main window's page of skin section "SCRIPT_SETTING": the macro editor page: recording, editing and storing macros in the mouse's slots.

#include "config_app/pages/CSettingPage.h"

namespace vespera {

class CScriptSettingDlg : public CSettingPage {
 public:
  explicit CScriptSettingDlg(std::u16string_view skinFolder) : CSettingPage(skinFolder, u"SCRIPT_SETTING") {}
};

}  // namespace vespera

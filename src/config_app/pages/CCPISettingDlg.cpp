#include "config_app/pages/CCPISettingDlg.h"

namespace vespera {

void CCPISettingDlg::StopPendingWrites() const {
  if (Handle() == nullptr) return;
  for (UINT_PTR timer : {4096, 4097, 4098, 4100}) KillTimer(Handle(), timer);
}

}  // namespace vespera

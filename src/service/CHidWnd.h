#pragma once
// The device service's hidden window "KALDOREX_Hid": the other programs reach the service
// through it, its driver reports the mouse to it, and its timer runs the auto-switch.

#include "device/CUSBDriver.h"
#include "wintk/BaseWindow.h"
#include "service/HidServiceCore.h"

#include <optional>

namespace vespera {

class CHidWnd : public win32::BaseWindow, private ServiceHost {
 public:
  explicit CHidWnd(const HidApi& hid);
  bool Create();


 private:
  bool OnCreate() override;
  bool OnTimer(UINT_PTR id) override;
  bool OnDestroy() override;
  // The device messages and those of the other two programs.
  std::optional<LRESULT> OnAppMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  void StartAutoSwitchTimer() override;
  void StopAutoSwitchTimer() override;
  void StartTrayProgram() override;
  std::optional<std::u16string> ForegroundProgram() override;
  bool ResolveShortcut(std::u16string_view link, std::u16string& target) override;

  CUSBDriver driver_;
  HidServiceCore core_;
};

}  // namespace vespera

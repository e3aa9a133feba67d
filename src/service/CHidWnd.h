#pragma once
// The device service's hidden window "KALDOREX_Hid": the other programs reach the service
// through it, its driver reports the mouse to it, and its timer runs the auto-switch.

#include "device/CUSBDriver.h"
#include "platform/win32/BaseWindow.h"
#include "service/HidServiceCore.h"

#include <optional>

namespace vespera {

class CHidWnd : public win32::BaseWindow<CHidWnd>, private ServiceHost {
 public:
  explicit CHidWnd(const HidApi& hid);
  bool Create();

  std::optional<LRESULT> HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void StartAutoSwitchTimer() override;
  void StopAutoSwitchTimer() override;
  void StartTrayProgram() override;
  std::optional<std::u16string> ForegroundProgram() override;
  bool ResolveShortcut(std::u16string_view link, std::u16string& target) override;

  CUSBDriver driver_;
  HidServiceCore core_;
};

}  // namespace vespera

/*
 * Hidden service window. It forwards creation, timer ticks, and the device and program messages to
 * HidServiceCore. It also serves as the core's ServiceHost for the timer, the tray start, the
 * foreground program and shortcut resolution.
 */
#include "service/CHidWnd.h"

#include "common/ProgramWindows.h"
#include "device/DeviceMessages.h"
#include "platform/Processes.h"
#include "platform/win32/Shell.h"
#include "platform/win32/WideText.h"
#include "service/AutoSwitch.h"

namespace vespera {

// driver_ is declared before core_, so it is already constructed when core_ takes a reference to
// it.
CHidWnd::CHidWnd(const HidApi& hid) : driver_(hid), core_(driver_, *this) {}

bool CHidWnd::Create() {
  return BaseWindow::Create(L"VesperaHidWnd", {win32::Wide(std::u16string(kServiceWindowTitle)), WS_POPUP, 1, 1, 1, 1});
}

bool CHidWnd::OnCreate() {
  SetWindowTextW(Handle(), win32::Wide(std::u16string(kServiceWindowTitle)));
  // The driver reports to this window, so its owner is set before core_.Start opens the device.
  driver_.SetOwner(Handle());
  core_.Start();
  return true;
}

bool CHidWnd::OnTimer(UINT_PTR id) {
  // Any other timer is left to default handling.
  if (id != AUTO_SWITCH_TIMER) return false;
  core_.OnAutoSwitchTimer();
  return true;
}

bool CHidWnd::OnDestroy() {
  // Ends the message loop, so destroying this window ends the service.
  PostQuitMessage(0);
  return true;
}

std::optional<LRESULT> CHidWnd::OnAppMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DEVICE_PLUG:
      core_.OnDevicePlug(lParam != 0);
      return 0;
    case WM_DEVICE_NOTICE:
      core_.OnDeviceNotice();
      return 0;
    case WM_CONFIG_ACTIVE:
      core_.OnConfigActive(lParam != 0);
      return 0;
    case WM_LINK_CHANGED:
      core_.OnLinkChanged(wParam);
      return 0;
    default:
      return std::nullopt;
  }
}

void CHidWnd::StartAutoSwitchTimer() { SetTimer(Handle(), AUTO_SWITCH_TIMER, kAutoSwitchMilliseconds, nullptr); }

void CHidWnd::StopAutoSwitchTimer() { KillTimer(Handle(), AUTO_SWITCH_TIMER); }

void CHidWnd::StartTrayProgram() { vespera::StartTrayProgram(); }

std::optional<std::u16string> CHidWnd::ForegroundProgram() { return vespera::ForegroundProgram(); }

bool CHidWnd::ResolveShortcut(std::u16string_view link, std::u16string& target) {
  return vespera::ResolveShortcut(link, target);
}

}  // namespace vespera

/*
 * A hidden pop-up window registers one notification icon, using the program's small icon and a
 * tooltip from the language document. It adds the icon again when the shell announces a restart.
 * It turns clicks on the icon into bringing a window forward, opening the configuration program or
 * showing the menu. Menu commands arrive as WM_COMMAND. Exit removes the icon, asks the
 * configuration window to close and then closes this window, whose OnDestroy posts the quit that
 * ends the message loop.
 */
#include "tray_app/CTrayIconWnd.h"

#include "common/Folders.h"
#include "common/ProgramWindows.h"
#include "common/TraySetting.h"
#include "platform/win32/WideText.h"
#include "tray_app/TrayMenu.h"

#include <algorithm>

namespace vespera {

namespace {

// The small icon of the program file, as the shell extracts it from the file.
win32::UniqueIcon ProgramSmallIcon() {
  HICON small = nullptr;
  const std::u16string programFile = platform::RunningProgramFile();
  // ExtractIconExW returns how many icons it extracted; 0 yields an empty handle, and OnCreate
  // then falls back to the stock application icon.
  if (ExtractIconExW(win32::Wide(programFile), 0, nullptr, &small, 1) == 0) return {};
  return win32::UniqueIcon(small);
}

HWND FindTopLevelWindow(std::u16string_view title) {
  return FindWindowW(nullptr, win32::Wide(std::u16string(title)));
}

void BringToFront(HWND window) {
  // A minimised window is restored first, because bringing it to the foreground alone would leave
  // it minimised.
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  SetForegroundWindow(window);
  SetActiveWindow(window);
}

}  // namespace

std::u16string TooltipText(std::u16string_view name) {
  std::size_t length = std::min(name.size(), kMaxTooltipLength);
  // Example: a 130-unit name is cut to 127 units, or to 126 when unit 126 is a high surrogate, so
  // the pair is dropped whole. A name that fits is returned unchanged.
  if (length < name.size() && length > 0 && name[length - 1] >= 0xD800 && name[length - 1] <= 0xDBFF) --length;
  return std::u16string(name.substr(0, length));
}

void OpenConfigProgram(const std::u16string& programFolder) {
  // A running configuration window is brought forward instead of starting a second copy.
  if (HWND window = FindTopLevelWindow(kConfigWindowTitle)) {
    BringToFront(window);
    return;
  }
  const std::u16string program = programFolder + std::u16string(kConfigProgramFile);
  // The result of ShellExecuteW is ignored, so a failed start is silent.
  ShellExecuteW(nullptr, L"open", win32::Wide(program), nullptr, nullptr, SW_SHOW);
}

CTrayIconWnd::CTrayIconWnd(MarkupDoc& language)
    : language_(language), programFolder_(ProgramFolder()), taskbarCreated_(RegisterWindowMessageW(L"TaskbarCreated")) {}

// The icon may already be gone after Exit or OnDestroy; the call is then only a repeated
// NIM_DELETE.
CTrayIconWnd::~CTrayIconWnd() { RemoveIcon(); }

bool CTrayIconWnd::Create() {
  // The window is created without WS_VISIBLE and is not shown here; it exists to receive the
  // icon's messages.
  return BaseWindow::Create(L"VesperaTrayIconWnd",
                            {win32::Wide(std::u16string(kTrayWindowTitleText)), WS_POPUP, 100, 100, 100, 100});
}

std::optional<LRESULT> CTrayIconWnd::OnAppMessage(UINT message, WPARAM, LPARAM lParam) {
  // The notification's lParam carries the mouse message that occurred over the icon.
  if (message == WM_TRAY_NOTIFY) {
    OnTrayNotify(static_cast<UINT>(lParam));
    return 0;
  }
  // The non-zero test matters because RegisterWindowMessageW returns 0 on failure. Without it, the
  // WM_NULL that ShowMenu posts would add the icon again.
  if (message == taskbarCreated_ && taskbarCreated_ != 0) {
    AddIcon();  // the shell restarted and lost every icon
    return 0;
  }
  return std::nullopt;
}

bool CTrayIconWnd::OnDestroy() {
  RemoveIcon();
  PostQuitMessage(0);
  return true;
}

bool CTrayIconWnd::OnCreate() {
  dataFolder_ = EnsureDataFolder(kDataFolderRelative);
  icon_ = ProgramSmallIcon();
  // The record is filled once; AddIcon and RemoveIcon reuse it, and icon_ keeps the handle alive
  // while the shell shows it.
  iconData_.cbSize = sizeof iconData_;
  iconData_.hWnd = Handle();
  iconData_.uID = kTrayIconId;
  iconData_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  iconData_.uCallbackMessage = WM_TRAY_NOTIFY;
  iconData_.hIcon = icon_ ? icon_.get() : LoadIconW(nullptr, IDI_APPLICATION);
  const std::u16string tip = TooltipText(language_.LookupText(u"TRAYICON", u"NAME"));
  // At most 127 units go into the 128-unit szTip; the record is value-initialised, so the
  // terminator stays zero.
  std::copy(tip.begin(), tip.end(), iconData_.szTip);
  AddIcon();
  return true;
}

void CTrayIconWnd::AddIcon() { Shell_NotifyIconW(NIM_ADD, &iconData_); }

void CTrayIconWnd::RemoveIcon() {
  if (iconData_.hWnd != nullptr) Shell_NotifyIconW(NIM_DELETE, &iconData_);
}

void CTrayIconWnd::OnTrayNotify(UINT mouseMessage) {
  switch (mouseMessage) {
    // A single left click brings this window's last active pop-up forward.
    case WM_LBUTTONDOWN: BringLastPopupForward(); break;
    case WM_LBUTTONDBLCLK: OpenConfigProgram(programFolder_); break;
    case WM_RBUTTONDOWN: ShowMenu(); break;
    default: break;
  }
}

void CTrayIconWnd::BringLastPopupForward() const { BringToFront(GetLastActivePopup(Handle())); }

void CTrayIconWnd::ShowMenu() {
  // This window is made foreground before the menu and sent WM_NULL after it, the known way to
  // make a notification menu close when the user clicks elsewhere.
  SetForegroundWindow(GetLastActivePopup(Handle()));
  // The checked state is read from the stored setting on every right click.
  const win32::UniqueMenu menu = BuildTrayMenu(language_, ReadEnableTray() != 0);
  POINT cursor{};
  GetCursorPos(&cursor);
  // Without TPM_RETURNCMD, the chosen item reaches OnCommand as WM_COMMAND.
  TrackPopupMenu(menu.get(), TPM_LEFTBUTTON, cursor.x, cursor.y, 0, Handle(), nullptr);
  PostMessageW(Handle(), WM_NULL, 0, 0);
}

bool CTrayIconWnd::OnCommand(UINT, UINT command, HWND) {
  switch (command) {
    case ID_TRAY_LAUNCH: OpenConfigProgram(programFolder_); break;
    // Any non-zero value becomes 0, and 0 becomes 1.
    case ID_TRAY_EXECUTE: WriteEnableTray(ReadEnableTray() == 0 ? 1 : 0); break;
    case ID_TRAY_EXIT:
      // The icon goes first, then the configuration window is asked to close, and then this
      // window's WM_CLOSE leads to WM_DESTROY and the quit.
      RemoveIcon();
      if (HWND config = FindTopLevelWindow(kConfigWindowTitle)) PostMessageW(config, WM_CLOSE, 0, 0);
      PostMessageW(Handle(), WM_CLOSE, 0, 0);
      break;
    default: break;
  }
  return true;
}

}  // namespace vespera

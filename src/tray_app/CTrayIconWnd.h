#pragma once
// The tray program's hidden window: owns the notification icon, answers its clicks,
// shows the menu and carries out its commands.

#include "common/MarkupDoc.h"
#include "wintk/BaseWindow.h"

#include <shellapi.h>

#include <optional>
#include <string>

namespace vespera {

inline constexpr UINT WM_TRAY_NOTIFY = 2025;
inline constexpr UINT kTrayIconId = 129;
inline constexpr std::size_t kMaxTooltipLength = 127;

// The tooltip text cut to what the icon record holds, never inside a surrogate pair.
std::u16string TooltipText(std::u16string_view name);

// Brings the configuration program's main window to the front, restoring it when
// minimised, or starts VesperaControl.exe from the program folder.
void OpenConfigProgram(const std::u16string& programFolder);

class CTrayIconWnd : public win32::BaseWindow {
 public:
  explicit CTrayIconWnd(MarkupDoc& language);
  ~CTrayIconWnd() override;
  bool Create();


 private:
  bool OnCreate() override;
  bool OnCommand(UINT code, UINT id, HWND control) override;
  bool OnDestroy() override;
  // The icon's notifications and the shell's restart.
  std::optional<LRESULT> OnAppMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnTrayNotify(UINT mouseMessage);
  void AddIcon();
  void RemoveIcon();
  void BringLastPopupForward() const;
  void ShowMenu();

  MarkupDoc& language_;
  std::u16string programFolder_;
  std::u16string dataFolder_;
  win32::UniqueIcon icon_;
  NOTIFYICONDATAW iconData_{};
  UINT taskbarCreated_ = 0;
};

}  // namespace vespera

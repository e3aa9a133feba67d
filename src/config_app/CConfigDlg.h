#pragma once
// The configuration program's main window: a skinned dialog with a title strip (window
// buttons, the version line, three tabs) over three pages. It owns the drivers, the pages
// and the progress window; what it decides lives in MainWindowCore, which reaches the
// window, its timers and its pages through MainWindowHost. The window unpacks the
// messages of the drivers and the pages and hands them to the core.

#include "config_app/core/ConfigMessages.h"
#include "config_app/core/MainWindowCore.h"
#include "config_app/dialogs/CProgressDlg.h"
#include "config_app/pages/CButtonSettingDlg.h"
#include "config_app/pages/CCPISettingDlg.h"
#include "config_app/pages/CScriptSettingDlg.h"
#include "device/IAP_CUSBDriver.h"
#include "recording/CKeyboardDlg.h"
#include "skin/CBaseDlg.h"
#include "skin/CBitmapBtn.h"
#include "skin/CSignBitmapBtn.h"

#include <array>

namespace vespera {

// The colour the layered main window shows as transparent (a COLORREF).
inline constexpr COLORREF kMainWindowColourKey = 0x5037D;
// Once the window has been painted: the drivers open and the tooltips are made.
inline constexpr UINT_PTR kAfterFirstPaintTimer = 4101;

class CConfigDlg : public CBaseDlg, private MainWindowHost {
 public:
  CConfigDlg(const HidApi& hid, bool firmwareTip);
  ~CConfigDlg() override;

  // Page n (kPerformancePage, kMacroPage, kButtonPage) shows, the window takes its size and
  // outline, the other pages hide.
  void ShowPage(int page);
  int CurrentPage() const { return currentPage_; }
  MainWindowCore& Core() { return core_; }
  CKeyboardDlg& Keyboard() { return keyboard_; }

 protected:
  BOOL OnInitDialog() override;
  void LoadSkin() override;
  bool OnCommand(UINT code, UINT id, HWND control) override;
  bool OnTimer(UINT_PTR id) override;
  bool OnMouse(const win32::MouseInput& input) override;
  bool OnDestroy() override;
  std::optional<LRESULT> OnAppMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // Initialisation steps.
  void MakeLayered() const;
  void CentreOnWorkArea() const;
  void CreatePages();
  bool EnsurePage(int page);
  bool CreateNextPage();
  void OpenDrivers();
  void PlaceKeyboard();
  void ShowKeyboardWithMacroPage();
  void PlaceKeyboardUnderWindow();
  HBITMAP Mask(int page);
  void UpdateVersionLine(std::u16string_view firmware);
  void ApplyOutline(HBITMAP mask);
  void OnTitleStripCommand(HWND control);
  void SetRecording(bool recording);
  CSettingPage& Page(int page);
  std::u16string MainText(std::u16string_view key) const;

  // MainWindowHost
  void DispatchOnePendingMessage() override;
  void SetBusy(bool busy) override { core_.SetBusy(busy); }
  void ShowProgress() override;
  void SetProgress(int percent) override;
  void HideProgress() override;
  void Wait(std::uint32_t milliseconds) override { Sleep(milliseconds); }
  void PostToMainWindow(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;
  void Show(std::u16string_view text, bool asError) override;
  void RunLoadingWindow(const std::function<void(ProgressSink& progress)>& job) override;
  void ShowFirmwareTip(std::u16string_view offeredVersion) override;
  void ShowUpdateModeWarning() override;
  void CloseWarningWindows() override;
  void BringToFront() override { SetForegroundWindow(Handle()); }
  void StartAutoSwitchTimer() override;
  void StopAutoSwitchTimer() override;
  void StopPageTimers() override { performancePage_.StopPendingWrites(); }
  void ShowProfile(int profile) override;
  void RefreshPerformancePage() override;
  void SetConnected(bool connected) override;
  void ShowFirmwareVersion(std::u16string_view version) override;
  std::optional<std::u16string> ForegroundProgram() override;
  bool ResolveShortcut(std::u16string_view link, std::u16string& target) override;

  CUSBDriver driver_;
  IAP_CUSBDriver updateDriver_;
  MainWindowCore core_;
  CScriptSettingDlg macroPage_;
  CButtonSettingDlg buttonPage_;
  CCPISettingDlg performancePage_;
  CProgressDlg progress_;
  CKeyboardDlg keyboard_;
  CBitmapBtn minimise_;
  CBitmapBtn close_;
  CBitmapBtn link_;
  CSignBitmapBtn version_;
  std::array<CBitmapBtn, kPageCount> tabs_;
  UniqueBitmap maskScript_;
  UniqueBitmap maskOther_;
  int pageOffset_ = 0;
  int currentPage_ = kButtonPage;
  std::size_t latePagesTried_ = 0;  // of the pages made after the first paint
};

}  // namespace vespera

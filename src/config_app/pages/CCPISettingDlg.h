#pragma once
// The main window's page of skin section "CPI_SETTING": the performance page: CPI stages, report rate, debounce, angle correction and lift-off distance.
// The window unpacks its controls' messages and timers for PerformancePageCore, which
// decides, and shows what the core asks for.

#include "config_app/core/PerformancePageCore.h"
#include "config_app/pages/CSettingPage.h"
#include "skin/CBitmapBtn.h"
#include "skin/CPngHSliderBar.h"

#include <array>

namespace vespera {

class CCPISettingDlg : public CSettingPage, private PerformancePageHost {
 public:
  explicit CCPISettingDlg(std::u16string_view skinFolder);

  // The main window's driver, profiles and window; until then the page shows defaults.
  void Attach(const SettingsSession& session) { core_.Attach(session); }
  // The controls show the active profile.
  void Refresh();
  PerformancePageCore& Core() { return core_; }

  // Stops the page's delayed writes and calibration poll (timers 4096, 4097, 4098 and
  // 4100), so that nothing pending reaches another profile.
  void StopPendingWrites() const;

 protected:
  void LoadSkin() override;
  void CoverPanel(HDC surface) const override;
  void EnableControls(bool enabled) const override;
  bool OnCommand(UINT code, UINT id, HWND control) override;
  bool OnTimer(UINT_PTR id) override;
  bool OnMouse(const win32::MouseInput& input) override;
  std::optional<LRESULT> OnAppMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  static constexpr int kSliderCount = 6;
  static constexpr int kStageButtons = 4;  // SEL, the stage, X and Y

  void CreateControls();
  void DrawLabels();
  void EnableLiftAndCalibration(bool enabled, const PerformanceView& view) const;
  bool OnStageButton(HWND control);
  void ShowStageHover(POINT pagePoint);
  void OnActionButton(HWND control);
  std::u16string PageText(std::u16string_view key) const;
  HWND MainWindow() const;
  void ShowCalibrationDialog(std::u16string_view section) const;

  // PerformancePageHost
  void StartTimer(std::uintptr_t id, std::uint32_t milliseconds) override;
  void StopTimer(std::uintptr_t id) override;
  void ShowValues(const PerformanceView& view) override;
  void FocusSlider(int sliderId) override;
  void PostToPage(std::uint32_t message, std::uintptr_t wParam) override;
  void PostToMainWindow(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;
  std::uintptr_t PageWindow() const override { return reinterpret_cast<std::uintptr_t>(Handle()); }
  void RunCalibrationWindow() override;
  void ShowCalibrationResult(bool succeeded) override;
  bool WarningWindowOpen() override;
  void CloseWarningWindows() override;
  void PumpMessagesFor(std::uint32_t milliseconds) override;
  void Wait(std::uint32_t milliseconds) override { Sleep(milliseconds); }
  bool ConfirmReset() override;
  std::optional<std::u16string> ChooseBackupFile() override;
  std::optional<std::u16string> ChooseRestoreFile() override;
  void ShowProblem(std::u16string_view key) override;

  PerformancePageCore core_;
  int selectedStage_ = 0;
  std::array<CPngHSliderBar, kSliderCount> sliders_;
  std::array<std::array<CBitmapBtn, kStageButtons>, kStageCount> stages_;
  CBitmapBtn separateAxes_;
  CBitmapBtn manualLift_;
  CBitmapBtn debounceValue_;
  CBitmapBtn reportRateValue_;
  CBitmapBtn angleValue_;
  CBitmapBtn liftValue_;
  CBitmapBtn calibrate_;
  CBitmapBtn backup_;
  CBitmapBtn save_;
  CBitmapBtn load_;
  CBitmapBtn restore_;
  CBitmapBtn reset_;
};

}  // namespace vespera

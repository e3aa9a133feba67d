/*
 * The performance page's window builds its sliders, stage buttons and action buttons from skin
 * section CPI_SETTING and draws its labels into the page picture. It passes clicks, switch
 * toggles, slider moves, timers and calibration results to core_. core_ answers through the
 * PerformancePageHost methods at the end of the file, above all ShowValues, which fills the
 * controls from a PerformanceView. LoadSkin must create the controls before it enables and
 * refreshes them, because ShowValues and EnableLiftAndCalibration return early while the sliders
 * have no windows. selectedStage_, set by ShowValues, is the state that the hover logic reads.
 */
#include "config_app/pages/CCPISettingDlg.h"

#include "common/FormatText.h"
#include "common/SkinResources.h"
#include "config_app/dialogs/CWarnDlg.h"
#include "config_app/pages/BackupFileDialog.h"
#include "platform/win32/Shell.h"
#include "platform/win32/WideText.h"
#include "skin/SkinText.h"

namespace vespera {

namespace {

// Pairs a slider's control ID with its skin key. Index i of kSliderKeys is index i of sliders_, so
// sliders_[4] is the lift-off slider that EnableLiftAndCalibration names by index.
struct SliderKey {
  int id;
  std::u16string_view key;
};

// The order here is the order of sliders_ and must not change without the code that uses fixed
// indexes.
constexpr std::array<SliderKey, 6> kSliderKeys = {{
    {kSliderX, u"SLIDER_X"},
    {kSliderY, u"SLIDER_Y"},
    {kSliderDebounce, u"SLIDER_DEBOUNCE"},
    {kSliderReportRate, u"SLIDER_REPORT_RATE"},
    {kSliderLift, u"SLIDER_LIFT"},
    {kSliderAngle, u"SLIDER_ANGLE_SNAP"},
}};

// The texts drawn into the page's picture beside the controls they name.
constexpr std::array<std::u16string_view, 9> kLabelKeys = {
    u"STR_STAGES",   u"STR_RESOLUTION", u"STR_X",    u"STR_Y",     u"STR_REPORT_RATE",
    u"STR_DEBOUNCE", u"STR_ANGLE_SNAP", u"STR_LIFT", u"STR_FILES",
};

// Text colour of every created button's disabled face.
constexpr COLORREF kDisabledText = RGB(88, 95, 108);
// Width and height of the ellipse that CreateRoundRectRgn uses to round the cover's corners.
constexpr int kPanelCorner = 24;
// The reset button's text colour in its normal, over and down faces, which marks it apart from the
// other actions.
constexpr COLORREF kDangerText = RGB(255, 107, 107);

// Skin key formats of a stage's four buttons, in the order of stages_[stage]: mark, name, X, Y.
// CreateControls fills in stage + 1, so stage index 2, part 2 gives "BUTTON_CPI_3_X".
constexpr std::u16string_view kStageKeyFormats[] = {u"BUTTON_CPI_%d_SEL", u"BUTTON_CPI_%d", u"BUTTON_CPI_%d_X",
                                                     u"BUTTON_CPI_%d_Y"};

// EnumWindows callback: at the first top-level window whose title (read into 64 characters) equals
// kWarnDialogTitle, it sets the bool that LPARAM points to and returns FALSE to stop the
// enumeration.
BOOL CALLBACK FindWarning(HWND window, LPARAM found) {
  wchar_t title[64] = {};
  GetWindowTextW(window, title, static_cast<int>(std::size(title)));
  if (wcscmp(title, kWarnDialogTitle) != 0 || !IsWindow(window)) return TRUE;
  *reinterpret_cast<bool*>(found) = true;
  return FALSE;
}

// Returns TRUE each time so the enumeration goes on, and every window with the warning title gets
// WM_CLOSE. Because the message is posted, each window closes later in its own message loop.
BOOL CALLBACK PostCloseToWarning(HWND window, LPARAM) {
  wchar_t title[64] = {};
  GetWindowTextW(window, title, static_cast<int>(std::size(title)));
  if (wcscmp(title, kWarnDialogTitle) == 0) PostMessageW(window, WM_CLOSE, 0, 0);
  return TRUE;
}

// The window text holds what the button shows, for whatever reads windows rather than pixels.
void ShowCaption(CBitmapBtn& button, const std::u16string& text) {
  // An unchanged caption leaves both the button and its window text untouched.
  if (button.Caption() == text) return;
  button.SetCaption(text);
  SetWindowTextW(button.Handle(), win32::Wide(text));
}

}  // namespace

// core_ takes the page as its PerformancePageHost, so every request the core makes comes back into
// this window.
CCPISettingDlg::CCPISettingDlg(std::u16string_view skinFolder)
    : CSettingPage(skinFolder, u"CPI_SETTING"), core_(*this) {}

std::u16string CCPISettingDlg::PageText(std::u16string_view key) const {
  return Skin().language.LookupText(SkinSectionName(), key);
}

// The root ancestor owns the page's dialogs and message boxes. PostToMainWindow posts to the
// direct parent instead.
HWND CCPISettingDlg::MainWindow() const { return GetAncestor(Handle(), GA_ROOT); }

// Order matters: the labels go into the picture first, and the controls must exist before enabling
// and Refresh can reach them.
void CCPISettingDlg::LoadSkin() {
  CSettingPage::LoadSkin();
  DrawLabels();
  CreateControls();
  EnableControls(Connected());
  Refresh();
}

void CCPISettingDlg::DrawLabels() {
  // Without a normal picture there is nothing to draw on, so the labels are skipped.
  if (NormalPicture() == nullptr) return;
  const win32::PictureSurface surface(nullptr, NormalPicture());
  SetBkMode(surface.get(), TRANSPARENT);
  SkinDocuments& documents = Skin();
  for (std::u16string_view key : kLabelKeys) {
    DrawSkinString(documents.layout, documents.language, SkinSectionName(), key, surface.get(),
                   DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  }
  // The calibration tip wraps across lines, unlike the single-line labels above.
  DrawSkinString(documents.layout, documents.language, SkinSectionName(), u"STR_CALIBRATION_TIP", surface.get(),
                 DT_LEFT | DT_WORDBREAK | DT_END_ELLIPSIS);
}

void CCPISettingDlg::CreateControls() {
  const std::u16string section = SkinSectionName();
  for (std::size_t i = 0; i < sliders_.size(); ++i) {
    // Every ID in kSliderKeys must have a range, because the optional is dereferenced without a
    // check.
    const SliderRange range = *RangeOfSlider(kSliderKeys[i].id);
    CreateSkinSlider(sliders_[i], WithSkinThumbs({.controlId = kSliderKeys[i].id,
                                                  .section = section,
                                                  .key = kSliderKeys[i].key,
                                                  .pictures = &Section(),
                                                  .parent = Handle(),
                                                  .minimum = range.minimum,
                                                  .maximum = range.maximum},
                                                 PictureFolder()));
  }
  // Each button gets text, centred unless the caller says otherwise, and the shared disabled
  // colour.
  const auto create = [&](CBitmapBtn& button, std::u16string_view key, int textFlags = kTextCentred) {
    CreateSkinButton(button, {.section = section, .key = key, .pictures = &Section(), .parent = Handle(),
                              .hasText = true, .textFlags = textFlags});
    button.SetTextColour(ButtonFace::Disabled, kDisabledText);
  };
  for (int stage = 0; stage < kStageCount; ++stage) {
    for (int part = 0; part < kStageButtons; ++part) {
      // The stage's name reads from the left, beside its mark.
      create(stages_[stage][part], FormatText(kStageKeyFormats[part], stage + 1), part == 1 ? 0 : kTextCentred);
    }
  }
  // The switches and value displays are built as buttons too, so all of them take the skin's
  // faces.
  const std::pair<CBitmapBtn*, std::u16string_view> buttons[] = {
      {&separateAxes_, u"BUTTON_XY"},         {&manualLift_, u"BUTTON_LIFT"},
      {&debounceValue_, u"EDIT_DEBOUNCE"},    {&reportRateValue_, u"EDIT_REPORT_RATE"},
      {&angleValue_, u"EDIT_ANGLE_SNAP"},     {&liftValue_, u"EDIT_LIFT"},
      {&calibrate_, u"BUTTON_CALIBRIATION"},  {&backup_, u"BUTTON_BACKUP"},
      {&save_, u"BUTTON_SAVE"},               {&load_, u"BUTTON_LOAD"},
      {&restore_, u"BUTTON_RESTORE"},         {&reset_, u"BUTTON_RESET"},
  };
  // The switches' captions stand left of their pill.
  for (const auto& [button, key] : buttons) {
    // Flags 0 leave a switch's caption left-aligned, as the comment above asks.
    const bool isSwitch = button == &separateAxes_ || button == &manualLift_;
    create(*button, key, isSwitch ? 0 : kTextCentred);
  }
  // The disabled face keeps kDisabledText.
  for (ButtonFace face : {ButtonFace::Normal, ButtonFace::Over, ButtonFace::Down}) reset_.SetTextColour(face, kDangerText);
}

// This page's panel has no border inside its picture: the cover takes its rounded shape.
void CCPISettingDlg::CoverPanel(HDC surface) const {
  // Insets the PANEL placement by 1 pixel on the left, right and bottom and 2 at the top. A panel
  // at 10,20 to 210,120 becomes 11,22 to 209,119.
  const Placement panel = ParsePlacement(Skin().layout.LookupText(SkinSectionName(), u"PANEL"));
  const UniqueRegion inside(CreateRoundRectRgn(panel.left + 1, panel.top + 2, panel.right - 1, panel.bottom - 1,
                                               kPanelCorner, kPanelCorner));
  FillRgn(surface, inside.get(), PanelBrush());
}

// The whole page follows the mouse; the lift-off slider also needs manual lift-off, and
// the calibration button waits while a calibration runs.
void CCPISettingDlg::EnableControls(bool enabled) const {
  // The base rule runs first. Without a window there are no children to show or hide.
  CSettingPage::EnableControls(enabled);
  if (Handle() == nullptr) return;
  // While the mouse is missing, the card that says so stands in for the controls: they fill
  // the page, and would cover it.
  for (HWND child = GetWindow(Handle(), GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    // SW_SHOWNA shows the controls without activating them.
    ShowWindow(child, enabled ? SW_SHOWNA : SW_HIDE);
  }
  // After the blanket show or hide, the lift slider and calibration button get their narrower
  // rule.
  EnableLiftAndCalibration(enabled, core_.View());
}

// sliders_[4] missing means CreateControls has not run yet, so nothing is changed.
void CCPISettingDlg::EnableLiftAndCalibration(bool enabled, const PerformanceView& view) const {
  if (sliders_[4].Handle() == nullptr) return;
  // The lift-off slider is enabled only when the page is enabled and the view has manual lift-off
  // on.
  EnableWindow(sliders_[4].Handle(), enabled && view.manualLift ? TRUE : FALSE);
  // The calibration button also needs core_.CalibrationAvailable(), which is false while a
  // calibration runs, per the comment above.
  EnableWindow(calibrate_.Handle(), enabled && core_.CalibrationAvailable() ? TRUE : FALSE);
}

void CCPISettingDlg::Refresh() {
  // Before the window exists the core is not asked to refresh.
  if (Handle() != nullptr) core_.Refresh();
}

void CCPISettingDlg::ShowValues(const PerformanceView& view) {
  // Returns while the controls are not created.
  if (Handle() == nullptr || sliders_[0].Handle() == nullptr) return;
  for (std::size_t i = 0; i < sliders_.size(); ++i) sliders_[i].SetSliderPos(SliderValue(view, kSliderKeys[i].id));
  // The stage is stored before the loop, so that the hover logic below and later moves both skip
  // the selected stage.
  selectedStage_ = view.selectedStage;
  for (int stage = 0; stage < kStageCount; ++stage) {
    // All four buttons of the selected stage are checked, and every other stage's buttons are
    // unchecked.
    for (CBitmapBtn& button : stages_[stage]) button.SetChecked(stage == view.selectedStage);
    ShowCaption(stages_[stage][2], view.xTexts[stage]);
    ShowCaption(stages_[stage][3], view.yTexts[stage]);
  }
  // A stage just selected may still be under the pointer with its shared hover lit, and
  // ShowStageHover never clears a selected stage.
  for (CBitmapBtn& button : stages_[selectedStage_]) button.SetSharedHover(false);
  separateAxes_.SetChecked(view.separateAxes);
  manualLift_.SetChecked(view.manualLift);
  ShowCaption(debounceValue_, view.debounceText);
  ShowCaption(reportRateValue_, view.reportRateText);
  ShowCaption(angleValue_, view.angleText);
  ShowCaption(liftValue_, view.liftText);
  // Connected() stands in for the enabled state, so lift and calibration follow the device.
  EnableLiftAndCalibration(Connected(), view);
}

// --- input ---

bool CCPISettingDlg::OnCommand(UINT code, UINT id, HWND control) {
  // Commands without a control window are not the page's.
  if (control == nullptr) return false;
  // The switches send SKIN_CMD_TOGGLE with code 0. The page takes the message even when neither
  // switch matches.
  if (id == SKIN_CMD_TOGGLE && code == 0) {
    if (control == separateAxes_.Handle()) core_.ToggleSeparateAxes();
    if (control == manualLift_.Handle()) core_.ToggleManualLift();
    return true;
  }
  // Every click is reported handled, matched or not.
  if (code != BN_CLICKED) return false;
  // Stage buttons are tried first, and a click that matches none of them goes to the action
  // buttons.
  if (!OnStageButton(control)) OnActionButton(control);
  return true;
}

// The buttons pass every pointer move on to the page, the last one as the pointer leaves.
bool CCPISettingDlg::OnMouse(const win32::MouseInput& input) {
  // The hover check comes first, and the base class still sees every mouse input.
  if (input.action == win32::MouseAction::Move) ShowStageHover(input.point);
  return CSettingPage::OnMouse(input);
}

// The four buttons of the stage that is not selected light up together while the pointer
// is over any of them: together they choose that stage.
void CCPISettingDlg::ShowStageHover(POINT pagePoint) {
  for (int stage = 0; stage < kStageCount; ++stage) {
    // A stage counts as under the pointer when any one of its visible buttons contains the point.
    bool over = false;
    for (const CBitmapBtn& button : stages_[stage]) {
      RECT area{};
      GetWindowRect(button.Handle(), &area);
      // GetWindowRect gives screen coordinates. Mapping its two corners into the page's client
      // space makes them comparable with pagePoint.
      MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&area), 2);
      over = over || (IsWindowVisible(button.Handle()) && PtInRect(&area, pagePoint));
    }
    // The selected stage never lights up, since choosing it again would change nothing.
    for (CBitmapBtn& button : stages_[stage]) button.SetSharedHover(over && stage != selectedStage_);
  }
}

bool CCPISettingDlg::OnStageButton(HWND control) {
  // Any of a stage's four buttons selects that stage.
  for (int stage = 0; stage < kStageCount; ++stage) {
    for (const CBitmapBtn& button : stages_[stage]) {
      if (button.Handle() != control) continue;
      core_.SelectStage(stage);
      return true;
    }
  }
  return false;
}

void CCPISettingDlg::OnActionButton(HWND control) {
  // Only one action runs per click. A control that matches none of them does nothing.
  if (control == calibrate_.Handle()) core_.StartCalibration();
  else if (control == reset_.Handle()) core_.FactoryReset();
  else if (control == save_.Handle()) core_.SaveAll();
  else if (control == load_.Handle()) core_.LoadAll();
  else if (control == backup_.Handle()) core_.Backup();
  else if (control == restore_.Handle()) core_.Restore();
}

bool CCPISettingDlg::OnTimer(UINT_PTR id) {
  // IDs from kSensorBlockTimer through kDebounceTimer, inclusive, belong to the core. All others
  // go to the base class.
  if (id < kSensorBlockTimer || id > kDebounceTimer) return CSettingPage::OnTimer(id);
  core_.OnTimer(id);
  return true;
}

std::optional<LRESULT> CCPISettingDlg::OnAppMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SLIDER_CHANGED) {
    // The slider message's lParam and wParam go to the core in that order, each cast to int.
    core_.OnSliderChanged(static_cast<int>(lParam), static_cast<int>(wParam));
    return 0;
  }
  if (message == WM_CALIBRATION_RESULT) {
    // Only the low byte of wParam reaches the core.
    core_.OnCalibrationResult(static_cast<std::uint8_t>(wParam));
    return 0;
  }
  return CSettingPage::OnAppMessage(message, wParam, lParam);
}

void CCPISettingDlg::StopPendingWrites() const {
  // With no window there are no timers to kill.
  if (Handle() == nullptr) return;
  for (UINT_PTR timer : {kSensorBlockTimer, kReportRateTimer, kCalibrationPollTimer, kDebounceTimer}) {
    KillTimer(Handle(), timer);
  }
}

// --- what the core asks of the window ---

void CCPISettingDlg::StartTimer(std::uintptr_t id, std::uint32_t milliseconds) {
  // SetTimer with an ID already running replaces that timer, so restarting a delayed write
  // postpones it.
  SetTimer(Handle(), id, milliseconds, nullptr);
}

void CCPISettingDlg::StopTimer(std::uintptr_t id) { KillTimer(Handle(), id); }

void CCPISettingDlg::FocusSlider(int sliderId) {
  // Focus does not change when the page has no child with that control ID.
  if (HWND slider = GetDlgItem(Handle(), sliderId)) SetFocus(slider);
}

void CCPISettingDlg::PostToPage(std::uint32_t message, std::uintptr_t wParam) {
  // The lParam of page posts is always 0.
  PostMessageW(Handle(), message, wParam, 0);
}

void CCPISettingDlg::PostToMainWindow(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  // Unlike the dialogs, these posts go to the direct parent, not the root window.
  PostMessageW(GetParent(Handle()), message, wParam, lParam);
}

// A modal warning dialog that returns only once the user closes it. The one skin section gives its
// sections and message, and keyboard answers are enabled.
void CCPISettingDlg::ShowCalibrationDialog(std::u16string_view section) const {
  CWarnDlg dialog;
  dialog.SetSections(section, u"");
  dialog.SetMessageSection(section);
  dialog.SetKeyboardAnswers(true);
  dialog.DoModal(MainWindow());
}

void CCPISettingDlg::RunCalibrationWindow() { ShowCalibrationDialog(u"CALIBRATION_DLG"); }

void CCPISettingDlg::ShowCalibrationResult(bool succeeded) {
  ShowCalibrationDialog(succeeded ? u"CALIBRATION_SUCCESS_DLG" : u"CALIBRATION_FAIL_DLG");
}

bool CCPISettingDlg::WarningWindowOpen() {
  bool found = false;
  // true when at least one top-level window carries the warning title.
  EnumWindows(FindWarning, reinterpret_cast<LPARAM>(&found));
  return found;
}

// The WM_CLOSE messages are only posted, so the windows can still exist when this returns.
void CCPISettingDlg::CloseWarningWindows() { EnumWindows(PostCloseToWarning, 0); }

// The vespera:: qualification calls the free function of the same name, not this member again.
void CCPISettingDlg::PumpMessagesFor(std::uint32_t milliseconds) { vespera::PumpMessagesFor(milliseconds); }

bool CCPISettingDlg::ConfirmReset() {
  // STR_RESET is the message and STR_RESET_TIP the caption. Only a Yes answer confirms.
  return MessageBoxW(MainWindow(), win32::Wide(PageText(u"STR_RESET")), win32::Wide(PageText(u"STR_RESET_TIP")),
                     MB_YESNO | MB_ICONQUESTION) == IDYES;
}

std::optional<std::u16string> CCPISettingDlg::ChooseBackupFile() {
  // Same prompt machinery as the restore picker, but as a save dialog.
  return PickBackupFile(BackupDialogKind::Save, PageText(u"STR_BACKUP_TIP"), MainWindow());
}

std::optional<std::u16string> CCPISettingDlg::ChooseRestoreFile() {
  // An open dialog that chooses the file to restore from.
  return PickBackupFile(BackupDialogKind::Open, PageText(u"STR_RESTORE_TIP"), MainWindow());
}

void CCPISettingDlg::ShowProblem(std::u16string_view key) {
  // The caption comes from section MAIN, and the message from this page's section.
  const std::u16string caption = Skin().language.LookupText(u"MAIN", u"STR_WARN");
  MessageBoxW(MainWindow(), win32::Wide(PageText(key)), win32::Wide(caption), MB_OK | MB_ICONWARNING);
}

}  // namespace vespera

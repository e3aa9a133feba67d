#include "config_app/CConfigDlg.h"

#include "common/DebugLog.h"
#include "common/FileUtilities.h"
#include "common/FormatText.h"
#include "common/ProgramWindows.h"
#include "common/SkinResources.h"
#include "config_app/dialogs/CLoadingDlg.h"
#include "config_app/dialogs/CWarnDlg.h"
#include "device/DeviceMessages.h"
#include "platform/MessageWindow.h"
#include "platform/win32/Shell.h"
#include "platform/win32/WideText.h"
#include "service/AutoSwitch.h"
#include "skin/CBtnMenu.h"

#include <algorithm>

namespace vespera {

namespace {

constexpr std::u16string_view kMainSection = u"MAIN";
constexpr std::u16string_view kTabKeys[kPageCount] = {u"BUTTON_BTN_SET", u"BUTTON_SCRIPT_SET", u"BUTTON_CPI_SET"};
constexpr std::u16string_view kNoFirmwareVersion = u"----";
constexpr DWORD kSyncPauseMilliseconds = 100;

void Log(std::u16string_view text) {
  if (DebugFlag()) DebugLog(text);
}

// The loading window's bar as the transfers see it.
class LoadingProgress : public ProgressSink {
 public:
  explicit LoadingProgress(CLoadingDlg& dialog) : dialog_(dialog) {}
  void SetPercent(int percent) override { dialog_.SetPercent(percent); }

 private:
  CLoadingDlg& dialog_;
};

BOOL CALLBACK PostCloseToWarning(HWND window, LPARAM) {
  wchar_t title[64] = {};
  GetWindowTextW(window, title, static_cast<int>(std::size(title)));
  if (wcscmp(title, kWarnDialogTitle) == 0) PostMessageW(window, WM_CLOSE, 0, 0);
  return TRUE;
}

// The firmware tips are system message boxes owned by the main window, titled STR_WARN.
struct OwnedTips {
  HWND owner;
  const wchar_t* title;
};

BOOL CALLBACK PostCloseToTip(HWND window, LPARAM tipsParameter) {
  const auto& tips = *reinterpret_cast<const OwnedTips*>(tipsParameter);
  wchar_t className[16] = {};
  wchar_t title[128] = {};
  GetClassNameW(window, className, static_cast<int>(std::size(className)));
  GetWindowTextW(window, title, static_cast<int>(std::size(title)));
  if (GetWindow(window, GW_OWNER) == tips.owner && wcscmp(className, L"#32770") == 0 &&
      wcscmp(title, tips.title) == 0) {
    PostMessageW(window, WM_CLOSE, 0, 0);
  }
  return TRUE;
}

void CloseOpenPopupMenu() {
  if (CBtnMenu* menu = CurrentPopupMenu()) menu->CloseMenu();
}

}  // namespace

CConfigDlg::CConfigDlg(const HidApi& hid, bool firmwareTip)
    : CBaseDlg(kResolutionFolder, kMainSection),
      driver_(hid),
      updateDriver_(hid),
      core_(driver_, *this, Skin().language.LookupText(u"SCRIPT_SETTING", u"STR_MACRO")),
      macroPage_(kResolutionFolder),
      buttonPage_(kResolutionFolder),
      performancePage_(kResolutionFolder),
      progress_(kResolutionFolder) {
  core_.SetFirmwareTip(firmwareTip);
  LeaveOutlineToDialog();  // ShowPage gives the window the outline of the page it shows
}

CConfigDlg::~CConfigDlg() = default;

std::u16string CConfigDlg::MainText(std::u16string_view key) const {
  return Skin().language.LookupText(kMainSection, key);
}

BOOL CConfigDlg::OnInitDialog() {
  SetWindowTextW(Handle(), win32::Wide(std::u16string(kConfigWindowTitle)));
  CBaseDlg::OnInitDialog();
  StartTrayProgram();
  MakeLayered();
  Log(u"Ready Init");
  core_.LoadSettings();
  pageOffset_ = ParseDecimal(Skin().layout.LookupText(kMainSection, u"SUB_DLG"));
  CreatePages();
  UpdateVersionLine(core_.FirmwareVersion());
  ShowPage(currentPage_);
  CentreOnWorkArea();
  core_.SelectProfile(core_.ActiveProfile());
  SetConnected(false);
  // Timers come after the first paint: the window shows before the drivers look for the
  // mouse and before the tooltips are made (each costs tens of milliseconds under Wine).
  SetTimer(Handle(), kAfterFirstPaintTimer, 0, nullptr);
  SetTimer(Handle(), kKeyboardPlaceTimer, kKeyboardPlaceMilliseconds, nullptr);
  return TRUE;
}

// The window and the on-screen keyboard under it are centred together, so that the macro
// page needs no move of the window to show the keyboard.
void CConfigDlg::CentreOnWorkArea() const {
  RECT area{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  RECT own{};
  GetWindowRect(Handle(), &own);
  const long keyboard = ParsePlacement(Skin().layout.LookupText(u"KEYBOARD", u"SIZE")).Height();
  const int x = area.left + std::max(0L, (area.right - area.left) - (own.right - own.left)) / 2;
  const int y = area.top + std::max(0L, (area.bottom - area.top) - (own.bottom - own.top) - keyboard) / 2;
  SetWindowPos(Handle(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CConfigDlg::MakeLayered() const {
  SetWindowLongPtrW(Handle(), GWL_EXSTYLE, GetWindowLongPtrW(Handle(), GWL_EXSTYLE) | WS_EX_LAYERED);
  SetLayeredWindowAttributes(Handle(), kMainWindowColourKey, 255, LWA_COLORKEY | LWA_ALPHA);
}

// The pages are children below the title strip; ShowPage gives the window the size of the
// page it shows. Only the button page, shown first, is made before the first paint: each
// page costs hundreds of milliseconds under Wine. The others follow one per timer message
// after it, or at once when something asks for them first.
void CConfigDlg::CreatePages() {
  buttonPage_.SetDevice(&core_.Profiles(), &driver_);
  EnsurePage(kButtonPage);
}

// A page made late takes the state the others were given meanwhile (mouse, profile), stays
// hidden unless it is the one shown, and leaves the keyboard focus where the user had it.
bool CConfigDlg::EnsurePage(int page) {
  CSettingPage& child = Page(page);
  if (child.Handle() != nullptr) return true;
  const HWND focus = GetFocus();
  if (!child.CreateFromTemplate(Handle(), kChildTemplate)) return false;
  if (page != currentPage_) ShowWindow(child.Handle(), SW_HIDE);
  if (focus != nullptr && GetFocus() != focus) SetFocus(focus);
  SetWindowPos(child.Handle(), nullptr, 0, pageOffset_, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (page == kPerformancePage) {
    performancePage_.Attach({driver_, core_.Profiles(), *this, core_.Sync().MacroText()});
    performancePage_.Refresh();
  } else if (page == kMacroPage) {
    macroPage_.SetKeyboard(&keyboard_);
    macroPage_.Attach({driver_, core_.Profiles(), *this, core_.Sync().MacroText()});
    if (keyboard_.Handle() != nullptr) keyboard_.SetOwner(macroPage_.Handle());
  }
  return true;
}

// The next page still to be made, one a call (each is tried once); false once none is left.
bool CConfigDlg::CreateNextPage() {
  static constexpr std::array kLatePages{kPerformancePage, kMacroPage};
  while (latePagesTried_ < kLatePages.size()) {
    const int page = kLatePages[latePagesTried_++];
    if (Page(page).Handle() == nullptr) {
      EnsurePage(page);
      return true;
    }
  }
  return false;
}

// Opened once the pages exist and the window has been painted: an arrival may be reported
// at once.
void CConfigDlg::OpenDrivers() {
  driver_.SetOwner(Handle());
  driver_.OpenDevice();
  updateDriver_.SetOwner(Handle());
  updateDriver_.OpenDevice();
}

CSettingPage& CConfigDlg::Page(int page) {
  switch (page) {
    case kPerformancePage: return performancePage_;
    case kMacroPage: return macroPage_;
    default: return buttonPage_;
  }
}

void CConfigDlg::LoadSkin() {
  CBaseDlg::LoadSkin();
  const auto create = [this](CBitmapBtn& button, std::u16string_view key, bool hasText) {
    CreateSkinButton(button, {.section = kMainSection, .key = key, .pictures = &Section(), .parent = Handle(),
                              .hasText = hasText});
  };
  create(minimise_, u"BUTTON_MIN", false);
  create(close_, u"BUTTON_CLOSE", false);
  create(link_, u"BUTTON_LINK", false);
  create(version_, u"BUTTON_VER", true);
  for (std::size_t tab = 0; tab < tabs_.size(); ++tab) create(tabs_[tab], kTabKeys[tab], true);
}

// The outline of the macro page or of the others, loaded when first shown.
HBITMAP CConfigDlg::Mask(int page) {
  const bool macro = page == kMacroPage;
  UniqueBitmap& mask = macro ? maskScript_ : maskOther_;
  if (!mask) {
    const std::u16string file = Skin().skin.LookupText(SkinSectionName(), macro ? u"MASK_SCRIPT" : u"MASK_OTHER");
    if (!file.empty()) LoadPicture(PictureFolder() + file, mask);
  }
  return mask.get();
}

// "Software 2.2.0 / Firmware V1.02 build 5", the firmware "----" while it is unknown.
void CConfigDlg::UpdateVersionLine(std::u16string_view firmware) {
  version_.SetCaption(FormatText(u"%s%s / %s%s", MainText(u"STR_AP"), Skin().skin.LookupText(u"INFO", u"SW_VERSION"),
                                 MainText(u"STR_FW"), firmware.empty() ? kNoFirmwareVersion : firmware));
}

void CConfigDlg::ShowPage(int page) {
  if (page < 0 || page >= kPageCount || !EnsurePage(page)) return;
  currentPage_ = page;
  std::array<CBitmapBtn*, kPageCount> tabs{&tabs_[0], &tabs_[1], &tabs_[2]};
  CBitmapBtn::SelectInGroup(tabs[static_cast<std::size_t>(page)]->Handle(), tabs, nullptr);
  CSettingPage& shown = Page(page);
  ShowWindow(shown.Handle(), SW_SHOW);
  RECT client{};
  GetClientRect(shown.Handle(), &client);
  // Without its picture (a damaged installation) the window still holds the whole page.
  const int pictureHeight = PictureSize(NormalPicture()).cy;
  const int height = pictureHeight > 0 ? pictureHeight : pageOffset_ + client.bottom;
  SetWindowPos(Handle(), nullptr, 0, 0, client.right, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  for (int other = 0; other < kPageCount; ++other) {
    if (other != page && Page(other).Handle() != nullptr) ShowWindow(Page(other).Handle(), SW_HIDE);
  }
  ApplyOutline(Mask(page));
  ShowKeyboardWithMacroPage();
  // What a page shows may have changed on another: the slot list's profile marks follow
  // the buttons, the button page names the macros the slots hold.
  if (page == kMacroPage) macroPage_.RefreshSlotList();
  if (page == kButtonPage) buttonPage_.Refresh();
}

// A skin without the mask picture leaves the window rectangular: a message box at every
// page would keep the window from ever opening.
void CConfigDlg::ApplyOutline(HBITMAP mask) {
  if (mask == nullptr) {
    SetWindowRgn(Handle(), nullptr, TRUE);
    return;
  }
  UniqueRegion region = RegionFromMask(mask);
  if (!region || SetWindowRgn(Handle(), region.get(), TRUE) == 0) {
    MessageBoxW(Handle(), L"error", nullptr, MB_OK);
    return;
  }
  region.release();  // the window owns the region once it is applied
}

// The on-screen keyboard is made once the window has been painted (its hundred keys would
// delay the first paint), hidden, for the macro editor.
void CConfigDlg::PlaceKeyboard() {
  if (keyboard_.Handle() == nullptr && !keyboard_.Create(Handle())) return;
  if (macroPage_.Handle() != nullptr) keyboard_.SetOwner(macroPage_.Handle());
  ShowKeyboardWithMacroPage();
}

// The keyboard stands under the window, centred on the button page's width; the window
// moves up as far as the work area allows to make room for it.
void CConfigDlg::PlaceKeyboardUnderWindow() {
  RECT window{}, keyboard{}, buttonPage{}, area{};
  GetWindowRect(Handle(), &window);
  GetWindowRect(keyboard_.Handle(), &keyboard);
  GetClientRect(buttonPage_.Handle(), &buttonPage);
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  const int width = keyboard.right - keyboard.left;
  const int height = keyboard.bottom - keyboard.top;
  const int overhang = window.bottom + height - area.bottom;
  if (overhang > 0) {
    const int up = std::min<int>(overhang, std::max<int>(0, window.top - area.top));
    OffsetRect(&window, 0, -up);
    SetWindowPos(Handle(), nullptr, window.left, window.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  SetWindowPos(keyboard_.Handle(), nullptr, window.left + (buttonPage.right - width) / 2, window.bottom, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The on-screen keyboard shows exactly while the macro page does.
void CConfigDlg::ShowKeyboardWithMacroPage() {
  if (keyboard_.Handle() == nullptr) return;
  if (currentPage_ == kMacroPage) PlaceKeyboardUnderWindow();
  ShowWindow(keyboard_.Handle(), currentPage_ == kMacroPage ? SW_SHOWNA : SW_HIDE);
}

// --- messages ---

std::optional<LRESULT> CConfigDlg::OnAppMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DEVICE_PLUG: core_.OnDevicePlug(wParam, lParam != 0); break;
    case WM_DEVICE_NOTICE: core_.OnDeviceNotice(wParam); break;
    case WM_RECORDING_STATE: SetRecording(wParam != 0); break;
    case WM_SELECT_PROFILE: core_.SelectProfile(static_cast<int>(lParam)); break;
    case WM_FACTORY_RESET: core_.FactoryReset(); break;
    case WM_SHOW_PAGE: ShowPage(static_cast<int>(wParam)); break;
    case WM_APPLY_PROFILES: core_.ApplyProfiles(lParam != 0); break;
    case WM_REVERT_PROFILE: core_.RevertProfile(); break;
    default: return std::nullopt;
  }
  return 1;
}

// While the macro editor records, the user can neither leave the page nor the window.
void CConfigDlg::SetRecording(bool recording) {
  for (CBitmapBtn* button : {&tabs_[0], &tabs_[1], &tabs_[2], &minimise_, &close_}) {
    EnableWindow(button->Handle(), recording ? FALSE : TRUE);
  }
}

bool CConfigDlg::OnCommand(UINT code, UINT id, HWND control) {
  CloseOpenPopupMenu();
  // WM_CLOSE (the close button, the taskbar, the tray program) reaches a dialog as IDCANCEL
  // without a control; the skinned buttons all have id 0.
  if (id == IDCANCEL && control == nullptr) {
    EndDialog(IDCANCEL);
    // An open firmware tip would hold the window until someone clicks it, and setup waits
    // for the program to end: the tip goes too.
    const std::u16string title = MainText(u"STR_WARN");
    OwnedTips tips{Handle(), win32::Wide(title)};
    EnumThreadWindows(GetCurrentThreadId(), PostCloseToTip, reinterpret_cast<LPARAM>(&tips));
    return true;
  }
  if (code == BN_CLICKED && control != nullptr) OnTitleStripCommand(control);
  return false;
}

void CConfigDlg::OnTitleStripCommand(HWND control) {
  if (control == minimise_.Handle()) {
    ShowWindow(Handle(), SW_MINIMIZE);
  } else if (control == close_.Handle()) {
    PostMessageW(Handle(), WM_CLOSE, 0, 0);
  } else if (control == link_.Handle()) {
    OpenInBrowser(MainText(u"LINK"));
  } else {
    for (std::size_t tab = 0; tab < tabs_.size(); ++tab) {
      if (control == tabs_[tab].Handle()) ShowPage(static_cast<int>(tab));
    }
  }
}

bool CConfigDlg::OnTimer(UINT_PTR id) {
  if (id == kConfigAutoSwitchTimer) {
    core_.OnAutoSwitchTimer();
    return true;
  }
  if (id == kAfterFirstPaintTimer) {
    // Input and paint come before each further timer message: the window answers meanwhile.
    if (CreateNextPage()) return true;
    KillTimer(Handle(), kAfterFirstPaintTimer);
    OpenDrivers();
    // The buttons that show only a glyph say what they do when the pointer rests on them.
    for (CBitmapBtn* button : {&minimise_, &close_, &link_}) button->SetTooltip(button->AccessibleName());
    return true;
  }
  if (id == kKeyboardPlaceTimer) {
    KillTimer(Handle(), kKeyboardPlaceTimer);
    PlaceKeyboard();
    return true;
  }
  return false;
}

// A press closes an open popup menu; otherwise it moves the window.
bool CConfigDlg::OnMouse(const win32::MouseInput& input) {
  if (input.action == win32::MouseAction::LeftDown && CurrentPopupMenu() != nullptr) {
    CloseOpenPopupMenu();
    return true;
  }
  return CBaseDlg::OnMouse(input);
}

bool CConfigDlg::OnDestroy() {
  CBaseDlg::OnDestroy();
  for (UINT_PTR timer : {kAfterFirstPaintTimer, kKeyboardPlaceTimer, kConfigAutoSwitchTimer}) KillTimer(Handle(), timer);
  maskScript_.reset();
  maskOther_.reset();
  Sleep(kSyncPauseMilliseconds);
  driver_.SendSync();
  Log(u"Destroy App");
  return false;
}

// --- what the core asks of the window ---

void CConfigDlg::DispatchOnePendingMessage() { vespera::DispatchOnePendingMessage(); }

// The progress window is made the first time a transfer shows it.
void CConfigDlg::ShowProgress() {
  if (progress_.Handle() == nullptr && !progress_.CreateFromTemplate(Handle(), kPopupTemplate)) return;
  PrepareMessageDialog(progress_.Handle(), kProgressDialogTitle, Handle());
  SetWindowPos(progress_.Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  progress_.SetPercent(0);
  ShowWindow(progress_.Handle(), SW_SHOWNOACTIVATE);
  UpdateWindow(progress_.Handle());
}

void CConfigDlg::SetProgress(int percent) {
  if (progress_.Handle() != nullptr) progress_.SetPercent(percent);
}

void CConfigDlg::HideProgress() {
  if (progress_.Handle() != nullptr) ShowWindow(progress_.Handle(), SW_HIDE);
}

void CConfigDlg::PostToMainWindow(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  PostMessageW(Handle(), message, wParam, lParam);
}

void CConfigDlg::Show(std::u16string_view text, bool asError) {
  const std::u16string message(text);
  MessageBoxW(Handle(), win32::Wide(message), asError ? L"Error" : nullptr, asError ? MB_ICONERROR : MB_OK);
}

void CConfigDlg::RunLoadingWindow(const std::function<void(ProgressSink& progress)>& job) {
  CLoadingDlg loading;
  loading.SetAnchor(Handle());
  loading.SetJob([&job](CLoadingDlg& dialog, int) {
    LoadingProgress progress(dialog);
    job(progress);
    return true;
  });
  loading.DoModal(Handle());
}

void CConfigDlg::ShowFirmwareTip(std::u16string_view offeredVersion) {
  const std::u16string text = MainText(u"STR_FW_UPDAE_TIP") + std::u16string(offeredVersion) + u"!!";
  MessageBoxW(Handle(), win32::Wide(text), win32::Wide(MainText(u"STR_WARN")), MB_OK);
}

void CConfigDlg::ShowUpdateModeWarning() {
  MessageBoxW(Handle(), win32::Wide(MainText(u"STR_FW_UPDAE")), win32::Wide(MainText(u"STR_WARN")), MB_OK);
}

void CConfigDlg::CloseWarningWindows() { EnumWindows(PostCloseToWarning, 0); }

void CConfigDlg::StartAutoSwitchTimer() {
  SetTimer(Handle(), kConfigAutoSwitchTimer, kConfigAutoSwitchMilliseconds, nullptr);
}

void CConfigDlg::StopAutoSwitchTimer() { KillTimer(Handle(), kConfigAutoSwitchTimer); }

void CConfigDlg::ShowProfile(int profile) {
  for (int page = 0; page < kPageCount; ++page) Page(page).ShowProfile(profile);
  buttonPage_.Refresh();
  performancePage_.Refresh();
  // The slot list's profile marks follow the buttons; it is read again when it shows.
  if (currentPage_ == kMacroPage) macroPage_.RefreshSlotList();
}

void CConfigDlg::RefreshPerformancePage() {
  performancePage_.Refresh();
}

void CConfigDlg::SetConnected(bool connected) {
  // A recording ends with the mouse: the page that runs it is hidden until the mouse returns.
  if (!connected && macroPage_.Recording()) macroPage_.SetRecording(false);
  for (int page = 0; page < kPageCount; ++page) Page(page).SetConnected(connected);
  buttonPage_.EnableAll(connected);
}

void CConfigDlg::ShowFirmwareVersion(std::u16string_view version) { UpdateVersionLine(version); }

std::optional<std::u16string> CConfigDlg::ForegroundProgram() { return vespera::ForegroundProgram(); }

bool CConfigDlg::ResolveShortcut(std::u16string_view link, std::u16string& target) {
  return vespera::ResolveShortcut(link, target);
}

}  // namespace vespera

/*
 * Implements the button-setting page. Each profile has a profile button and a link button, and
 * each mouse button row has a picture button and a function button. ButtonPageCore, created in
 * SetDevice, holds the profiles and decisions, and it calls back into the page as its
 * ButtonPageHost. LoadSkin only draws headings and arms a zero-delay timer; OnTimer creates the
 * buttons, applies the enabled state and calls Refresh, which writes captions and tooltips from
 * the core's current profile. Commands route into profile selection, renaming through a CRename
 * field, link picking, or the function menu, whose choice comes back as an app message and goes to
 * the core's Choose.
 */
#include "config_app/pages/CButtonSettingDlg.h"

#include "common/DebugLog.h"
#include "common/FileUtilities.h"
#include "common/FormatText.h"
#include "common/ProgramWindows.h"
#include "common/SkinResources.h"
#include "config_app/core/ConfigMessages.h"
#include "platform/win32/Shell.h"
#include "platform/win32/WideText.h"
#include "skin/SkinText.h"

#include <algorithm>

namespace vespera {

namespace {

constexpr std::u16string_view kSection = u"BUTTON_SETTING";
constexpr int kNameCharacters = 16;  // what the mouse keeps of a profile name
constexpr int kMenuGap = 4;                // between a function button and the menu below it
constexpr UINT kRightClickNotice = 0xFF;  // a skinned button's right-button press
// The buttons and their tooltips are made once the page has been painted: under Wine the
// 28 buttons with their faces take about 100 ms and each tooltip tens of milliseconds, and
// the page shows only its card until a mouse is greeted.
constexpr UINT_PTR kButtonsTimer = 4102;
// Caption colours for enabled and disabled buttons, then the rename field's text and background.
constexpr COLORREF kCaptionColour = RGB(214, 219, 228);
constexpr COLORREF kDisabledCaptionColour = RGB(82, 88, 100);
constexpr COLORREF kFieldText = RGB(255, 255, 255);
constexpr COLORREF kFieldBackground = RGB(17, 19, 23);

// For example, Key(u"BUTTON_PROFILE_%d", 3) gives "BUTTON_PROFILE_3".
std::u16string Key(std::u16string_view format, int number) { return FormatText(format, number); }

// A linear search for a window handle in one button array; -1 tells the caller the control belongs
// elsewhere.
template <typename Buttons>
int IndexOf(const Buttons& buttons, HWND window) {
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    if (buttons[i].Handle() == window) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

// --- row buttons ---

void CRowButton::SetPartnerHovered(bool hovered) {
  // Repaints only on a change, because FollowRowHover calls this on every pointer move.
  if (hovered == partnerHovered_) return;
  partnerHovered_ = hovered;
  // Before the button exists, only the flag is kept.
  if (Handle() != nullptr) InvalidateRect(Handle(), nullptr, FALSE);
}

// Over the face the state chose, the highlighted face while the partner has the pointer.
void CRowButton::DrawBehindCaption(HDC surface, int width, int height) {
  // Nothing extra is drawn when the button has the pointer itself, when it is disabled, or when
  // its partner is not hovered.
  if (!partnerHovered_ || IsHovered() || !IsWindowEnabled(Handle())) return;
  HBITMAP over = FacePicture(ButtonFace::Over);
  if (over == nullptr) return;
  const win32::PictureSurface picture(surface, over);
  BitBlt(surface, 0, 0, width, height, picture.get(), 0, 0, SRCCOPY);
}

// --- the page ---

CButtonSettingDlg::CButtonSettingDlg(std::u16string_view skinFolder)
    : CSettingPage(skinFolder, kSection) {
  LoadStatePicturesLater();  // the buttons' faces are cut when the buttons are made
}

CButtonSettingDlg::~CButtonSettingDlg() = default;

std::u16string CButtonSettingDlg::PageText(std::u16string_view key) const {
  return Skin().language.LookupText(kSection, key);
}

void CButtonSettingDlg::SetDevice(ProfileSet* profiles, CUSBDriver* driver) {
  // A null driver leaves the page as it was.
  if (driver == nullptr) return;
  // The core is made once, with the first driver; later calls only swap its profiles.
  if (!core_) {
    core_ = std::make_unique<ButtonPageCore>(*driver, static_cast<ButtonPageHost&>(*this),
                                             Skin().language.LookupText(u"SCRIPT_SETTING", u"STR_MACRO"));
  }
  core_->SetProfiles(profiles);
}

void CButtonSettingDlg::LoadSkin() {
  CSettingPage::LoadSkin();
  DrawHeadings();
  menuSkin_.Load({SkinFolder(), u"LIST_FUNC", kSection, u"LIST_FUNC"});
  // Buttons made later by the timer take this state in OnTimer.
  enabled_ = Connected();
  // A zero-delay WM_TIMER is only delivered after pending paints, so the page is drawn before the
  // slow button creation.
  SetTimer(Handle(), kButtonsTimer, 0, nullptr);
  if (DebugFlag()) DebugLogText(SkinSectionName() + u"Skin Finish ");
}

// The column headings and the hint are part of the page's picture.
void CButtonSettingDlg::DrawHeadings() {
  if (NormalPicture() == nullptr) return;
  const win32::PictureSurface surface(nullptr, NormalPicture());
  SetBkMode(surface.get(), TRANSPARENT);
  SkinDocuments& documents = Skin();
  for (std::u16string_view key : {u"STR_PROFILES", u"STR_LINKS", u"STR_BUTTONS"}) {
    DrawSkinString(documents.layout, documents.language, kSection, key, surface.get(),
                   DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  }
  DrawSkinString(documents.layout, documents.language, kSection, u"STR_PROFILE_TIP", surface.get(),
                 DT_LEFT | DT_TOP | DT_WORDBREAK);
}

// Once: the state pictures are loaded for the buttons' faces and let go again.
void CButtonSettingDlg::MakeButtons() {
  // This does nothing without a window, and nothing once the first profile button exists.
  if (Handle() == nullptr || profileButtons_[0].Handle() != nullptr) return;
  LoadStatePictures();
  CreateButtons();
  ReleaseStatePictures();  // the buttons hold their faces
}

void CButtonSettingDlg::CreateButtons() {
  // Every button is cut from its layout key in the page section and gets the same caption colours.
  const auto create = [this](CBitmapBtn& button, const std::u16string& key, int textFlags) {
    CreateSkinButton(button, {.section = kSection, .key = key, .pictures = &Section(), .parent = Handle(),
                              .hasText = true, .textFlags = textFlags});
    button.SetTextColour(ButtonFace::Normal, kCaptionColour);
    button.SetTextColour(ButtonFace::Disabled, kDisabledCaptionColour);
  };
  // Layout keys count from 1 while the arrays count from 0.
  for (int k = 1; k <= kProfileCount; ++k) {
    create(profileButtons_[k - 1], Key(u"BUTTON_PROFILE_%d", k), kTextCentred);
    create(linkButtons_[k - 1], Key(u"BUTTON_LAUNCH_%d", k), 0);
  }
  for (int n = 1; n <= kButtonCount; ++n) {
    create(pictureButtons_[n - 1], Key(u"BUTTON_BTN_PIC_%d", n), kTextCentred);
    create(functionButtons_[n - 1], Key(u"BUTTON_BTN_SET_%d", n), 0);
  }
}

void CButtonSettingDlg::EnableAll(bool enabled) {
  enabled_ = enabled;
  if (enabled) MakeButtons();  // a mouse greeted before the page's timer came
  // Losing the mouse closes the menu and drops an open rename without passing its text to the
  // core.
  if (!enabled) {
    CloseFunctionMenu();
    if (rename_) {
      rename_.reset();
      renamedProfile_ = -1;
    }
  }
  // Without a mouse the buttons also make way for the page's card that says so.
  const auto enable = [enabled](auto& buttons) {
    for (CBitmapBtn& button : buttons) {
      // Buttons the timer has not made yet are skipped.
      if (button.Handle() == nullptr) continue;
      EnableWindow(button.Handle(), enabled ? TRUE : FALSE);
      ShowWindow(button.Handle(), enabled ? SW_SHOWNA : SW_HIDE);
    }
  };
  enable(profileButtons_);
  enable(linkButtons_);
  enable(pictureButtons_);
  enable(functionButtons_);
}

void CButtonSettingDlg::Refresh() {
  // Nothing is drawn until a device is set, profiles exist and the window exists.
  if (!core_ || core_->Profiles() == nullptr || Handle() == nullptr) return;
  const ProfileSet& set = *core_->Profiles();
  const int current = core_->CurrentProfile();
  const std::u16string autoSwitch = PageText(u"AUTO_SWITCH");
  // KillTimer here only probes: success means the creation timer was still pending, so it is
  // re-armed and tooltips wait for OnTimer.
  const bool tooltips = KillTimer(Handle(), kButtonsTimer) == FALSE;  // a running timer: not yet
  if (!tooltips) SetTimer(Handle(), kButtonsTimer, 0, nullptr);
  for (int k = 0; k < kProfileCount; ++k) {
    const ProfileRecord& record = set.profiles[static_cast<std::size_t>(k)];
    profileButtons_[k].SetChecked(k == current);
    profileButtons_[k].SetCaption(ProfileLabel(record, k, PageText(u"PROFILE")));
    const bool linked = !record.linkName.empty();
    linkButtons_[k].SetCaption(linked ? LinkLabel(record.linkName) : autoSwitch);
    if (tooltips) linkButtons_[k].SetTooltip(linked ? record.linkName : autoSwitch);
  }
  // The function rows always show the current profile's buttons.
  const ProfileRecord& record = set.profiles[static_cast<std::size_t>(current)];
  for (int n = 0; n < kButtonCount; ++n) {
    const std::u16string label = RowLabel(Skin().language, record, n);
    functionButtons_[n].SetCaption(label);
    if (tooltips) functionButtons_[n].SetTooltip(label);
  }
}

// --- commands ---

bool CButtonSettingDlg::OnCommand(UINT code, UINT id, HWND control) {
  if (!core_ || control == nullptr) return CSettingPage::OnCommand(code, id, control);
  // A handle belongs to at most one array, so the larger index is the row or -1; notices other
  // than clicks on a row are swallowed.
  if (const int row = std::max(IndexOf(pictureButtons_, control), IndexOf(functionButtons_, control)); row >= 0) {
    if (code == BN_CLICKED) OnRowCommand(row);
    return true;
  }
  // Any other command from a control closes an open function menu first.
  CloseFunctionMenu();
  if (const int profile = IndexOf(profileButtons_, control); profile >= 0) {
    OnProfileCommand(profile, code);
    return true;
  }
  if (const int profile = IndexOf(linkButtons_, control); profile >= 0) {
    OnLinkCommand(profile, code);
    return true;
  }
  return CSettingPage::OnCommand(code, id, control);
}

void CButtonSettingDlg::OnProfileCommand(int profile, UINT code) {
  if (code == BN_CLICKED) {
    core_->SelectProfile(profile);
  } else if (code == BN_DOUBLECLICKED) {
    StartRename(profile);
  }
}

void CButtonSettingDlg::OnLinkCommand(int profile, UINT code) {
  // A right click clears the link, while a click offers the program picker starting from the
  // current link; Refresh runs only when the core accepts a change.
  if (code == kRightClickNotice) {
    core_->ClearLink(profile);
  } else if (code == BN_CLICKED) {
    const std::u16string& link = core_->Profiles()->profiles[static_cast<std::size_t>(profile)].linkName;
    if (!core_->SetLink(profile, PickProgramFile(link, PageText(u"STR_PICK_PROGRAM"), Handle()))) return;
  } else {
    return;
  }
  Refresh();
}

// A click on a row opens its menu, or closes the one that is open.
void CButtonSettingDlg::OnRowCommand(int row) {
  if (core_->MenuRow() != -1 && CurrentPopupMenu() != menu_.get()) core_->MenuClosed();  // closed elsewhere
  // The core decides whether this click opens the row's menu or closes it.
  if (core_->ToggleMenu(row)) {
    OpenFunctionMenu(row);
  } else {
    CloseFunctionMenu();
  }
}

void CButtonSettingDlg::OpenFunctionMenu(int row) {
  // The menu is made and skinned on first use and reused afterwards.
  if (!menu_) {
    menu_ = std::make_unique<CBtnMenu>(Handle());
    menuSkin_.Apply(*menu_);
    menu_->Style().accessibleName = PageText(u"STR_FUNCTIONS");
  }
  // Registering the menu as the current pop-up lets OnMouse and OnRowCommand tell whether it is
  // still open.
  CurrentPopupMenu() = menu_.get();
  const std::vector<FunctionMenuItem> items =
      BuildFunctionMenu(Skin().language, row, Skin().language.LookupText(u"SCRIPT_SETTING", u"STR_MACRO"));
  for (std::size_t i = 0; i < items.size(); ++i) {
    AddMenuItem(items[i].text, items[i].code);
    // Sub-items attach to their parent by its index in the items list.
    for (const FunctionMenuItem& sub : items[i].subItems) AddSubMenuItem(static_cast<int>(i), sub.text, sub.code);
  }
  RECT button{};
  GetWindowRect(functionButtons_[row].Handle(), &button);
  // Screen coordinates from GetWindowRect, kMenuGap pixels below the function button.
  menu_->Style().position = {button.left, button.bottom + kMenuGap};
  // Opened by keyboard (the row had the focus, the pointer is elsewhere): the menu takes it.
  const bool byKeyboard = !pictureButtons_[row].IsHovered() && !functionButtons_[row].IsHovered() &&
                          (GetFocus() == pictureButtons_[row].Handle() || GetFocus() == functionButtons_[row].Handle());
  // A failed open resets the core, so the next click tries again.
  if (!menu_->Open(Handle())) {
    core_->MenuClosed();
    return;
  }
  // A menu opened by keyboard selects and focuses its first row.
  if (byKeyboard && menu_->RowCount() > 0) {
    menu_->SelectItem(0, true);
    SetFocus(menu_->RowAt(0)->Handle());
  }
}

void CButtonSettingDlg::CloseFunctionMenu() {
  // The menu is closed only if it is still the current pop-up; the core is told either way.
  if (menu_ && CurrentPopupMenu() == menu_.get()) menu_->CloseMenu();
  if (core_) core_->MenuClosed();
}

void CButtonSettingDlg::OnMenuChoice(LPARAM codes) {
  // For example, codes 0x00020005 give group 2 and item 5.
  const auto group = static_cast<std::uint16_t>(HIWORD(codes));
  const auto item = static_cast<std::uint16_t>(LOWORD(codes));
  if (menu_ && CurrentPopupMenu() == menu_.get()) menu_->CloseMenu();
  // Captions are refreshed only when the core reports a write.
  if (core_->Choose(group, item) == ChoiceOutcome::Written) Refresh();
}

// --- rename ---

void CButtonSettingDlg::StartRename(int profile) {
  rename_.reset();
  RECT area{};
  GetWindowRect(profileButtons_[profile].Handle(), &area);
  // The button's screen rectangle becomes page client coordinates, then shrinks by one pixel on
  // each side.
  MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&area), 2);
  InflateRect(&area, -1, -1);
  MarkupDoc& layout = Skin().layout;
  const auto attribute = [&layout](std::u16string_view name) {
    return ParseDecimal(layout.LookupAttribute(kSection, u"LIST_NAME", name));
  };
  const int width = attribute(u"WIDTH");
  // Centres the LIST_NAME width inside the button: a 120-pixel area with WIDTH 100 gives an inset
  // of 10, and a missing or wider WIDTH gives 0.
  const int insetX = width > 0 && width < area.right - area.left ? (area.right - area.left - width) / 2 : 0;
  rename_ = std::make_unique<CRename>();
  rename_->SetOwner(Handle());
  rename_->SetText(profileButtons_[profile].Caption());
  rename_->SetMaxLength(kNameCharacters);
  rename_->SetFont(FontSpec{.face = layout.LookupAttribute(kSection, u"LIST_NAME", u"FONT"),
                            .height = attribute(u"SIZE"),
                            .weight = attribute(u"WEIGHT")});
  rename_->SetColours(kFieldText, kFieldBackground);
  rename_->SetAccessibleName(PageText(u"STR_RENAME"));
  // If the field cannot be created, no rename is recorded.
  if (!rename_->Create(Handle(), area)) {
    rename_.reset();
    return;
  }
  renamedProfile_ = profile;
  // The old caption is kept so the core receives the label the rename started from.
  renameLabel_ = profileButtons_[profile].Caption();
  rename_->StartEditing(insetX, attribute(u"OFFSETY"));
}

void CButtonSettingDlg::FinishRename(LPARAM result) {
  // A field already dropped, for example by EnableAll, ends nothing.
  if (!rename_) return;
  const std::u16string text = rename_->Text();
  const int profile = renamedProfile_;
  rename_.reset();
  renamedProfile_ = -1;
  // Any result other than kEditCancelled makes the core take the text.
  core_->Rename(profile, text, result != kEditCancelled, renameLabel_);
  Refresh();
}

// --- messages ---

std::optional<LRESULT> CButtonSettingDlg::OnAppMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMenuClickNotice:
    case kMenuDoubleClickNotice:
      if (core_) OnMenuChoice(lParam);
      return 0;
    case WM_EDIT_DONE:
      // Only the notice from the current field, identified by the pointer in wParam, is acted on.
      if (rename_ && wParam == reinterpret_cast<WPARAM>(rename_.get())) FinishRename(lParam);
      return 0;
    default:
      return CSettingPage::OnAppMessage(message, wParam, lParam);
  }
}

// F2 renames the profile whose button has the focus, as a double-click does.
bool CButtonSettingDlg::PreTranslateMessage(MSG& message) {
  // F2 applies only once a core exists and a mouse is connected.
  if (message.message == WM_KEYDOWN && message.wParam == VK_F2 && core_ && enabled_) {
    if (const int profile = IndexOf(profileButtons_, message.hwnd); profile >= 0) {
      StartRename(profile);
      return true;
    }
  }
  return CSettingPage::PreTranslateMessage(message);
}

bool CButtonSettingDlg::OnMouse(const win32::MouseInput& input) {
  if (input.action == win32::MouseAction::Move) FollowRowHover();
  // A left click on the page while a pop-up is open only closes it.
  if (input.action == win32::MouseAction::LeftDown && CurrentPopupMenu() != nullptr) {
    CloseFunctionMenu();
    return true;
  }
  return CSettingPage::OnMouse(input);
}

// A row's two buttons light up together.
void CButtonSettingDlg::FollowRowHover() {
  for (int n = 0; n < kButtonCount; ++n) {
    const bool hovered = pictureButtons_[n].IsHovered() || functionButtons_[n].IsHovered();
    pictureButtons_[n].SetPartnerHovered(hovered);
    functionButtons_[n].SetPartnerHovered(hovered);
  }
}

bool CButtonSettingDlg::OnTimer(UINT_PTR id) {
  if (id != kButtonsTimer) return CSettingPage::OnTimer(id);
  KillTimer(Handle(), kButtonsTimer);
  MakeButtons();
  // Shows or hides the new buttons according to the state LoadSkin or EnableAll stored.
  EnableAll(enabled_);
  // Each picture button's tooltip is its accessible name, set once.
  for (int n = 0; n < kButtonCount; ++n) pictureButtons_[n].SetTooltip(pictureButtons_[n].AccessibleName());
  // The timer is already killed here, so Refresh's KillTimer fails and tooltips are set this time.
  Refresh();
  return true;
}

bool CButtonSettingDlg::OnDestroy() {
  // The creation timer, the rename field and the menu go before the base page is destroyed.
  KillTimer(Handle(), kButtonsTimer);
  rename_.reset();
  if (menu_ && CurrentPopupMenu() == menu_.get()) menu_->CloseMenu();
  menu_.reset();
  return CSettingPage::OnDestroy();
}

// --- what the core asks of the window ---

bool CButtonSettingDlg::ConfirmNoLeftClick() {
  // Only a Yes answer confirms.
  return MessageBoxW(Handle(), win32::Wide(PageText(u"WRAN_NO_CLICK")), win32::Wide(PageText(u"STR_WARN_TIP")),
                     MB_YESNO | MB_ICONWARNING) == IDYES;
}

// The main window learns which page asked for a profile.
void CButtonSettingDlg::PostToMainWindow(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  // The page's own handle replaces the core's wParam for profile selection.
  const WPARAM first = message == WM_SELECT_PROFILE ? reinterpret_cast<WPARAM>(Handle()) : wParam;
  PostMessageW(GetParent(Handle()), message, first, lParam);
}

void CButtonSettingDlg::TellServiceLinkChanged(int profile) {
  // The service window is found by its title; when there is none, nothing is posted.
  if (HWND service = FindWindowW(nullptr, win32::Wide(std::u16string(kServiceWindowTitle)))) {
    PostMessageW(service, WM_LINK_CHANGED, static_cast<WPARAM>(profile), 0);
  }
}

}  // namespace vespera

/*
 * Implements the warning and confirmation dialog and the shared placement helper for pop-ups.
 * PrepareMessageDialog gives a dialog its title and tool-window style and centres it. The skin and
 * layout sections and the message pieces must be set before the skin loads, because LoadSkin draws
 * the title and message into the normal picture once and then creates the three buttons from the
 * layout section. OnCommand and PreTranslateMessage turn buttons, WM_CLOSE and, optionally, Esc
 * and Enter into the two answers.
 */
#include "config_app/dialogs/CWarnDlg.h"

#include "skin/SkinFont.h"
#include "skin/SkinText.h"

namespace vespera {

namespace {

constexpr COLORREF kTitleColour = RGB(255, 255, 255);
constexpr COLORREF kMessageColour = RGB(86, 86, 86);
constexpr int kTitleHeight = 29;

const FontSpec kTitleFont{u"Noto Sans", kTitleHeight, FW_NORMAL};

}  // namespace

void PrepareMessageDialog(HWND dialog, const wchar_t* title, HWND centreOn) {
  const LONG_PTR style = GetWindowLongPtrW(dialog, GWL_EXSTYLE);
  // Swapping the app-window style for the tool-window style takes the dialog out of the taskbar.
  SetWindowLongPtrW(dialog, GWL_EXSTYLE, (style & ~WS_EX_APPWINDOW) | WS_EX_TOOLWINDOW);
  SetWindowTextW(dialog, title);
  RECT area{};
  // Without a window to centre on, the dialog is centred on the desktop work area.
  if (centreOn != nullptr) {
    GetWindowRect(centreOn, &area);
  } else {
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  }
  RECT own{};
  GetWindowRect(dialog, &own);
  const int width = own.right - own.left;
  const int height = own.bottom - own.top;
  // For example, a 400-pixel-wide dialog over an area running from 0 to 1920 gets left = 0 + (1920
  // - 400) / 2 = 760; the size, z-order and activation are left unchanged.
  SetWindowPos(dialog, nullptr, area.left + (area.right - area.left - width) / 2,
               area.top + (area.bottom - area.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CWarnDlg::CWarnDlg() : CBaseDlg(u"PopDlg", u"WarnDlg"), layoutSection_(u"WarnDlg") {}

void CWarnDlg::SetSections(std::u16string_view skinSection, std::u16string_view layoutSection) {
  SetSkinSection(skinSection);
  // The layout section falls back to the skin section; the constructor starts it at "WarnDlg".
  layoutSection_ = layoutSection.empty() ? skinSection : layoutSection;
}

BOOL CWarnDlg::OnInitDialog() {
  CBaseDlg::OnInitDialog();
  PrepareMessageDialog(Handle(), kWarnDialogTitle, GetParent(Handle()));
  return TRUE;
}

void CWarnDlg::LoadSkin() {
  CBaseDlg::LoadSkin();
  // The texts go into the normal picture that the base LoadSkin provides, before the buttons are
  // made over it.
  DrawTexts();
  for (auto [button, key] : {std::pair{&ok_, u"BUTTON_OK"}, std::pair{&cancel_, u"BUTTON_CANCEL"},
                             std::pair{&close_, u"BUTTON_CLOSE"}}) {
    CreateSkinButton(*button, {.section = layoutSection_, .key = key, .pictures = &Section(), .parent = Handle(),
                               .hasText = true});
  }
  // Only OK and Cancel get white captions and a pushed-in offset; Close keeps its skin defaults.
  for (CBitmapBtn* button : {&ok_, &cancel_}) {
    button->SetTextColour(ButtonFace::Normal, RGB(255, 255, 255));
    button->SetTextColour(ButtonFace::Over, RGB(255, 255, 255));
    button->SetPushOffset(true);
  }
}

// The title and the message are drawn into the normal picture once.
void CWarnDlg::DrawTexts() {
  if (NormalPicture() == nullptr) return;
  const win32::PictureSurface surface(nullptr, NormalPicture());
  SetBkMode(surface.get(), TRANSPARENT);
  const win32::UniqueFont font = MakeFont(kTitleFont);
  const win32::ScopedSelection fontSelection(surface.get(), font.get());
  SetTextColor(surface.get(), kTitleColour);
  SkinDocuments& documents = Skin();
  DrawSkinString(documents.layout, documents.language, layoutSection_, u"STR_TITLE", surface.get(), kSkinTextFormat);
  SetTextColor(surface.get(), kMessageColour);
  // The message is the language text with the prefix before it and the suffix after it.
  const std::u16string message = prefix_ + documents.language.LookupText(messageSection_, u"STR_WARN") + suffix_;
  DrawSkinText(documents.layout, messageSection_, u"STR_WARN", message, surface.get(), kSkinTextFormat);
}

bool CWarnDlg::OnCommand(UINT code, UINT id, HWND control) {
  // WM_CLOSE (posted by whoever closes the message windows) arrives as IDCANCEL without a control.
  if (id == IDCANCEL && control == nullptr) {
    EndDialog(kAnswerCancel);
    return true;
  }
  // Only button clicks from a control count; anything else goes back as unhandled.
  if (code != BN_CLICKED || control == nullptr) return false;
  if (control == ok_.Handle()) EndDialog(kAnswerOk);
  // A click from any other control leaves the dialog open but is still reported as handled.
  if (control == cancel_.Handle() || control == close_.Handle()) EndDialog(kAnswerCancel);
  return true;
}

// With keyboard answers, Esc cancels and Enter answers OK when OK has the focus; without
// them the base dialog's key rules hold.
bool CWarnDlg::PreTranslateMessage(MSG& message) {
  const bool answerKey =
      message.message == WM_KEYDOWN && (message.wParam == VK_ESCAPE || message.wParam == VK_RETURN);
  // The base dialog keeps all other keys, and it keeps Esc and Enter too while keyboard answers
  // are off.
  if (!keyboardAnswers_ || !answerKey) return CBaseDlg::PreTranslateMessage(message);
  if (message.wParam == VK_ESCAPE) {
    EndDialog(kAnswerCancel);
  } else {
    // Enter answers Cancel whenever the focus is anywhere other than OK.
    EndDialog(GetFocus() == ok_.Handle() ? kAnswerOk : kAnswerCancel);
  }
  return true;
}

}  // namespace vespera

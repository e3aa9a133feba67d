/*
 * Runs the capture pop-up's life. OnInitDialog gets a hook table and starts a one-shot timer;
 * OnTimer installs the hooks; OnAppMessage turns hook reports into the captured step. Finish is
 * the one way an answer ends the dialog, and finished_ makes sure a late report or second click
 * changes nothing. RemoveHooks is reached from Finish, OnDestroy and the destructor, and
 * hooksInstalled_ makes each call after the first do nothing.
 */
#include "recording/CHookDlg.h"

#include "common/SkinResources.h"
#include "config_app/dialogs/CWarnDlg.h"
#include "recording/LoadHookLibrary.h"
#include "skin/SkinFont.h"
#include "skin/SkinText.h"

namespace vespera {

namespace {

constexpr std::u16string_view kSection = u"HookDlg";
constexpr COLORREF kTextColour = RGB(255, 255, 255);

}  // namespace

CHookDlg::CHookDlg() : CBaseDlg(u"PopDlg", kSection) {}

CHookDlg::~CHookDlg() { RemoveHooks(); }

BOOL CHookDlg::OnInitDialog() {
  CBaseDlg::OnInitDialog();
  PrepareMessageDialog(Handle(), kHookDialogTitle, GetParent(Handle()));
  // A table given through SetHookApi before the dialog opens is kept; only without one is KBHook
  // loaded here.
  if (!api_) api_ = LoadHookLibrary();
  SetTimer(Handle(), kCaptureTimer, kCaptureDelayMilliseconds, nullptr);
  return TRUE;
}

void CHookDlg::LoadSkin() {
  CBaseDlg::LoadSkin();
  DrawPrompt();
  for (auto [button, key] : {std::pair{&ok_, u"BUTTON_OK"}, std::pair{&cancel_, u"BUTTON_CANCEL"},
                             std::pair{&close_, u"BUTTON_CLOSE"}}) {
    CreateSkinButton(*button, {.section = kSection, .key = key, .pictures = &Section(), .parent = Handle(),
                               .hasText = true});
  }
  // Close gets neither white text nor a push offset; only OK and Cancel do.
  for (CBitmapBtn* button : {&ok_, &cancel_}) {
    button->SetTextColour(ButtonFace::Normal, RGB(255, 255, 255));
    button->SetTextColour(ButtonFace::Over, RGB(255, 255, 255));
    button->SetPushOffset(true);
  }
}

// The prompt section's title and prompt, drawn once into the normal picture in the
// language's global font where the layout entry names none.
void CHookDlg::DrawPrompt() {
  if (NormalPicture() == nullptr) return;
  SkinDocuments& documents = Skin();
  const win32::PictureSurface surface(nullptr, NormalPicture());
  const GlobalFont global = ReadGlobalFont(documents.language);
  const win32::UniqueFont font = MakeFont({global.face.empty() ? u"Arial" : global.face, global.height, FW_NORMAL});
  // font is declared before this selection, so the selection is undone, with the previous font
  // back in the DC, before the font is deleted at scope end.
  const win32::ScopedSelection fontSelection(surface.get(), font.get());
  SetBkMode(surface.get(), TRANSPARENT);
  SetTextColor(surface.get(), kTextColour);
  // Both texts come from the language section set by SetPromptSection, and each is placed by the
  // layout entry of the same key.
  for (std::u16string_view key : {u"STR_TITLE", u"STR_WARN"}) {
    DrawSkinText(documents.layout, kSection, key, documents.language.LookupText(promptSection_, key), surface.get(),
                 kSkinTextFormat);
  }
}

// The delay keeps the click that opened the dialog from being captured.
bool CHookDlg::OnTimer(UINT_PTR id) {
  if (id != kCaptureTimer) return false;
  // Killing the timer at once makes the capture start a single event.
  KillTimer(Handle(), kCaptureTimer);
  // With an answer already given or no library, the timer is used up but no hooks go in.
  if (finished_ || !api_) return true;
  StartCaptureHooks(*api_, Handle());
  hooksInstalled_ = true;
  return true;
}

std::optional<LRESULT> CHookDlg::OnAppMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsHookInputMessage(message)) return std::nullopt;
  // Reports arriving after the answer are swallowed as handled.
  if (finished_) return 0;
  // A report of another kind gives no step, so the dialog keeps waiting.
  if (const std::optional<MacroEvent> step = CaptureReport({wParam, lParam}, expected_)) {
    captured_ = *step;
    Finish(1);
  }
  return 0;
}

bool CHookDlg::OnCommand(UINT code, UINT, HWND control) {
  // Once past this check, any clicked control is reported as handled, even one that is none of the
  // three buttons.
  if (code != BN_CLICKED || control == nullptr) return false;
  if (control == ok_.Handle()) Finish(1);
  if (control == cancel_.Handle() || control == close_.Handle()) Finish(2);
  return true;
}

// A click on the dialog answers Cancel, unless a mouse button is awaited (the hook takes
// the click); either way the dialog can still be dragged.
bool CHookDlg::OnMouse(const win32::MouseInput& input) {
  if (input.action == win32::MouseAction::LeftDown && expected_ != InputKind::MouseButton) Finish(2);
  return CBaseDlg::OnMouse(input);
}

bool CHookDlg::OnDestroy() {
  KillTimer(Handle(), kCaptureTimer);
  RemoveHooks();
  return CBaseDlg::OnDestroy();
}

void CHookDlg::Finish(INT_PTR answer) {
  if (finished_) return;
  finished_ = true;
  // The hooks come out before EndDialog, so none stay installed past the answer.
  RemoveHooks();
  EndDialog(answer);
}

void CHookDlg::RemoveHooks() {
  // hooksInstalled_ is set only after StartCaptureHooks ran, so nothing is stopped that was never
  // started.
  if (!hooksInstalled_ || !api_) return;
  StopHooks(*api_);
  hooksInstalled_ = false;
}

}  // namespace vespera

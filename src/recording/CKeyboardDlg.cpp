/*
 * Builds the on-screen keyboard from the skin and turns key clicks into WM_KEYBOARD_KEY messages
 * to the owner. LoadSkin draws the title, then CreateKeys reads the key map and makes one button
 * per key, filling keys_ and keyCodes_ in step so index i of one matches index i of the other.
 * OnCommand finds the clicked button by that index and posts through PostKey, which does nothing
 * until SetOwner has been called. ReleaseAllKeys clears held keys without posting.
 */
#include "recording/CKeyboardDlg.h"

#include "common/FileUtilities.h"
#include "common/MarkupDoc.h"
#include "common/SkinResources.h"
#include "common/TextUtf.h"
#include "config_app/dialogs/CWarnDlg.h"
#include "platform/win32/WideText.h"
#include "settings/KeyCodes.h"
#include "skin/SkinText.h"

#include <string>

namespace vespera {

namespace {

constexpr std::u16string_view kSection = u"KEYBOARD";
constexpr std::uint8_t kEnterKeyCode = 0x28;

// E.g. 3 gives "BUTTON_3", the entry of the third key in both the key map and the layout.
std::u16string ButtonKey(int number) { return u"BUTTON_" + Utf8ToUtf16(std::to_string(number)); }

// Any existing path counts, a folder included.
bool FileExists(const std::u16string& path) {
  return GetFileAttributesW(win32::Wide(path)) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

CKeyboardDlg::CKeyboardDlg(std::u16string_view skinFolder) : CBaseDlg(skinFolder, kSection) {}

CKeyboardDlg::~CKeyboardDlg() = default;

// A tool window from its creation, without a taskbar button of its own.
bool CKeyboardDlg::Create(HWND mainWindow) {
  KeepOutOfTaskbar();
  return CreateFromTemplate(mainWindow, kPopupTemplate);
}

BOOL CKeyboardDlg::OnInitDialog() {
  CBaseDlg::OnInitDialog();
  SetWindowTextW(Handle(), kKeyboardWindowTitle);
  // FALSE: the keyboard is made hidden, and must not take the keyboard focus from the
  // window the user works in.
  return FALSE;
}

void CKeyboardDlg::LoadSkin() {
  CBaseDlg::LoadSkin();
  DrawTitle();
  CreateKeys();
  CreateSkinButton(close_, {.section = kSection, .key = u"BUTTON_CLOSE", .pictures = &Section(), .parent = Handle()});
}

void CKeyboardDlg::DrawTitle() {
  if (NormalPicture() == nullptr) return;
  const win32::PictureSurface surface(nullptr, NormalPicture());
  SetBkMode(surface.get(), TRANSPARENT);
  DrawSkinString(Skin().layout, Skin().language, kSection, u"STR_TITLE", surface.get(), kSkinTextFormat);
}

// One button per key of the key map, placed by the layout; its screen-reader name is the
// key's name in the keyboard layout in use.
void CKeyboardDlg::CreateKeys() {
  MarkupDoc keyMap;
  LoadDocument(keyMap, PictureFolder() + std::u16string(kKeyMapFile));
  // A missing entry or a value below 1, such as 0, falls back to kDefaultKeyCount keys.
  int count = ParseDecimal(keyMap.LookupText(kSection, u"KEY_NUM"));
  if (count < 1) count = kDefaultKeyCount;
  keys_.clear();
  keyCodes_.assign(static_cast<std::size_t>(count), 0);
  const std::u16string enterMask = PictureFolder() + u"EnterMask.bmp";
  for (int number = 1; number <= count; ++number) {
    const std::u16string key = ButtonKey(number);
    // The key code is the number in the name of the key's placement entry, cut to its low eight
    // bits by the cast.
    const std::uint8_t code =
        static_cast<std::uint8_t>(ParseNumber(ParsePlacement(keyMap.LookupText(kSection, key)).name));
    keyCodes_[static_cast<std::size_t>(number - 1)] = code;
    auto button = std::make_unique<CBitmapBtn>();
    CreateSkinButton(*button, {.section = kSection, .key = key, .pictures = &Section(), .parent = Handle()});
    // The Enter key takes the mask's shape only when EnterMask.bmp is present in the picture
    // folder.
    if (code == kEnterKeyCode && FileExists(enterMask)) button->SetShapeFromFile(enterMask);
    // A key with code 0 gets no screen-reader name; any other is named through its code's virtual
    // key.
    if (code != 0) button->SetAccessibleName(KeyEventName(UsageToVk(code)));
    keys_.push_back(std::move(button));
  }
}

bool CKeyboardDlg::OnCommand(UINT code, UINT, HWND control) {
  if (code != BN_CLICKED || control == nullptr) return false;
  if (control == close_.Handle()) {
    // Close only hides the window; the keys and their checked states stay.
    ShowWindow(Handle(), SW_HIDE);
    return true;
  }
  for (std::size_t index = 0; index < keys_.size(); ++index) {
    CBitmapBtn& key = *keys_[index];
    if (control != key.Handle()) continue;
    if (key.IsToggle()) {
      // A toggle posts its checked state: down when checked, up when not.
      PostKey(keyCodes_[index], key.IsChecked());
    } else {
      // A plain key is a whole keystroke.
      PostKey(keyCodes_[index], true);
      PostKey(keyCodes_[index], false);
    }
    return true;
  }
  // Controls that are neither close nor a key are left unhandled.
  return false;
}

void CKeyboardDlg::PostKey(std::uint8_t code, bool down) const {
  // Nothing is posted while no owner has been set.
  if (owner_ != nullptr) PostMessageW(owner_, WM_KEYBOARD_KEY, code, down ? 1 : 0);
}

void CKeyboardDlg::ReleaseAllKeys() {
  for (const auto& key : keys_) {
    // Only keys shown down are changed.
    if (key->IsChecked()) key->SetChecked(false);
  }
}

}  // namespace vespera

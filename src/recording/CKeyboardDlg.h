#pragma once
// The on-screen keyboard beside the macro editor: a click on a key tells the owner window
// (the editor) which key and whether it is now down. Keys the layout marks as toggles (the
// modifiers) stay down on the first click and come up on the second; any other key gives
// a whole keystroke, down then up. The keys, their device key codes and their places come
// from the skin: the key map "KeyboardButtons_keymap.xml" beside the pictures, and the
// layout section KEYBOARD. The close button hides the window; it lives as long as the
// main window.

#include "skin/CBaseDlg.h"
#include "skin/CBitmapBtn.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vespera {

// Posted to the owner: wParam the key's device key code, lParam 1 down, 0 up.
inline constexpr UINT WM_KEYBOARD_KEY = 0x2340;
inline constexpr wchar_t kKeyboardWindowTitle[] = L"QV914 KEYBOARD";
inline constexpr std::u16string_view kKeyMapFile = u"KeyboardButtons_keymap.xml";
// The keys when the key map is missing or names fewer than one.
inline constexpr int kDefaultKeyCount = 9;

class CKeyboardDlg : public CBaseDlg {
 public:
  // The skin folder below "Skins\" with the pictures and the key map.
  explicit CKeyboardDlg(std::u16string_view skinFolder = kResolutionFolder);
  ~CKeyboardDlg() override;

  // Makes the hidden window, owned by the main window.
  bool Create(HWND mainWindow);
  void SetOwner(HWND owner) { owner_ = owner; }
  // Every key held down comes up and is drawn so; nothing is posted.
  void ReleaseAllKeys();

  int KeyCount() const { return static_cast<int>(keys_.size()); }
  CBitmapBtn& Key(int index) { return *keys_[static_cast<std::size_t>(index)]; }
  std::uint8_t KeyCode(int index) const { return keyCodes_[static_cast<std::size_t>(index)]; }
  CBitmapBtn& CloseButton() { return close_; }

 protected:
  BOOL OnInitDialog() override;
  void LoadSkin() override;
  bool OnCommand(UINT code, UINT id, HWND control) override;

 private:
  void CreateKeys();
  void DrawTitle();
  void PostKey(std::uint8_t code, bool down) const;

  HWND owner_ = nullptr;
  CBitmapBtn close_;
  std::vector<std::unique_ptr<CBitmapBtn>> keys_;
  std::vector<std::uint8_t> keyCodes_;
};

}  // namespace vespera

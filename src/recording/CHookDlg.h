#pragma once
// The key capture pop-up: it waits for one key, mouse button or wheel notch anywhere on the
// desktop and hands it back as a step. Its hooks go in 100 ms after it opens, so the click
// that opened it is not taken, and come out when it closes. Modal: 1 (OK) when an input of
// the expected kind arrived, or OK was pressed; 2 for Cancel, Close or a click on the
// dialog while no mouse button is awaited.

#include "recording/core/HookApi.h"
#include "recording/core/HookMessages.h"
#include "skin/CBaseDlg.h"
#include "skin/CBitmapBtn.h"

#include <optional>
#include <string>

namespace vespera {

inline constexpr wchar_t kHookDialogTitle[] = L"QV914 WARN_DLG";
inline constexpr UINT_PTR kCaptureTimer = 4096;
inline constexpr UINT kCaptureDelayMilliseconds = 100;

class CHookDlg : public CBaseDlg {
 public:
  CHookDlg();
  ~CHookDlg() override;

  // HOOK_KB, HOOK_MOUSE or HOOK_WHEEL: the language section of the title and the prompt.
  void SetPromptSection(std::u16string_view section) { promptSection_ = section; }
  void SetExpectedKind(InputKind kind) { expected_ = kind; }
  // The hook library to use instead of KBHook from the program folder.
  void SetHookApi(const HookApi& api) { api_ = api; }
  // The step captured: all zero until an input of the expected kind arrived.
  const MacroEvent& CapturedEvent() const { return captured_; }
  bool HooksInstalled() const { return hooksInstalled_; }

  CBitmapBtn& OkButton() { return ok_; }
  CBitmapBtn& CancelButton() { return cancel_; }
  CBitmapBtn& CloseButton() { return close_; }

 protected:
  BOOL OnInitDialog() override;
  void LoadSkin() override;
  bool OnTimer(UINT_PTR id) override;
  bool OnCommand(UINT code, UINT id, HWND control) override;
  bool OnMouse(const win32::MouseInput& input) override;
  bool OnDestroy() override;
  std::optional<LRESULT> OnAppMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void DrawPrompt();
  void RemoveHooks();
  void Finish(INT_PTR answer);

  std::u16string promptSection_ = u"HOOK_KB";
  InputKind expected_ = InputKind::Keyboard;
  std::optional<HookApi> api_;
  MacroEvent captured_;
  bool hooksInstalled_ = false;
  bool finished_ = false;
  CBitmapBtn ok_;
  CBitmapBtn cancel_;
  CBitmapBtn close_;
};

}  // namespace vespera

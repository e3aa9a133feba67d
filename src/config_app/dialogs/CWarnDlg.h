#pragma once
// The confirmation and warning box: a title, a message and OK, Cancel and Close buttons.
// Shown modally: 1 for OK, 2 for Cancel, Close or Esc.

#include "skin/CBaseDlg.h"
#include "skin/CBitmapBtn.h"

namespace vespera {

inline constexpr wchar_t kWarnDialogTitle[] = L"QV914 WARN_DLG";
inline constexpr INT_PTR kAnswerOk = 1;
inline constexpr INT_PTR kAnswerCancel = 2;

// Takes a pop-up dialog out of the taskbar, gives it its title and centres it on a window.
void PrepareMessageDialog(HWND dialog, const wchar_t* title, HWND centreOn);

class CWarnDlg : public CBaseDlg {
 public:
  CWarnDlg();

  // The layout section becomes the skin section when empty.
  void SetSections(std::u16string_view skinSection, std::u16string_view layoutSection);
  void SetMessageSection(std::u16string_view section) { messageSection_ = section; }
  void SetMessagePrefix(std::u16string_view prefix) { prefix_ = prefix; }
  void SetMessageSuffix(std::u16string_view suffix) { suffix_ = suffix; }
  void SetKeyboardAnswers(bool on) { keyboardAnswers_ = on; }

  CBitmapBtn& OkButton() { return ok_; }
  CBitmapBtn& CancelButton() { return cancel_; }
  CBitmapBtn& CloseButton() { return close_; }

 protected:
  BOOL OnInitDialog() override;
  void LoadSkin() override;
  bool OnCommand(UINT code, UINT id, HWND control) override;
  bool PreTranslateMessage(MSG& message) override;

 private:
  void DrawTexts();

  std::u16string layoutSection_;
  std::u16string messageSection_;
  std::u16string prefix_;
  std::u16string suffix_;
  bool keyboardAnswers_ = false;
  CBitmapBtn ok_;
  CBitmapBtn cancel_;
  CBitmapBtn close_;
};

}  // namespace vespera

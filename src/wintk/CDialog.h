#pragma once
// The dialog layer the skinned windows are built on: dialogs from the two in-memory
// templates, modal or modeless, one dialog procedure that unpacks every message into the
// typed handlers (no exceptions across it) and hands each result back the way the dialog
// manager expects, message pre-translation by the dialog a message is for, the modal loop,
// and keyboard movement: Tab and Shift+Tab walk the dialog's controls in reading order.

#include "wintk/Messages.h"

#include <vector>

namespace vespera {

// An empty pop-up dialog without caption or border, shown in the taskbar (320 x 200
// dialog units), and the same as a child of the main window (316 x 182).
inline constexpr int kPopupTemplate = 102;
inline constexpr int kChildTemplate = 129;

class CDialog : public win32::MessageHandlers {
 public:
  CDialog() = default;
  ~CDialog() override;
  CDialog(const CDialog&) = delete;
  CDialog& operator=(const CDialog&) = delete;

  // Creates the dialog as a child or modeless window of the parent.
  virtual bool CreateFromTemplate(HWND parent, int templateId);
  // Shows the dialog modally: the parent is disabled and this thread's messages are
  // taken, pre-translated and dispatched until EndDialog. The value given to EndDialog,
  // or -1 when the dialog could not be created.
  INT_PTR DoModal(HWND parent, int templateId = kPopupTemplate);
  void EndDialog(INT_PTR result);

  HWND Handle() const { return window_; }
  int TemplateId() const { return templateId_; }
  static CDialog* FromHandle(HWND window);
  // The dialog of ours that holds the window: its own, or the nearest above it.
  static CDialog* ContainingDialog(HWND window);

  // Whether the user moves through this dialog by keyboard, so the focus is drawn. Tab
  // turns it on, a mouse click off.
  bool KeyboardCues() const { return keyboardCues_; }
  // The controls Tab stops at, in reading order: rows from the top, each from the left.
  std::vector<HWND> FocusOrder() const;

  // The loop of a program whose windows are dialogs: every message is offered to the
  // pre-translation of the dialog it is for. Ends with WM_QUIT; its exit code.
  static int RunMessageLoop();
  // Offers the message to the dialogs from its window up to the top; true when one took it.
  static bool PreTranslate(MSG& message);

 protected:
  // Before the dialog is shown; true lets the system place the focus.
  virtual BOOL OnInitDialog() { return TRUE; }
  // True swallows the message before it is dispatched. The base moves the focus on Tab.
  virtual bool PreTranslateMessage(MSG& message);
  // Before the window exists: a pop-up that never shows in the taskbar (a menu).
  void KeepOutOfTaskbar() { inTaskbar_ = false; }
  bool InTaskbar() const { return inTaskbar_; }

 private:
  static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR Answer(UINT message, WPARAM wParam, LPARAM lParam);
  void MoveFocus(bool backwards);
  void SetKeyboardCues(bool on);

  HWND window_ = nullptr;
  int templateId_ = kPopupTemplate;
  bool modal_ = false;
  bool ended_ = false;
  bool keyboardCues_ = false;
  bool inTaskbar_ = true;
  INT_PTR result_ = 0;
};

}  // namespace vespera

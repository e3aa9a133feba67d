#pragma once
// The application and dialog layer the skinned windows are built on: dialogs from the two
// in-memory templates, modal or modeless, one dialog procedure that routes messages to
// the object (typed handlers, no exceptions across it), message pre-translation by the
// dialog a message is for, and the modal loop.

#include <windows.h>

#include <optional>

namespace vespera {

// An empty pop-up dialog without caption or border, shown in the taskbar (320 x 200
// dialog units), and the same as a child of the main window (316 x 182).
inline constexpr int kPopupTemplate = 102;
inline constexpr int kChildTemplate = 129;

class CDialog {
 public:
  CDialog() = default;
  virtual ~CDialog();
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

  // The loop of a program whose windows are dialogs: every message is offered to the
  // pre-translation of the dialog it is for. Ends with WM_QUIT; its exit code.
  static int RunMessageLoop();
  // Offers the message to the dialogs from its window up to the top; true when one took it.
  static bool PreTranslate(MSG& message);

 protected:
  // Before the dialog is shown; true lets the system place the focus.
  virtual BOOL OnInitDialog() { return TRUE; }
  // A message the dialog handles, with its result; std::nullopt leaves it to the system.
  virtual std::optional<INT_PTR> OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  virtual void OnCommand(UINT code, UINT id, HWND control);
  // True swallows the message before it is dispatched.
  virtual bool PreTranslateMessage(MSG& message);

 private:
  static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR Route(UINT message, WPARAM wParam, LPARAM lParam);

  HWND window_ = nullptr;
  int templateId_ = kPopupTemplate;
  bool modal_ = false;
  bool ended_ = false;
  INT_PTR result_ = 0;
};

}  // namespace vespera

/*
 * Makes the dialog objects' windows from built-in templates and routes their messages to the
 * object. Procedure stores the object pointer in DWLP_USER at WM_INITDIALOG, so earlier messages
 * go to the system; Route sends WM_INITDIALOG and WM_COMMAND to their handlers and the rest to
 * OnMessage. FromHandle finds the object only for windows using this procedure, which lets
 * PreTranslate walk from a message's window up through its parents. DoModal runs its own loop
 * until EndDialog sets ended_ or the window is gone.
 */
#include "skin/CDialog.h"

#include <cstring>
#include <vector>

namespace vespera {

namespace {

// A DLGTEMPLATE with no menu, class, title or controls: the header and three empty words,
// in DWORD-aligned storage.
struct TemplateBlock {
  DLGTEMPLATE header;
  WORD menu = 0;
  WORD windowClass = 0;
  WORD title = 0;
};

const DLGTEMPLATE* TemplateFor(int templateId) {
  static const TemplateBlock popup{{WS_POPUP, WS_EX_APPWINDOW, 0, 0, 0, 320, 200}};
  static const TemplateBlock child{{WS_CHILD, 0, 0, 0, 0, 316, 182}};
  // Any id other than kChildTemplate gets the popup template.
  return &(templateId == kChildTemplate ? child : popup).header;
}

}  // namespace

CDialog::~CDialog() {
  if (window_ != nullptr) {
    // Clearing the pointer first means messages sent during DestroyWindow find no object and go to
    // the system, while the object is being torn down.
    SetWindowLongPtrW(window_, DWLP_USER, 0);
    DestroyWindow(window_);
  }
}

CDialog* CDialog::FromHandle(HWND window) {
  if (window == nullptr) return nullptr;
  // Checking the procedure keeps the DWLP_USER of a window this class did not create from being
  // read as an object.
  if (GetWindowLongPtrW(window, DWLP_DLGPROC) != reinterpret_cast<LONG_PTR>(&CDialog::Procedure)) return nullptr;
  return reinterpret_cast<CDialog*>(GetWindowLongPtrW(window, DWLP_USER));
}

bool CDialog::CreateFromTemplate(HWND parent, int templateId) {
  templateId_ = templateId;
  ended_ = false;
  CreateDialogIndirectParamW(GetModuleHandleW(nullptr), TemplateFor(templateId), parent, &CDialog::Procedure,
                             reinterpret_cast<LPARAM>(this));
  // window_ is set in Procedure at WM_INITDIALOG, so success is judged by it.
  return window_ != nullptr;
}

INT_PTR CDialog::DoModal(HWND parent, int templateId) {
  if (!CreateFromTemplate(parent, templateId)) return -1;
  modal_ = true;
  const bool parentWasEnabled = parent != nullptr && IsWindowEnabled(parent);
  // Only a parent that was enabled is disabled and later enabled again.
  if (parentWasEnabled) EnableWindow(parent, FALSE);
  ShowWindow(window_, SW_SHOW);
  MSG message;
  bool quit = false;
  while (!ended_ && window_ != nullptr) {
    // Zero means WM_QUIT and -1 an error; the quit is posted again after cleanup so the outer loop
    // ends too.
    if (GetMessageW(&message, nullptr, 0, 0) <= 0) {
      quit = true;
      break;
    }
    if (PreTranslate(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  if (parentWasEnabled) {
    // The parent is enabled and activated before the destroy, so activation has somewhere to go.
    EnableWindow(parent, TRUE);
    SetActiveWindow(parent);
  }
  if (window_ != nullptr) DestroyWindow(window_);
  modal_ = false;
  if (quit) PostQuitMessage(static_cast<int>(message.wParam));
  return result_;
}

void CDialog::EndDialog(INT_PTR result) {
  result_ = result;
  ended_ = true;
  // A modal dialog's window is destroyed by DoModal once its loop ends.
  if (!modal_ && window_ != nullptr) DestroyWindow(window_);
}

int CDialog::RunMessageLoop() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (PreTranslate(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

bool CDialog::PreTranslate(MSG& message) {
  for (HWND window = message.hwnd; window != nullptr; window = GetParent(window)) {
    if (CDialog* dialog = FromHandle(window)) {
      if (dialog->PreTranslateMessage(message)) return true;
    }
  }
  return false;
}

std::optional<INT_PTR> CDialog::OnMessage(UINT, WPARAM, LPARAM) { return std::nullopt; }

void CDialog::OnCommand(UINT, UINT, HWND) {}

bool CDialog::PreTranslateMessage(MSG&) { return false; }

INT_PTR CALLBACK CDialog::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* dialog = reinterpret_cast<CDialog*>(lParam);
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    dialog->window_ = window;
  }
  auto* dialog = reinterpret_cast<CDialog*>(GetWindowLongPtrW(window, DWLP_USER));
  if (dialog == nullptr) return FALSE;
  INT_PTR result = FALSE;
  try {
    result = dialog->Route(message, wParam, lParam);
  } catch (...) {
    result = FALSE;
  }
  if (message == WM_NCDESTROY) {
    // WM_NCDESTROY is the window's last message, so window_ turns null once it is gone.
    SetWindowLongPtrW(window, DWLP_USER, 0);
    dialog->window_ = nullptr;
  }
  return result;
}

INT_PTR CDialog::Route(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return OnInitDialog();
  if (message == WM_COMMAND) {
    OnCommand(HIWORD(wParam), LOWORD(wParam), reinterpret_cast<HWND>(lParam));
    return TRUE;
  }
  const std::optional<INT_PTR> handled = OnMessage(message, wParam, lParam);
  if (!handled) return FALSE;
  // The handler's value goes in DWLP_MSGRESULT; TRUE only tells the system the message was
  // handled.
  SetWindowLongPtrW(window_, DWLP_MSGRESULT, *handled);
  return TRUE;
}

}  // namespace vespera

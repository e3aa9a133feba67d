#include "wintk/CDialog.h"

#include "wintk/Control.h"

#include <algorithm>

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

// A pop-up kept out of the taskbar is a tool window from its creation: the X driver under
// Wine takes a window for one the window manager handles when it starts as an application
// window, and then waits for the manager each time it closes.
const DLGTEMPLATE* TemplateFor(int templateId, bool inTaskbar) {
  static const TemplateBlock popup{{WS_POPUP, WS_EX_APPWINDOW, 0, 0, 0, 320, 200}};
  static const TemplateBlock toolPopup{{WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, 0, 320, 200}};
  static const TemplateBlock child{{WS_CHILD, 0, 0, 0, 0, 316, 182}};
  if (templateId == kChildTemplate) return &child.header;
  return &(inTaskbar ? popup : toolPopup).header;
}

}  // namespace

CDialog::~CDialog() {
  if (window_ != nullptr) {
    SetWindowLongPtrW(window_, DWLP_USER, 0);
    DestroyWindow(window_);
  }
}

CDialog* CDialog::FromHandle(HWND window) {
  if (window == nullptr) return nullptr;
  if (GetWindowLongPtrW(window, DWLP_DLGPROC) != reinterpret_cast<LONG_PTR>(&CDialog::Procedure)) return nullptr;
  return reinterpret_cast<CDialog*>(GetWindowLongPtrW(window, DWLP_USER));
}

bool CDialog::CreateFromTemplate(HWND parent, int templateId) {
  templateId_ = templateId;
  ended_ = false;
  CreateDialogIndirectParamW(GetModuleHandleW(nullptr), TemplateFor(templateId, inTaskbar_), parent, &CDialog::Procedure,
                             reinterpret_cast<LPARAM>(this));
  return window_ != nullptr;
}

INT_PTR CDialog::DoModal(HWND parent, int templateId) {
  if (!CreateFromTemplate(parent, templateId)) return -1;
  modal_ = true;
  const bool parentWasEnabled = parent != nullptr && IsWindowEnabled(parent);
  if (parentWasEnabled) EnableWindow(parent, FALSE);
  ShowWindow(window_, SW_SHOW);
  MSG message;
  bool quit = false;
  while (!ended_ && window_ != nullptr) {
    if (GetMessageW(&message, nullptr, 0, 0) <= 0) {
      quit = true;
      break;
    }
    if (PreTranslate(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  if (parentWasEnabled) {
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

namespace {

// The wheel turns what lies under the pointer, when that is a window of this thread, rather
// than the window with the focus.
void RouteWheelToPointer(MSG& message) {
  const POINT point{static_cast<short>(LOWORD(message.lParam)), static_cast<short>(HIWORD(message.lParam))};
  HWND under = WindowFromPoint(point);
  if (under != nullptr && GetWindowThreadProcessId(under, nullptr) == GetCurrentThreadId()) message.hwnd = under;
}

}  // namespace

bool CDialog::PreTranslate(MSG& message) {
  if (message.message == WM_MOUSEWHEEL) RouteWheelToPointer(message);
  for (HWND window = message.hwnd; window != nullptr; window = GetParent(window)) {
    if (CDialog* dialog = FromHandle(window)) {
      if (dialog->PreTranslateMessage(message)) return true;
    }
  }
  return false;
}

bool CDialog::PreTranslateMessage(MSG& message) {
  switch (message.message) {
    case WM_KEYDOWN:
      if (message.wParam != VK_TAB) return false;
      MoveFocus(GetKeyState(VK_SHIFT) < 0);
      return true;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      SetKeyboardCues(false);
      return false;
    default:
      return false;
  }
}

CDialog* CDialog::ContainingDialog(HWND window) {
  for (; window != nullptr; window = GetParent(window)) {
    if (CDialog* dialog = FromHandle(window)) return dialog;
  }
  return nullptr;
}

namespace {

struct Stop {
  HWND window;
  RECT area;
};

// Rows from the top, each row from the left: a control whose top lies above the middle of
// the first control of the current row starts that row's company.
std::vector<HWND> InReadingOrder(std::vector<Stop> stops) {
  std::stable_sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) { return a.area.top < b.area.top; });
  std::vector<HWND> order;
  for (auto rowStart = stops.begin(); rowStart != stops.end();) {
    const LONG rowMiddle = (rowStart->area.top + rowStart->area.bottom) / 2;
    auto rowEnd = std::find_if(rowStart, stops.end(), [&](const Stop& s) { return s.area.top >= rowMiddle; });
    if (rowEnd == rowStart) ++rowEnd;
    std::stable_sort(rowStart, rowEnd, [](const Stop& a, const Stop& b) { return a.area.left < b.area.left; });
    for (auto it = rowStart; it != rowEnd; ++it) order.push_back(it->window);
    rowStart = rowEnd;
  }
  return order;
}

BOOL CALLBACK CollectStop(HWND window, LPARAM stops) {
  const win32::Control* control = win32::Control::FromHandle(window);
  if (control != nullptr && control->TakesFocus() && IsWindowVisible(window) && IsWindowEnabled(window)) {
    RECT area{};
    GetWindowRect(window, &area);
    reinterpret_cast<std::vector<Stop>*>(stops)->push_back({window, area});
  }
  return TRUE;
}

}  // namespace

std::vector<HWND> CDialog::FocusOrder() const {
  std::vector<Stop> stops;
  if (window_ != nullptr) EnumChildWindows(window_, &CollectStop, reinterpret_cast<LPARAM>(&stops));
  return InReadingOrder(std::move(stops));
}

void CDialog::MoveFocus(bool backwards) {
  const std::vector<HWND> order = FocusOrder();
  SetKeyboardCues(true);
  if (order.empty()) return;
  const auto at = std::find(order.begin(), order.end(), GetFocus());
  const std::size_t count = order.size();
  std::size_t next = 0;
  if (at == order.end()) {
    next = backwards ? count - 1 : 0;
  } else {
    const std::size_t index = static_cast<std::size_t>(at - order.begin());
    next = backwards ? (index + count - 1) % count : (index + 1) % count;
  }
  SetFocus(order[next]);
}

void CDialog::SetKeyboardCues(bool on) {
  if (keyboardCues_ == on) return;
  keyboardCues_ = on;
  HWND focus = GetFocus();
  if (focus != nullptr && ContainingDialog(focus) == this) InvalidateRect(focus, nullptr, FALSE);
}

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
    result = dialog->Answer(message, wParam, lParam);
  } catch (...) {
    result = FALSE;
  }
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, DWLP_USER, 0);
    dialog->window_ = nullptr;
  }
  return result;
}

// A handled message's result goes back as the procedure's value for the few messages the
// dialog manager reads so, and through DWLP_MSGRESULT for every other.
INT_PTR CDialog::Answer(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return OnInitDialog();
  const std::optional<LRESULT> handled = Route(message, wParam, lParam);
  if (!handled) return FALSE;
  if (DialogReturnsResultDirectly(message)) return static_cast<INT_PTR>(*handled);
  SetWindowLongPtrW(window_, DWLP_MSGRESULT, *handled);
  return TRUE;
}

}  // namespace vespera

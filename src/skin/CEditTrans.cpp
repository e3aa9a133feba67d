/*
 * Keeps an edit control that is drawn over a picture in step with that picture. Create makes a
 * plain EDIT window and subclasses it with AfterDefault, passing this object as the reference
 * data. The parent's notifications arrive through OnReflectedNotification and clicks arrive
 * through OnMouse. These paths, and scrolling keys, end in RedrawBehind, while a new text repaints
 * only the control. The subclass is removed on WM_NCDESTROY and again in the destructor while a
 * handle is still held.
 */
#include "skin/CEditTrans.h"

#include "platform/win32/WideText.h"

#include <commctrl.h>

namespace vespera {

namespace {

// The subclass id that pairs SetWindowSubclass with both RemoveWindowSubclass calls; all three
// must pass the same id and procedure.
constexpr UINT_PTR kAfterDefaultSubclass = 0x45445452;

}  // namespace

CEditTrans::~CEditTrans() {
  if (Handle() != nullptr) RemoveWindowSubclass(Handle(), &CEditTrans::AfterDefault, kAfterDefaultSubclass);
}

bool CEditTrans::Create(HWND parent, const RECT& rectangle, DWORD style, int controlId) {
  if (!CreateControlWindow(L"EDIT", style, parent, rectangle)) return false;
  SetWindowLongPtrW(Handle(), GWLP_ID, controlId);
  SetWindowSubclass(Handle(), &CEditTrans::AfterDefault, kAfterDefaultSubclass, reinterpret_cast<DWORD_PTR>(this));
  return true;
}

void CEditTrans::RedrawBehind() const {
  HWND parent = GetParent(Handle());
  if (parent == nullptr) return;
  RECT area{};
  GetWindowRect(Handle(), &area);
  // With a null source window, the rectangle's two corners are taken as screen points and mapped
  // into the parent's client coordinates.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&area), 2);
  // FALSE leaves the parent's background unerased; UpdateWindow then paints at once instead of
  // waiting for a later WM_PAINT.
  InvalidateRect(parent, &area, FALSE);
  UpdateWindow(parent);
}

void CEditTrans::OnReflectedNotification(UINT code) {
  if (code == EN_UPDATE || code == EN_KILLFOCUS) RedrawBehind();
}

bool CEditTrans::OnMouse(const win32::MouseInput& input) {
  if (input.action == win32::MouseAction::LeftDown) RedrawBehind();
  return false;
}

// What must follow the edit box's own handling: a new text erases the box, and a key that
// scrolled the text redraws the picture behind it.
LRESULT CALLBACK CEditTrans::AfterDefault(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                          DWORD_PTR self) {
  auto* edit = reinterpret_cast<CEditTrans*>(self);
  if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(window, &CEditTrans::AfterDefault, kAfterDefaultSubclass);
    return DefSubclassProc(window, message, wParam, lParam);
  }
  if (message == WM_KEYDOWN) {
    const LRESULT firstLine = SendMessageW(window, EM_GETFIRSTVISIBLELINE, 0, 0);
    const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
    // IsWindow checks that the default handling did not destroy the control, since `edit` is used
    // only after that check.
    if (IsWindow(window) && SendMessageW(window, EM_GETFIRSTVISIBLELINE, 0, 0) != firstLine) edit->RedrawBehind();
    return result;
  }
  if (message == WM_SETTEXT) {
    const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
    // TRUE asks for an erase, so the background is repainted under the new text before
    // UpdateWindow draws it.
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    return result;
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

win32::AccessibleDescription CEditTrans::Describe() const {
  return {win32::Wide(AccessibleName()), ROLE_SYSTEM_TEXT, CommonState(), L""};
}

}  // namespace vespera

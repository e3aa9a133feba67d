#pragma once
// An edit box laid over a picture: its background comes from its parent's colour answer
// (a brush of the picture behind it), and whenever its text or its scrolled position
// changes, or it loses the focus or is clicked, the picture behind it is redrawn at once,
// so no trace of an earlier text stays.

#include "wintk/Control.h"

namespace vespera {

class CEditTrans : public win32::Control {
 public:
  CEditTrans() = default;
  ~CEditTrans() override;

  bool Create(HWND parent, const RECT& rectangle, DWORD style, int controlId);
  // The parent passes on the edit box's own notifications (EN_UPDATE, EN_KILLFOCUS).
  void OnReflectedNotification(UINT code);
  // Redraws the parent's picture under the edit box, then the edit box.
  void RedrawBehind() const;

 protected:
  bool OnMouse(const win32::MouseInput& input) override;
  win32::AccessibleDescription Describe() const override;

 private:
  static LRESULT CALLBACK AfterDefault(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                       DWORD_PTR self);
};

}  // namespace vespera

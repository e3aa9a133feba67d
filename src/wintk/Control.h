#pragma once
// The base of every control of ours: a window of a system class (a button, say) subclassed
// so that its messages reach the object's typed handlers first. The object is found from
// its window through the subclass data. The control takes the keyboard focus, shows it
// when the user moves by keyboard, and describes itself to screen readers. The window goes
// with the object; the object outlives its window harmlessly.

#include "wintk/Accessible.h"
#include "wintk/Messages.h"

#include <string>

namespace vespera::win32 {

class Control : public MessageHandlers, protected AccessibleSource {
 public:
  Control();
  ~Control() override;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  HWND Handle() const { return window_; }
  // The control whose window this is; nullptr for any other window.
  static Control* FromHandle(HWND window);

  // Owner drawing of the control's own item; false when it draws nothing itself.
  virtual bool DrawItem(const DRAWITEMSTRUCT&) { return false; }
  // Whether Tab stops here (the window must also be visible and enabled).
  virtual bool TakesFocus() const { return true; }
  // What Enter, Space or a screen reader's default action does: a button's click.
  virtual void Press() {}
  // The name a screen reader reads when the control shows no text of its own.
  void SetAccessibleName(std::u16string_view name);
  const std::u16string& AccessibleName() const { return accessibleName_; }

  // Whether the focus is here and the user moves by keyboard, so the focus is drawn.
  bool ShowsFocus() const;

 protected:
  // Creates the window of the class in the parent and subclasses it.
  bool CreateControlWindow(const wchar_t* className, DWORD style, HWND parent, const RECT& rectangle);
  // The message being handled now, as the message loop would show it.
  MSG CurrentMessage() const;
  // Asks for Press later, from the message loop (a screen reader's call must not run it
  // inside the call).
  void PostPress();

  bool OnSetFocus(HWND previous) override;
  bool OnKillFocus(HWND next) override;
  std::optional<LRESULT> OnGetObject(WPARAM flags, LONG objectId) override;
  std::optional<LRESULT> OnAppMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  AccessibleDescription Describe() const override;
  void DoDefaultAction() override { PostPress(); }
  // The state flags every control shares: focusable, focused, unavailable, invisible.
  long CommonState() const;

 private:
  static LRESULT CALLBACK SubclassProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                            DWORD_PTR self);
  void Detach();

  HWND window_ = nullptr;
  std::u16string accessibleName_;
  AccessibleAnswer accessible_;
  MSG current_{};
};

// The message a control posts itself to run Press from the message loop.
UINT PressMessage();

}  // namespace vespera::win32

#pragma once
// What a screen reader learns of a control: its name, role and state, and its items for a
// list or menu. A control describes itself through AccessibleSource; AccessibleAnswer owns
// the accessible object that answers WM_GETOBJECT for it and cuts the object off when the
// control goes, so a screen reader that still holds it gets an error, never a dangling
// control.

#include <windows.h>
#include <oleacc.h>

#include <string>

namespace vespera::win32 {

struct AccessibleDescription {
  std::wstring name;
  long role = ROLE_SYSTEM_PUSHBUTTON;
  long state = 0;              // STATE_SYSTEM_* flags
  std::wstring defaultAction;  // empty: the control has none
};

class AccessibleSource {
 public:
  // The control itself.
  virtual AccessibleDescription Describe() const = 0;
  // Items of a list or menu: child ids 1 to ItemCount().
  virtual int ItemCount() const { return 0; }
  virtual AccessibleDescription DescribeItem(int /*index, from 0*/) const { return {}; }
  // The item's rectangle in client coordinates; empty when it is not shown.
  virtual RECT ItemRectangle(int /*index*/) const { return {}; }
  // What the default action does: a press for a button, a choice for an item. It runs
  // inside the screen reader's call, which waits for it: an action that opens a dialog
  // posts itself and returns.
  virtual void DoDefaultAction() {}
  // The control's value as a screen reader reads it (a slider's position); empty: none.
  virtual std::wstring AccessibleValue() const { return {}; }
  virtual void DoItemDefaultAction(int /*index*/) {}

 protected:
  ~AccessibleSource() = default;
};

class AccessibleObject;

// The accessible objects alive in the process, answered out and not yet released.
int AccessibleObjectCount();

class AccessibleAnswer {
 public:
  explicit AccessibleAnswer(AccessibleSource& source);
  ~AccessibleAnswer();
  AccessibleAnswer(const AccessibleAnswer&) = delete;
  AccessibleAnswer& operator=(const AccessibleAnswer&) = delete;

  // The answer to WM_GETOBJECT for the window: the object for OBJID_CLIENT (made on the
  // first request), 0 for every other object id, which the caller leaves to the system.
  // The object is marshalled to the screen reader through COM, so the window's thread must
  // have COM initialised (apartment-threaded); without it the answer is an error.
  LRESULT Answer(HWND window, WPARAM flags, LPARAM objectId);
  // Cuts the object off from the control: every later call answers CO_E_OBJNOTCONNECTED.
  void Disconnect();
  // Tells a listening screen reader that the state, name or focus changed.
  static void NotifyStateChange(HWND window);
  static void NotifyNameChange(HWND window);
  static void NotifyFocus(HWND window, long childId = CHILDID_SELF);

 private:
  AccessibleSource& source_;
  AccessibleObject* object_ = nullptr;  // one reference held, released at Disconnect
};

}  // namespace vespera::win32

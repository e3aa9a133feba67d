#pragma once
// What the tests and the probe ask of accessible objects, as a screen reader asks: a
// window's object and the child id of the control itself or of one of its items.

#include "wintk/Handles.h"

#include <windows.h>
#include <oleacc.h>

namespace vespera::test {

inline VARIANT ChildId(long id) {
  VARIANT child;
  VariantInit(&child);
  child.vt = VT_I4;
  child.lVal = id;
  return child;
}

// The window's client object; empty when it answers none.
inline win32::ComPtr<IAccessible> AccessibleOf(HWND window) {
  win32::ComPtr<IAccessible> object;
  if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                        object.put_void()))) {
    return {};
  }
  return object;
}

}  // namespace vespera::test

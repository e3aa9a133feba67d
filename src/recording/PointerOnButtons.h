#pragma once
// Whether a click belongs to the macro editor's own recording buttons: the main window is
// in front and the pointer lies on one of the (visible) buttons.

#include <windows.h>

#include <initializer_list>

namespace vespera {

bool PointerOnButtons(HWND mainWindow, std::initializer_list<HWND> buttons);

}  // namespace vespera

#include "recording/PointerOnButtons.h"

namespace vespera {

// GetCursorPos and GetWindowRect both give screen coordinates, so they compare directly; null or
// hidden buttons are skipped.
bool PointerOnButtons(HWND mainWindow, std::initializer_list<HWND> buttons) {
  if (mainWindow == nullptr || GetForegroundWindow() != mainWindow) return false;
  POINT pointer{};
  if (!GetCursorPos(&pointer)) return false;
  for (HWND button : buttons) {
    RECT area{};
    if (button != nullptr && IsWindowVisible(button) && GetWindowRect(button, &area) && PtInRect(&area, pointer)) {
      return true;
    }
  }
  return false;
}

}  // namespace vespera

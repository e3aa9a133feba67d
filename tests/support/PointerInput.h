#pragma once
// Real pointer input, as a person's mouse makes it: the tests of the skinned windows and of
// the programs share it.

#include <windows.h>

namespace vespera::test {

// Moves the pointer to a point of the screen (absolute coordinates).
inline void MoveTo(POINT screen) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = static_cast<LONG>(screen.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1));
  input.mi.dy = static_cast<LONG>(screen.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1));
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &input, sizeof input);
}

// Presses or releases the left (or right) button where the pointer is.
inline void MouseButton(bool down, bool right = false) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  if (right) {
    input.mi.dwFlags = down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP;
  } else {
    input.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
  }
  SendInput(1, &input, sizeof input);
}

}  // namespace vespera::test

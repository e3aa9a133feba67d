// The keyboard layout seam of the Windows build: the foreground thread's layout.
#include "platform/KeyboardLayout.h"

#include "platform/win32/WideText.h"

#include <windows.h>

#include <array>

namespace vespera::platform {

namespace {

HKL& TestLayout() {
  static HKL layout = nullptr;
  return layout;
}

}  // namespace

KeyboardLayoutHandle CurrentKeyboardLayout() {
  if (TestLayout()) return reinterpret_cast<KeyboardLayoutHandle>(TestLayout());
  const DWORD thread = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
  return reinterpret_cast<KeyboardLayoutHandle>(GetKeyboardLayout(thread));
}

unsigned MapVirtualKey(unsigned code, KeyMapType type, KeyboardLayoutHandle layout) {
  return MapVirtualKeyExW(code, static_cast<UINT>(type), reinterpret_cast<HKL>(layout));
}

int KeyCharacters(unsigned virtualKey, unsigned scanCode, KeyboardLayoutHandle layout, std::u16string& out) {
  std::array<BYTE, 256> keyState{};
  keyState[VK_CAPITAL] = 0x01;
  std::array<wchar_t, 260> buffer{};
  const int count = ToUnicodeEx(virtualKey, scanCode, keyState.data(), buffer.data(),
                                static_cast<int>(buffer.size()), 0, reinterpret_cast<HKL>(layout));
  out = count > 0 ? win32::FromWide(buffer.data(), static_cast<size_t>(count)) : std::u16string();
  return count;
}

bool UseKeyboardLayoutForTests(std::u16string_view layoutId) {
  if (layoutId.empty()) {
    TestLayout() = nullptr;
    return true;
  }
  const std::u16string id(layoutId);
  HKL layout = LoadKeyboardLayoutW(win32::Wide(id), KLF_NOTELLSHELL);
  if (!layout) return false;
  TestLayout() = layout;
  return true;
}

}  // namespace vespera::platform

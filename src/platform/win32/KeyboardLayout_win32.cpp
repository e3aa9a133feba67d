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

unsigned MapKeyCode(unsigned code, KeyMapType type, KeyboardLayoutHandle layout) {
  const HKL hkl = reinterpret_cast<HKL>(layout);
  const UINT key = MapVirtualKeyExW(code, static_cast<UINT>(type), hkl);
  if (type != KeyMapType::VscToVkEx || (code & 0xFF00) != 0xE000) return key;
  // Some systems (Wine) drop the extended prefix here and answer for the plain scan code:
  // an answer counts only when its key maps back to the same extended scan code.
  if (key != 0 && MapVirtualKeyExW(key, MAPVK_VK_TO_VSC_EX, hkl) == code) return key;
  for (UINT candidate = 1; candidate <= 0xFE; ++candidate) {
    if (MapVirtualKeyExW(candidate, MAPVK_VK_TO_VSC_EX, hkl) == code) return candidate;
  }
  return 0;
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

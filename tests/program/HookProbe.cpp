// A window that KBHook.dll of the program folder reports real input to: it prints "ready"
// once both hooks are in, then one line per report ("wParam lParam", hexadecimal), and ends
// after the number of reports given as its argument or after 20 seconds. The X input smoke
// test (xinput_smoke.sh) drives it with xdotool.
#include "common/Folders.h"
#include "recording/LoadHookLibrary.h"
#include "recording/core/HookMessages.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

int g_left = 0;

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (vespera::IsHookInputMessage(message)) {
    std::printf("%llx %llx\n", static_cast<unsigned long long>(wParam), static_cast<unsigned long long>(lParam));
    std::fflush(stdout);
    if (--g_left <= 0) PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  g_left = argc > 1 ? _wtoi(argv[1]) : 1;
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = Procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = L"VesperaHookProbe";
  RegisterClassW(&windowClass);
  HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"Hook probe", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200,
                                nullptr, nullptr, windowClass.hInstance, nullptr);
  SetForegroundWindow(window);
  const vespera::HookApi api = vespera::LoadHookLibrary();
  if (!api.Complete()) {
    std::printf("no KBHook\n");
    return 2;
  }
  vespera::StartCaptureHooks(api, window);
  std::printf("ready\n");
  std::fflush(stdout);
  SetTimer(window, 1, 20000, [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(1); });
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  vespera::StopHooks(api);
  return g_left <= 0 ? 0 : 1;
}

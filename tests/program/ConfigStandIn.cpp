// Stands in for the configuration program in the program-level tests: a plain window with
// the configuration program's title that ends when it is closed. With the argument
// "minimized" it starts minimised.
#include <windows.h>

#include <cwchar>

namespace {

LRESULT CALLBACK StandInProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = StandInProcedure;
  windowClass.hInstance = instance;
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = L"VesperaConfigStandIn";
  RegisterClassW(&windowClass);
  HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"KALDOREX | VESPERA CONTROL 2.2|",
                                WS_OVERLAPPEDWINDOW, 200, 200, 400, 300, nullptr, nullptr, instance, nullptr);
  ShowWindow(window, std::wcsstr(commandLine, L"minimized") ? SW_SHOWMINIMIZED : SW_SHOW);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

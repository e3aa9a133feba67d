// Stands in for another program's window in the program-level tests: built once with the
// configuration program's title and once as the "game" whose window the tests bring to the
// front. It ends when its window is closed. With the argument "minimized" it starts
// minimised; the message WM_APP + 1 makes it the foreground window.
#include <windows.h>

#include <cwchar>

namespace {

constexpr UINT kComeToFront = WM_APP + 1;

LRESULT CALLBACK StandInProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kComeToFront:
      SetForegroundWindow(window);
      SetActiveWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = StandInProcedure;
  windowClass.hInstance = instance;
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = L"VesperaStandIn";
  RegisterClassW(&windowClass);
  HWND window = CreateWindowExW(0, windowClass.lpszClassName, STANDIN_TITLE, WS_OVERLAPPEDWINDOW, 200, 200, 400,
                                300, nullptr, nullptr, instance, nullptr);
  ShowWindow(window, std::wcsstr(commandLine, L"minimized") ? SW_SHOWMINIMIZED : SW_SHOW);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

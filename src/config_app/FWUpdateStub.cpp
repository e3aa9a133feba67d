// The updater program at the front of the demo firmware package: it says what the package
// carries. The configuration program never starts it; it reads only the trailer appended
// to this program file.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  MessageBoxW(nullptr,
              L"This package carries firmware V1.02 build 6 for the QV914.\n"
              L"It is the demonstration package of VESPERA CONTROL and updates nothing.",
              L"VESPERA CONTROL firmware update", MB_OK | MB_ICONINFORMATION);
  return 0;
}

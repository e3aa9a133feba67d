// VesperaControl.exe: the configuration program.
#include "HidDevice.h"
#include "config_app/CConfigApp.h"
#include "platform/win32/WideText.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::u16string> arguments;
  // Starts at 1 to skip the program path; a failed split leaves the argument list empty.
  for (int i = 1; argv != nullptr && i < count; ++i) arguments.push_back(vespera::win32::FromWide(argv[i]));
  // The array is freed once its strings have been copied.
  LocalFree(argv);
  return vespera::CConfigApp(vespera::HidDeviceApi(), std::move(arguments)).Run();
}

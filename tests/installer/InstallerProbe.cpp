// What the installer tests ask inside a Wine prefix, answered on standard output:
//   installer_probe link FILE.lnk          the shortcut's target and working folder, a line each
//   installer_probe version FILE           the file's version resource, "a.b.c"
//   installer_probe window TITLE SECONDS   exit 0 once a top-level window of that title exists
//   installer_probe no-window TITLE SECONDS  exit 0 once none does
//   installer_probe run COMMAND-LINE         runs the command line exactly as given (NSIS
//       reads /D= and _?= only unquoted) and ends with its exit code
//   installer_probe stubborn-config SECONDS  a configuration window that will not close
//       (busy, as while a macro is recorded): holds the program's mutex and window title,
//       ignores WM_CLOSE, and ends after SECONDS
#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kConfigTitle[] = L"KALDOREX | VESPERA CONTROL 2.2|";
constexpr wchar_t kConfigMutex[] = L"KALDOREX_configure";

int PrintShortcut(const wchar_t* file) {
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 2;
  IShellLinkW* link = nullptr;
  IPersistFile* persist = nullptr;
  int result = 1;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                 reinterpret_cast<void**>(&link))) &&
      SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist))) &&
      SUCCEEDED(persist->Load(file, STGM_READ))) {
    wchar_t target[MAX_PATH] = L"";
    wchar_t folder[MAX_PATH] = L"";
    link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH);
    link->GetWorkingDirectory(folder, MAX_PATH);
    std::wprintf(L"%ls\n%ls\n", target, folder);
    result = 0;
  }
  if (persist != nullptr) persist->Release();
  if (link != nullptr) link->Release();
  CoUninitialize();
  return result;
}

int PrintVersion(const wchar_t* file) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(file, &ignored);
  if (size == 0) return 1;
  std::vector<unsigned char> data(size);
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  if (!GetFileVersionInfoW(file, 0, size, data.data()) ||
      !VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &length) || info == nullptr) {
    return 1;
  }
  std::printf("%u.%u.%u\n", HIWORD(info->dwFileVersionMS), LOWORD(info->dwFileVersionMS),
              HIWORD(info->dwFileVersionLS));
  return 0;
}

int RunCommandLine(const wchar_t* commandLine) {
  std::wstring line = commandLine;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return 2;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 2;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(code);
}

int WaitForWindow(const wchar_t* title, double seconds, bool present) {
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(seconds * 1000);
  do {
    if ((FindWindowW(nullptr, title) != nullptr) == present) return 0;
    Sleep(50);
  } while (GetTickCount64() < end);
  return 1;
}

LRESULT CALLBACK StubbornProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) return 0;  // busy: the window stays
  if (message == WM_TIMER) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

int RunStubbornConfig(double seconds) {
  HANDLE mutex = CreateMutexW(nullptr, TRUE, kConfigMutex);
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = StubbornProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"InstallerProbeStubbornConfig";
  RegisterClassW(&windowClass);
  HWND window = CreateWindowW(windowClass.lpszClassName, kConfigTitle, WS_OVERLAPPEDWINDOW, 10, 10, 200, 100,
                              nullptr, nullptr, windowClass.hInstance, nullptr);
  SetTimer(window, 1, static_cast<UINT>(seconds * 1000), nullptr);
  std::printf("ready\n");
  std::fflush(stdout);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  DestroyWindow(window);
  CloseHandle(mutex);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  const std::wstring command = argv[1];
  if (command == L"link") return PrintShortcut(argv[2]);
  if (command == L"version") return PrintVersion(argv[2]);
  if (command == L"run") return RunCommandLine(argv[2]);
  if (command == L"stubborn-config") return RunStubbornConfig(std::wcstod(argv[2], nullptr));
  if (argc < 4) return 2;
  if (command == L"window") return WaitForWindow(argv[2], std::wcstod(argv[3], nullptr), true);
  if (command == L"no-window") return WaitForWindow(argv[2], std::wcstod(argv[3], nullptr), false);
  return 2;
}

// Under Wine on a warm wineserver: how long "VesperaControl.exe" takes from the start of its
// process to the first complete paint of its main window (the title strip with the button
// page's tab latched, and the page with its header drawn). No mouse is attached, so no
// greeting follows. The tray program, which the main window starts, is started by an
// untimed first run and then keeps running, as it does for a user. Each window is closed,
// untimed, before the next start. Prints median and 99th percentile.
#include "TimingHarness.h"
#include "common/ProgramWindows.h"
#include "platform/win32/WideText.h"
#include "wintk/Handles.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

using namespace vespera;
using namespace std::chrono_literals;

// Pixels of the main window's client area that only a complete paint shows: the marker
// under the latched tab of the button page (a child button), and the grey dot of the
// page's status chip without a mouse (the page, a child dialog).
struct Probe {
  POINT point;
  COLORREF colour;
};
constexpr Probe kTabMarker{{680, 70}, RGB(53, 200, 255)};
constexpr Probe kStatusDot{{922, 116}, RGB(96, 104, 118)};
constexpr auto kGiveUp = 20s;

HWND ConfigWindow() { return FindWindowW(nullptr, win32::Wide(std::u16string(kConfigWindowTitle))); }

bool Shows(HWND window, const Probe& probe) {
  POINT point = probe.point;
  ClientToScreen(window, &point);
  const win32::WindowDc screen(nullptr);
  return GetPixel(screen.get(), point.x, point.y) == probe.colour;
}

bool PaintedCompletely(HWND window) {
  return window != nullptr && IsWindowVisible(window) && Shows(window, kTabMarker) && Shows(window, kStatusDot);
}

win32::UniqueKernelHandle StartProgram(const std::wstring& program) {
  std::wstring commandLine = L"\"" + program + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    return {};
  }
  CloseHandle(process.hThread);
  return win32::UniqueKernelHandle(process.hProcess);
}

// Starts the program and returns once its window is painted completely; false on time-out.
bool StartAndWaitForPaint(const std::wstring& program, win32::UniqueKernelHandle& process) {
  process = StartProgram(program);
  if (!process) return false;
  const auto deadline = std::chrono::steady_clock::now() + kGiveUp;
  while (std::chrono::steady_clock::now() < deadline) {
    if (PaintedCompletely(ConfigWindow())) return true;
    Sleep(1);
  }
  return false;
}

void CloseAndWait(win32::UniqueKernelHandle& process) {
  if (HWND window = ConfigWindow()) PostMessageW(window, WM_CLOSE, 0, 0);
  if (process) WaitForSingleObject(process.get(), 20000);
  process.reset();
}

void CloseTrayProgram() {
  if (HWND tray = FindWindowW(nullptr, win32::Wide(std::u16string(kTrayWindowTitleText)))) {
    PostMessageW(tray, WM_COMMAND, 6006, 0);  // the tray menu's Exit
  }
}

}  // namespace

int main() {
  const std::wstring program = std::wstring(VESPERA_PROGRAM_FOLDER_W) + L"/VesperaControl.exe";
  // The program's settings go to a folder of their own; no mouse, no service.
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring appData = std::wstring(temp) + L"vespera-config-start-bench";
  CreateDirectoryW(appData.c_str(), nullptr);
  SetEnvironmentVariableW(L"VESPERA_APPDATA", appData.c_str());
  SetEnvironmentVariableW(L"VESPERA_VMOUSE", nullptr);

  win32::UniqueKernelHandle process;
  if (!StartAndWaitForPaint(program, process)) {  // warms up and starts the tray program
    std::fprintf(stderr, "the main window never showed a complete paint\n");
    CloseAndWait(process);
    CloseTrayProgram();
    return 1;
  }
  CloseAndWait(process);
  bool failed = false;
  bench::Report(
      "configuration program: start to first complete paint",
      [&] { failed = !StartAndWaitForPaint(program, process) || failed; }, 20, true,
      [&] { CloseAndWait(process); });
  CloseAndWait(process);
  CloseTrayProgram();
  if (failed) std::fprintf(stderr, "a run timed out after 20 s\n");
  return failed ? 1 : 0;
}

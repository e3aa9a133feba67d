/*
 * Starts and ends the suite's programs as child processes, finds their top-level windows by exact
 * title, copies files into folders and writes screenshots. ProgramProcess owns the process handle
 * and, when destroyed, terminates a process still running. WaitForWindow and WaitForNoWindow poll
 * FindWindowW through WaitUntil, while CountWindows walks every top-level window with EnumWindows.
 * Folder paths from build-time macros are normalised to backslashes with one trailing backslash,
 * so callers append file names directly.
 */
#include "program/ProgramDriver.h"

#include "platform/win32/WideText.h"

#include <algorithm>

namespace vespera::test {

namespace {

std::u16string WithBackslashes(std::u16string path) {
  std::replace(path.begin(), path.end(), u'/', u'\\');
  // For example, "C:/b/progs" becomes "C:\b\progs\"; an empty path stays empty.
  if (!path.empty() && path.back() != u'\\') path += u'\\';
  return path;
}

std::wstring QuotedCommandLine(const std::u16string& program, const std::vector<std::u16string>& arguments) {
  std::wstring line = L"\"" + std::wstring(win32::Wide(program)) + L"\"";
  // Each argument is quoted on its own: program a.exe with arguments /c and "b c" gives "a.exe"
  // "/c" "b c".
  for (const std::u16string& argument : arguments) line += L" \"" + std::wstring(win32::Wide(argument)) + L"\"";
  return line;
}

struct WindowCount {
  std::wstring title;
  int count = 0;
};

BOOL CALLBACK CountIfTitled(HWND window, LPARAM context) {
  auto* counting = reinterpret_cast<WindowCount*>(context);
  wchar_t title[512] = {};
  GetWindowTextW(window, title, 512);
  if (counting->title == title) ++counting->count;
  // Returning TRUE keeps the enumeration going over every top-level window.
  return TRUE;
}

}  // namespace

std::u16string BuildProgramFolder() { return WithBackslashes(win32::FromWide(VESPERA_PROGRAM_FOLDER_W)); }

std::u16string TestProgramFolder() { return WithBackslashes(win32::FromWide(VESPERA_TEST_PROGRAM_FOLDER_W)); }

// A process still running is ended with code 99 and given up to 5 seconds to go; one that ended
// already is left alone.
ProgramProcess::~ProgramProcess() {
  if (Running()) {
    TerminateProcess(process_.get(), 99);
    WaitForSingleObject(process_.get(), 5000);
  }
}

bool ProgramProcess::Start(const std::u16string& program, const std::vector<std::u16string>& arguments) {
  std::wstring commandLine = QuotedCommandLine(program, arguments);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION created{};
  if (!CreateProcessW(win32::Wide(program), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &created)) {
    return false;
  }
  // Only the process handle and id are kept; the thread handle is closed at once.
  CloseHandle(created.hThread);
  process_.reset(created.hProcess);
  id_ = created.dwProcessId;
  return true;
}

bool ProgramProcess::WaitForExit(std::chrono::milliseconds wait) const {
  // False both when no process was started and when the time ran out.
  return process_ && WaitForSingleObject(process_.get(), static_cast<DWORD>(wait.count())) == WAIT_OBJECT_0;
}

bool ProgramProcess::Running() const { return process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT; }

DWORD ProgramProcess::ExitCode() const {
  DWORD code = 0;
  // Meaningful once the process has ended; while it runs, GetExitCodeProcess reports STILL_ACTIVE.
  GetExitCodeProcess(process_.get(), &code);
  return code;
}

HWND WaitForWindow(std::u16string_view title, std::chrono::milliseconds wait) {
  const std::u16string text(title);
  HWND found = nullptr;
  // The lambda stores each search result, so on timeout found holds the last result, nullptr.
  WaitUntil([&] { return (found = FindWindowW(nullptr, win32::Wide(text))) != nullptr; }, wait);
  return found;
}

bool WaitForNoWindow(std::u16string_view title, std::chrono::milliseconds wait) {
  const std::u16string text(title);
  return WaitUntil([&] { return FindWindowW(nullptr, win32::Wide(text)) == nullptr; }, wait);
}

int CountWindows(std::u16string_view title) {
  WindowCount counting{win32::Wide(std::u16string(title)), 0};
  EnumWindows(CountIfTitled, reinterpret_cast<LPARAM>(&counting));
  return counting.count;
}

bool CopyInto(const std::u16string& file, const std::u16string& folder, const std::u16string& name) {
  // With no name given, the part after the last backslash is used; a path without one is used
  // whole, as npos + 1 wraps to 0.
  const std::u16string fileName = name.empty() ? file.substr(file.find_last_of(u'\\') + 1) : name;
  return CopyFileW(win32::Wide(file), win32::Wide(folder + fileName), FALSE) != FALSE;
}

bool SaveScreenshot(const std::u16string& file) {
  // The virtual screen spans all monitors and its origin can be negative, which is why the copy
  // starts at SM_XVIRTUALSCREEN and SM_YVIRTUALSCREEN.
  const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
  const int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  HDC screen = GetDC(nullptr);
  const win32::UniqueMemoryDc memory(CreateCompatibleDC(screen));
  BITMAPINFO info{};
  // A positive height makes a bottom-up DIB, the row order BMP files store, so the bits are
  // written as they are.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  const win32::UniqueBitmap bitmap(CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  {
    const win32::ScopedSelection selection(memory.get(), bitmap.get());
    BitBlt(memory.get(), 0, 0, width, height, screen, GetSystemMetrics(SM_XVIRTUALSCREEN),
           GetSystemMetrics(SM_YVIRTUALSCREEN), SRCCOPY);
  }
  ReleaseDC(nullptr, screen);
  // Makes sure the copy has reached bits before they are written out.
  GdiFlush();
  // Rows are padded to a multiple of 4 bytes: width 1001 gives 3003 bytes, rounded up to 3004.
  const DWORD rowBytes = static_cast<DWORD>((width * 3 + 3) & ~3);
  const DWORD imageBytes = rowBytes * static_cast<DWORD>(height);
  BITMAPFILEHEADER header{};
  // The signature BMP readers expect in bfType.
  header.bfType = 0x4D42;
  // Pixels follow the two headers directly, as a 24-bit image has no colour table.
  header.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
  header.bfSize = header.bfOffBits + imageBytes;
  const win32::UniqueFileHandle out(
      CreateFileW(win32::Wide(file), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!out) return false;
  DWORD written = 0;
  return WriteFile(out.get(), &header, sizeof header, &written, nullptr) &&
         WriteFile(out.get(), &info.bmiHeader, sizeof info.bmiHeader, &written, nullptr) &&
         WriteFile(out.get(), bits, imageBytes, &written, nullptr);
}

}  // namespace vespera::test

/*
 * Windows versions of the process queries: the foreground window's process, a Toolhelp snapshot of
 * every process with its program file name, and one process's full program path.
 */
#include "platform/Processes.h"

#include "wintk/Handles.h"
#include "platform/win32/WideText.h"

#include <tlhelp32.h>

#include <iterator>

namespace vespera {

std::uint32_t ForegroundProcessId() {
  DWORD process = 0;
  // When there is no foreground window, the id stays 0.
  if (HWND foreground = GetForegroundWindow()) GetWindowThreadProcessId(foreground, &process);
  return process;
}

std::optional<std::vector<ProcessEntry>> TakeProcessSnapshot() {
  const win32::UniqueFileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return std::nullopt;
  std::vector<ProcessEntry> processes;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
    // szExeFile holds only the program's file name, without its folder.
    processes.push_back({entry.th32ProcessID, win32::FromWide(entry.szExeFile)});
  }
  return processes;
}

}  // namespace vespera

namespace vespera {

std::optional<std::u16string> ProcessProgramPath(std::uint32_t id) {
  // Limited query rights are enough to read the image name, and they are granted for more
  // processes than full query rights.
  const win32::UniqueKernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
  if (!process) return std::nullopt;
  wchar_t path[MAX_PATH * 4] = {};
  DWORD length = static_cast<DWORD>(std::size(path));
  if (!QueryFullProcessImageNameW(process.get(), 0, path, &length)) return std::nullopt;
  // On success, length holds the number of characters written, without the terminator.
  return win32::FromWide(path, length);
}

}  // namespace vespera

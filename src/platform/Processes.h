#pragma once
// The running programs, as the profile auto-switch asks for them: the process that owns
// the foreground window, and a snapshot of every process with its program file name.
// Windows: GetForegroundWindow with GetWindowThreadProcessId, and CreateToolhelp32Snapshot.
// Host: no window has the foreground (0); the snapshot comes from /proc.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vespera {

struct ProcessEntry {
  std::uint32_t id = 0;
  std::u16string programFile;  // the file name without its folder, as the system gives it
};

// 0 when no window has the foreground.
std::uint32_t ForegroundProcessId();

// Every process; std::nullopt when the system cannot take the snapshot.
std::optional<std::vector<ProcessEntry>> TakeProcessSnapshot();

// The full path of one process's program file (QueryFullProcessImageNameW, /proc/<id>/exe);
// std::nullopt when the process cannot be asked.
std::optional<std::u16string> ProcessProgramPath(std::uint32_t id);

}  // namespace vespera

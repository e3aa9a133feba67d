/*
 * Lists running processes and finds a process's program by reading Linux's /proc, where each
 * numeric entry is a process and its exe link names the program file. No foreground window is
 * known here, so ForegroundProcessId always answers 0.
 */
#include "platform/Processes.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace vespera {

std::uint32_t ForegroundProcessId() { return 0; }

std::optional<std::vector<ProcessEntry>> TakeProcessSnapshot() {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::directory_iterator entries("/proc", error);
  if (error) return std::nullopt;
  std::vector<ProcessEntry> processes;
  for (const fs::directory_entry& entry : entries) {
    const std::string name = entry.path().filename().string();
    // Only names made of digits alone are process ids; every other /proc entry is skipped.
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const fs::path program = fs::read_symlink(entry.path() / "exe", error);
    if (error) continue;  // another user's process, or one that has just ended
    // The snapshot keeps only the program's file name, without its folder; ProcessProgramPath
    // gives the whole path.
    processes.push_back({static_cast<std::uint32_t>(std::stoul(name)), program.filename().u16string()});
  }
  return processes;
}

std::optional<std::u16string> ProcessProgramPath(std::uint32_t id) {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/" + std::to_string(id) + "/exe", error);
  if (error) return std::nullopt;
  return program.u16string();
}

}  // namespace vespera

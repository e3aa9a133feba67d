#pragma once
// A program a test starts: ended (and waited for) when the object goes, and in a job that
// ends it with the test process, so no test leaves a server running behind it.

#include "wintk/Handles.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vespera::test {

// Environment changes for a child: a value sets the variable, nullopt removes it.
using EnvironmentChanges = std::vector<std::pair<std::wstring, std::optional<std::wstring>>>;

class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess() { Kill(); }
  ChildProcess(ChildProcess&&) = default;
  ChildProcess& operator=(ChildProcess&&) = default;

  // Starts the program beside the test executable with the arguments.
  bool Start(const std::wstring& programName, const std::wstring& arguments,
             const EnvironmentChanges& changes = {});
  // The exit code, or nullopt when the program is still running after the wait.
  std::optional<DWORD> WaitForExit(DWORD milliseconds);
  void Kill();

 private:
  win32::UniqueKernelHandle job_;
  win32::UniqueKernelHandle process_;
};

// The folder of the running executable, with a trailing backslash.
std::wstring ExecutableFolder();

}  // namespace vespera::test

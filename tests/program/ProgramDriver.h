#pragma once
// Drives the suite's real programs from a test: starts them from the build's program
// folder (or a copy of it), waits for their windows by title, and ends whatever is still
// running when the test is over.

#include "wintk/Handles.h"

#include <chrono>
#include <string>
#include <vector>

namespace vespera::test {

using namespace std::chrono_literals;

// The build's program folder, with a trailing backslash.
std::u16string BuildProgramFolder();
// The folder of the test programs (stand-ins), with a trailing backslash.
std::u16string TestProgramFolder();

class ProgramProcess {
 public:
  ProgramProcess() = default;
  ProgramProcess(ProgramProcess&&) = default;
  ProgramProcess& operator=(ProgramProcess&&) = default;
  ~ProgramProcess();  // a process still running is ended

  // Starts the program with its arguments; false when it could not be started.
  bool Start(const std::u16string& program, const std::vector<std::u16string>& arguments = {});
  // True when the process ended within the time.
  bool WaitForExit(std::chrono::milliseconds wait = 10s) const;
  bool Running() const;
  DWORD ExitCode() const;
  DWORD Id() const { return id_; }

 private:
  win32::UniqueKernelHandle process_;
  DWORD id_ = 0;
};

// The top-level window with this exact title, once it exists; nullptr after the wait.
HWND WaitForWindow(std::u16string_view title, std::chrono::milliseconds wait = 15s);
// True once no top-level window has this title any more.
bool WaitForNoWindow(std::u16string_view title, std::chrono::milliseconds wait = 10s);
// How many top-level windows have this title.
int CountWindows(std::u16string_view title);
// Waits until the condition holds; its last value.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds wait = 10s);

// Copies the file into the folder, under another name when given.
bool CopyInto(const std::u16string& file, const std::u16string& folder, const std::u16string& name = {});

// Saves the whole screen as a 24-bit BMP file (the desktop the programs run on).
bool SaveScreenshot(const std::u16string& file);

}  // namespace vespera::test

#include "program/ProgramDriver.inl"

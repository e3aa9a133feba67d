#pragma once
// A test program the test talks to line by line: started beside the test executable with
// its standard input and output on pipes, and ended with the object. Every wait handles
// the calling thread's messages meanwhile, so that thread's windows keep answering the
// program (a message it sends them, a COM call into the thread).

#include "wintk/Handles.h"

#include <optional>
#include <string>

namespace vespera::test {

class ProbeProcess {
 public:
  ProbeProcess() = default;
  ~ProbeProcess() { Kill(); }
  ProbeProcess(const ProbeProcess&) = delete;
  ProbeProcess& operator=(const ProbeProcess&) = delete;

  bool Start(const std::wstring& programName, const std::wstring& arguments);
  // The next line the program wrote, without its line end; nullopt when none came in time
  // or the program closed its output first.
  std::optional<std::string> ReadLine(DWORD milliseconds);
  bool WriteLine(const std::string& line);
  // The exit code, or nullopt when the program is still running after the wait.
  std::optional<DWORD> WaitForExit(DWORD milliseconds);
  void Kill();

 private:
  std::optional<std::string> TakeLine();
  bool ReadWaitingOutput();  // false once the program's output is closed and read
  void WaitBriefly(DWORD milliseconds) const;

  win32::UniqueKernelHandle job_;
  win32::UniqueKernelHandle process_;
  win32::UniqueKernelHandle input_;   // our end of the program's standard input
  win32::UniqueKernelHandle output_;  // our end of the program's standard output
  std::string unread_;
};

// Dispatches this thread's waiting messages; a quit message stays for the caller's loop.
void PumpWaitingMessages();

}  // namespace vespera::test

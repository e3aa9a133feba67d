#pragma once
// Real keyboard and mouse input for the hook tests, sent with SendInput as a person's
// keyboard and mouse make it, and a window that collects what KBHook reports to it.

#include "platform/MessageWindow.h"
#include "recording/core/HookApi.h"
#include "recording/core/HookMessages.h"

#include <windows.h>

#include <chrono>
#include <functional>
#include <vector>

namespace vespera::test {

// One key event with its virtual key and scan code (KEYEVENTF_KEYUP, KEYEVENTF_EXTENDEDKEY).
INPUT KeyInput(WORD virtualKey, WORD scanCode, DWORD flags = 0);
// One mouse event (MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_XDOWN, MOUSEEVENTF_WHEEL ...).
INPUT MouseInput(DWORD flags, DWORD data = 0);
void Send(const std::vector<INPUT>& inputs);
// A left click at a point of the screen.
void ClickAt(POINT screen);
// A key pressed and released.
std::vector<INPUT> KeyStroke(WORD virtualKey, WORD scanCode, DWORD flags = 0);

// KBHook.dll of the build's program folder.
HookApi ProgramFolderHookLibrary();

// A hidden window of the test's thread that keeps every report KBHook posts to it.
class ReportCollector {
 public:
  ReportCollector();
  WindowHandle Handle() const { return window_.Handle(); }
  const std::vector<HookReport>& Reports() const { return reports_; }
  void Clear() { reports_.clear(); }
  // Pumps this thread's messages until the count of reports is reached; whether it was.
  bool WaitForCount(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5));

 private:
  std::vector<HookReport> reports_;
  MessageWindow window_;
};

// Takes and dispatches this thread's messages until the condition holds or the time-out passes.
bool PumpMessagesUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(5));

}  // namespace vespera::test

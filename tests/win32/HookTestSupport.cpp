/*
 * Builds keyboard and mouse INPUT records, sends them through SendInput, and collects what the
 * hook posts to a hidden window of the calling thread. The window's callback keeps only messages
 * that IsHookInputMessage accepts and stores their wParam and lParam in arrival order. Those
 * posted messages reach the callback only while this thread dispatches messages. A test therefore
 * sends input first and then waits with WaitForCount or PumpMessagesUntil.
 */
#include "win32/HookTestSupport.h"

#include "recording/LoadHookLibrary.h"

#include "platform/win32/WideText.h"
#include "support/PointerInput.h"

namespace vespera::test {

INPUT KeyInput(WORD virtualKey, WORD scanCode, DWORD flags) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = virtualKey;
  input.ki.wScan = scanCode;
  input.ki.dwFlags = flags;
  return input;
}

INPUT MouseInput(DWORD flags, DWORD data) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  input.mi.mouseData = data;
  return input;
}

void Send(const std::vector<INPUT>& inputs) {
  // Each event goes out in its own SendInput call, so the events keep the order of the vector.
  for (INPUT input : inputs) SendInput(1, &input, sizeof input);
}

void ClickAt(POINT screen) {
  MoveTo(screen);
  Send({MouseInput(MOUSEEVENTF_LEFTDOWN), MouseInput(MOUSEEVENTF_LEFTUP)});
}

std::vector<INPUT> KeyStroke(WORD virtualKey, WORD scanCode, DWORD flags) {
  // The release copies the press's flags and adds KEYEVENTF_KEYUP, so a key sent with
  // KEYEVENTF_EXTENDEDKEY is also released as extended.
  return {KeyInput(virtualKey, scanCode, flags), KeyInput(virtualKey, scanCode, flags | KEYEVENTF_KEYUP)};
}

HookApi ProgramFolderHookLibrary() { return LoadHookLibraryFrom(win32::FromWide(VESPERA_PROGRAM_FOLDER_W) + u"\\"); }

ReportCollector::ReportCollector()
    : window_([this](const WindowMessage& message) {
        if (!IsHookInputMessage(message.message)) return false;
        reports_.push_back({message.wParam, message.lParam});
        return true;
      }) {}

bool ReportCollector::WaitForCount(std::size_t count, std::chrono::milliseconds timeout) {
  return PumpMessagesUntil([&] { return reports_.size() >= count; }, timeout);
}

bool PumpMessagesUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  // done is checked before the clock, so a condition that already holds returns true at once, even
  // with a zero time-out. Otherwise each round waits at most 5 ms for new messages and then
  // dispatches every queued one.
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return true;
}

}  // namespace vespera::test

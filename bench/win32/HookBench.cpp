// Recording's two costs under Wine, with KBHook.dll of the program folder:
//  1. from SendInput of a key until the recorder has handed the step to the editor (the
//     report posted by the hook, taken from the queue, converted and judged);
//  2. how long KBHook's hook holds the input chain: the time until a low-level hook of the
//     benchmark's own, further down the chain, sees the key, with KBHook in front of it and
//     without; the difference is KBHook's share. A slow hook makes the whole desktop lag.
// It measures; nothing asserts on time.
#include "recording/CKeyboardDlg.h"
#include "recording/LoadHookLibrary.h"
#include "recording/core/MacroRecorder.h"

#include "TimingHarness.h"
#include "common/MarkupDoc.h"
#include "platform/MessageWindow.h"
#include "platform/win32/WideText.h"
#include "settings/KeyCodes.h"
#include "skin/SkinDocuments.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <cstdio>
#include <thread>
#include <vector>

namespace vespera::bench {
namespace {

INPUT Key(bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = 'A';
  input.ki.wScan = 0x1E;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return input;
}

void PumpWaiting() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

void PrintMedian(const char* name, std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  std::printf("%-46s median %8.2f us   p99 %8.2f us   (%zu runs)\n", name, samples[samples.size() / 2],
              samples[samples.size() * 99 / 100], samples.size());
}

// The editor as the recorder sees it: every step counted, the macro never full.
class CountingEditor : public RecorderHost {
 public:
  bool PointerOnEditorButtons() override { return false; }
  int CurrentDeviceEvents() override { return 0; }
  void RenameCurrentMacro(std::u16string_view) override {}
  void AppendStep(const MacroEvent&, std::uint32_t) override { ++steps; }
  std::atomic<int> steps{0};
};

void SendInputToRecorder(const HookApi& api) {
  MarkupDoc language;
  CountingEditor editor;
  MacroRecorder recorder(editor, language, [] { return GetTickCount(); });
  recorder.SetHookApi(api);
  recorder.SetDelayMode(DelayMode::NoWaits);
  MessageWindow window([&](const WindowMessage& message) {
    if (!IsHookInputMessage(message.message)) return false;
    recorder.OnHookInput({message.wParam, message.lParam});
    return true;
  });
  recorder.Start(window.Handle());
  bool up = false;
  // The editor's thread sleeps in its message loop until the report comes, as here. The
  // time SendInput itself takes (Wine calls the hooks before it returns) is shown apart.
  std::vector<double> sending, whole;
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  const auto microseconds = [&](LONGLONG ticks) { return static_cast<double>(ticks) * 1e6 / frequency.QuadPart; };
  for (int run = 0; run < 2000; ++run) {
    const int before = editor.steps;
    INPUT input = Key(up);
    up = !up;
    LARGE_INTEGER start, sent, stepped;
    QueryPerformanceCounter(&start);
    SendInput(1, &input, sizeof input);
    QueryPerformanceCounter(&sent);
    while (editor.steps == before) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
      PumpWaiting();
    }
    QueryPerformanceCounter(&stepped);
    sending.push_back(microseconds(sent.QuadPart - start.QuadPart));
    whole.push_back(microseconds(stepped.QuadPart - start.QuadPart));
  }
  PrintMedian("SendInput to the step in the recorder", whole);
  PrintMedian("... of which SendInput itself", sending);
  // The recorder's own work for one report: conversion, rules, key name.
  Report("the recorder's own work per report", [&] {
    recorder.OnHookInput(KeyboardReport('A', 0x1E, up ? 0x80 : 0));
    up = !up;
  }, 5000);
  recorder.Stop();
}

// A low-level keyboard hook of the benchmark's own on a thread that only pumps: it notes
// when the key reached it.
std::atomic<LONGLONG> g_reached{0};

LRESULT CALLBACK NoteArrival(int code, WPARAM wParam, LPARAM lParam) {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  g_reached = now.QuadPart;
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

class ChainEnd {
 public:
  ChainEnd() : thread_([this] { Run(); }) {
    while (!ready_) std::this_thread::yield();
  }
  ~ChainEnd() {
    PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
  }

 private:
  void Run() {
    threadId_ = GetCurrentThreadId();
    HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, NoteArrival, GetModuleHandleW(nullptr), 0);
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    ready_ = true;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    UnhookWindowsHookEx(hook);
  }
  std::atomic<bool> ready_{false};
  std::atomic<DWORD> threadId_{0};
  std::thread thread_;
};

// From SendInput until the end of the chain sees the key, in microseconds, per run.
void TimeChain(const char* name) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  std::vector<double> samples;
  bool up = false;
  for (int run = 0; run < 3000; ++run) {
    g_reached = 0;
    INPUT input = Key(up);
    up = !up;
    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    SendInput(1, &input, sizeof input);
    while (g_reached == 0) std::this_thread::yield();
    samples.push_back(static_cast<double>(g_reached - start.QuadPart) * 1e6 / static_cast<double>(frequency.QuadPart));
    PumpWaiting();
  }
  std::sort(samples.begin(), samples.end());
  std::printf("%-46s median %8.2f us   p99 %8.2f us   (%zu runs)\n", name, samples[samples.size() / 2],
              samples[samples.size() * 99 / 100], samples.size());
}

// What KBHook's keyboard procedure does per event besides handing the event on: build the
// report and post it, timed alone (the posted messages taken away between runs).
void HookProcedureWork() {
  MessageWindow window([](const WindowMessage&) { return true; });
  const HWND target = static_cast<HWND>(window.Handle());
  std::atomic<bool> enabled{true};
  KBDLLHOOKSTRUCT event{};
  event.vkCode = 'A';
  event.scanCode = 0x1E;
  int run = 0;
  Report("the hook procedure's own work (report, post)", [&] {
    event.flags = (run++ & 1) ? LLKHF_UP : 0;
    if (!enabled) return;
    const HookReport report = KeyboardReport(event.vkCode, event.scanCode, event.flags);
    PostMessageW(target, WM_HOOK_INPUT, report.wParam, report.lParam);
  }, 5000, false, [] { PumpWaiting(); });
}

void HookHoldsTheChain(const HookApi& api) {
  ChainEnd end;
  TimeChain("SendInput to the chain's end, without KBHook");
  MessageWindow window([](const WindowMessage&) { return true; });
  api.installhook(window.Handle());
  api.enablehook(1);
  TimeChain("SendInput to the chain's end, KBHook in front");
  api.enablehook(0);
  TimeChain("... KBHook in front, reports off");
  StopHooks(api);
}

// The on-screen keyboard as the main window makes it after its first paint: the window,
// its pictures and its 104 keys. Each is destroyed, untimed, before the next.
void KeyboardCreation() {
  std::unique_ptr<CKeyboardDlg> made;
  Report("on-screen keyboard: create with its 104 keys", [&] {
    made = std::make_unique<CKeyboardDlg>();
    made->Create(nullptr);
  }, 5, true, [&] {
    if (made) DestroyWindow(made->Handle());
    made.reset();
  });
  if (made) DestroyWindow(made->Handle());
}

}  // namespace
}  // namespace vespera::bench

int main() {
  using namespace vespera;
  const HookApi api = LoadHookLibraryFrom(win32::FromWide(VESPERA_PROGRAM_FOLDER_W) + u"\\");
  if (!api.Complete()) {
    std::printf("KBHook.dll not found in the program folder\n");
    return 1;
  }
  // The key names come from the program folder's key table, as in the program.
  SetKeyTableFileForTests(win32::FromWide(VESPERA_PROGRAM_FOLDER_W) + u"\\table.xml");
  bench::SendInputToRecorder(api);
  bench::HookProcedureWork();
  LoadSkinDocuments(win32::FromWide(VESPERA_PROGRAM_FOLDER_W) + u"\\");
  bench::KeyboardCreation();
  bench::HookHoldsTheChain(api);
  return 0;
}

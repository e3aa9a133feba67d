#include "HookThread.h"

#include "recording/core/HookMessages.h"

namespace kbhook {

namespace {

constexpr UINT kInstallRequest = WM_APP + 1;
constexpr UINT kRemoveRequest = WM_APP + 2;
constexpr UINT kReadyRequest = WM_APP + 3;
constexpr DWORD kRequestTimeout = 5000;
constexpr UINT kWindowCheckMilliseconds = 1000;

HMODULE OwnModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&OwnModule), &module);
  return module;
}

// A reference of the thread's own: the library stays while the thread runs.
HMODULE ReferenceOwnModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&OwnModule), &module);
  return module;
}

}  // namespace

HookThread& HookThread::Instance() {
  static HookThread thread;
  return thread;
}

HookThread::~HookThread() {
  if (answered_ != nullptr) CloseHandle(answered_);
}

bool HookThread::Install(HookKind kind, HWND window) {
  std::lock_guard lock(mutex_);
  hooks_[static_cast<int>(kind)].window = window;
  if (!StartThread()) return false;
  return Request(kInstallRequest, kind);
}

bool HookThread::Remove(HookKind kind) {
  std::lock_guard lock(mutex_);
  if (threadId_ == 0) return true;
  const bool removed = Request(kRemoveRequest, kind);
  hooks_[static_cast<int>(kind)].window = nullptr;
  return removed;
}

void HookThread::Enable(HookKind kind, bool on) { hooks_[static_cast<int>(kind)].enabled = on; }

bool HookThread::StartThread() {
  if (threadId_ != 0) return true;
  if (answered_ == nullptr) answered_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (answered_ == nullptr) return false;
  HMODULE reference = ReferenceOwnModule();
  HANDLE thread = CreateThread(nullptr, 0, &HookThread::Run, reference, 0, &threadId_);
  if (thread == nullptr) {
    FreeLibrary(reference);
    threadId_ = 0;
    return false;
  }
  CloseHandle(thread);
  // The thread answers once its message queue exists.
  if (WaitForSingleObject(answered_, kRequestTimeout) != WAIT_OBJECT_0) return false;
  return answer_;
}

// Posts the request to the hook thread and waits for its answer.
bool HookThread::Request(UINT request, HookKind kind) {
  if (!PostThreadMessageW(threadId_, request, static_cast<WPARAM>(kind), 0)) return false;
  if (WaitForSingleObject(answered_, kRequestTimeout) != WAIT_OBJECT_0) return false;
  return answer_;
}

DWORD WINAPI HookThread::Run(void* parameter) {
  HookThread& self = Instance();
  MSG message;
  PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);  // makes the queue
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
  const UINT_PTR timer = SetTimer(nullptr, 0, kWindowCheckMilliseconds, nullptr);
  self.answer_ = true;
  SetEvent(self.answered_);
  self.Pump();
  KillTimer(nullptr, timer);
  FreeLibraryAndExitThread(static_cast<HMODULE>(parameter), 0);
}

void HookThread::Pump() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.hwnd == nullptr && message.message == WM_TIMER) {
      EndIfNoWindowLeft();
    } else if (message.hwnd == nullptr) {
      Serve(message);
    } else {
      DispatchMessageW(&message);
    }
  }
}

// Installs or removes one hook on this thread and answers the caller. With no hook left
// the thread ends; the caller still holds the lock, so no request can come meanwhile.
void HookThread::Serve(const MSG& message) {
  if (message.message != kInstallRequest && message.message != kRemoveRequest) return;
  Hook& hook = hooks_[message.wParam];
  const bool keyboard = message.wParam == static_cast<WPARAM>(HookKind::Keyboard);
  if (message.message == kInstallRequest && hook.handle == nullptr) {
    hook.handle = SetWindowsHookExW(keyboard ? WH_KEYBOARD_LL : WH_MOUSE_LL,
                                    keyboard ? KeyboardProcedure : MouseProcedure, OwnModule(), 0);
    answer_ = hook.handle != nullptr;
  } else if (message.message == kRemoveRequest && hook.handle != nullptr) {
    answer_ = UnhookWindowsHookEx(hook.handle) != FALSE;
    hook.handle = nullptr;
  } else {
    answer_ = true;  // already in, or already out
  }
  if (!AnyHookInstalled()) {
    threadId_ = 0;
    PostQuitMessage(0);
  }
  SetEvent(answered_);
}

bool HookThread::AnyHookInstalled() const {
  return hooks_[0].handle != nullptr || hooks_[1].handle != nullptr;
}

// A program that freed the library or lost its windows without removing the hooks: once
// no hook has a window to report to, the hooks go and the thread ends.
void HookThread::EndIfNoWindowLeft() {
  std::unique_lock lock(mutex_, std::try_to_lock);
  if (!lock.owns_lock()) return;
  for (Hook& hook : hooks_) {
    if (hook.handle != nullptr && IsWindow(hook.window.load())) return;
  }
  for (Hook& hook : hooks_) {
    if (hook.handle != nullptr) UnhookWindowsHookEx(hook.handle);
    hook.handle = nullptr;
    hook.window = nullptr;
  }
  threadId_ = 0;
  PostQuitMessage(0);
}

void HookThread::Report(HookKind kind, WPARAM wParam, LPARAM lParam) {
  const Hook& hook = hooks_[static_cast<int>(kind)];
  if (!hook.enabled) return;
  if (HWND window = hook.window.load()) PostMessageW(window, vespera::WM_HOOK_INPUT, wParam, lParam);
}

LRESULT CALLBACK HookThread::KeyboardProcedure(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    const auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    const vespera::HookReport report = vespera::KeyboardReport(event->vkCode, event->scanCode, event->flags);
    Instance().Report(HookKind::Keyboard, report.wParam, report.lParam);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK HookThread::MouseProcedure(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    const auto* event = reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam);
    if (const auto report = vespera::MouseReport(static_cast<std::uint32_t>(wParam), event->mouseData)) {
      Instance().Report(HookKind::Mouse, report->wParam, report->lParam);
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace kbhook

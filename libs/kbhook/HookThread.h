#pragma once
// The thread the hooks live on. It does nothing but pump its messages: the system calls a
// low-level hook on the thread that installed it and skips a hook whose thread is slow to
// take its messages. Requests from the library's callers reach it as thread messages and
// are answered before the call returns. While it runs it holds a reference to the library,
// so a program that frees the library with hooks still installed never pulls the code from
// under it; it ends (and lets the library go) once no hook is left, or once the windows the
// hooks report to are gone.

#include <windows.h>

#include <atomic>
#include <mutex>

namespace kbhook {

enum class HookKind { Keyboard = 0, Mouse = 1 };

class HookThread {
 public:
  static HookThread& Instance();
  ~HookThread();

  bool Install(HookKind kind, HWND window);
  bool Remove(HookKind kind);
  void Enable(HookKind kind, bool on);

 private:
  struct Hook {
    std::atomic<HWND> window{nullptr};
    std::atomic<bool> enabled{true};
    HHOOK handle = nullptr;  // touched on the hook thread only
  };

  bool StartThread();
  bool Request(UINT request, HookKind kind);
  static DWORD WINAPI Run(void* parameter);
  void Pump();
  void Serve(const MSG& message);
  void EndIfNoWindowLeft();
  bool AnyHookInstalled() const;
  static LRESULT CALLBACK KeyboardProcedure(int code, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK MouseProcedure(int code, WPARAM wParam, LPARAM lParam);
  void Report(HookKind kind, WPARAM wParam, LPARAM lParam);

  std::mutex mutex_;  // one caller's request at a time, and the thread's start and end
  DWORD threadId_ = 0;
  HANDLE answered_ = nullptr;  // closed with the library
  std::atomic<bool> answer_{false};
  Hook hooks_[2];
};

}  // namespace kbhook

// The six entry points, by name (KBHook.def). Nothing throws across the library's boundary.
#include "HookThread.h"
#include "KBHook.h"

using kbhook::HookKind;
using kbhook::HookThread;

namespace {

template <typename Call>
BOOL Guarded(Call call) noexcept {
  try {
    return call() ? TRUE : FALSE;
  } catch (...) {
    return FALSE;
  }
}

}  // namespace

extern "C" {

BOOL installhook(HWND window) {
  return Guarded([&] { return HookThread::Instance().Install(HookKind::Keyboard, window); });
}

BOOL removehook(void) {
  return Guarded([] { return HookThread::Instance().Remove(HookKind::Keyboard); });
}

BOOL installmousehook(HWND window) {
  return Guarded([&] { return HookThread::Instance().Install(HookKind::Mouse, window); });
}

BOOL removemousehook(void) {
  return Guarded([] { return HookThread::Instance().Remove(HookKind::Mouse); });
}

void enablehook(BOOL on) { HookThread::Instance().Enable(HookKind::Keyboard, on != FALSE); }

void enablemousehook(BOOL on) { HookThread::Instance().Enable(HookKind::Mouse, on != FALSE); }

}  // extern "C"

#pragma once
// KBHook as its callers see it: the six entry points in a table, each possibly empty (a
// library that is missing or lacks an entry point); a call through an empty entry is
// skipped. The two sequences the programs run: a recording and a key capture.

#include "platform/MessageWindow.h"

namespace vespera {

struct HookApi {
  int (*installhook)(WindowHandle window) = nullptr;
  int (*removehook)() = nullptr;
  int (*installmousehook)(WindowHandle window) = nullptr;
  int (*removemousehook)() = nullptr;
  void (*enablehook)(int on) = nullptr;
  void (*enablemousehook)(int on) = nullptr;

  // True when all six entry points are there.
  bool Complete() const;
};

// Start of a recording: keyboard hook to the window and on, then the mouse hook and on.
void StartRecordingHooks(const HookApi& api, WindowHandle window);
// Start of a key capture: both hooks to the window, then both reports on.
void StartCaptureHooks(const HookApi& api, WindowHandle window);
// End of either: both reports off, then the mouse hook and the keyboard hook removed.
void StopHooks(const HookApi& api);

}  // namespace vespera

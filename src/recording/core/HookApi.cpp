/*
 * Runs the hook start and stop sequences through CallIfPresent. An entry point missing from the
 * table is skipped while the rest still run in order, and the entry points' return values are
 * dropped. Complete tells whether none would be skipped.
 */
#include "recording/core/HookApi.h"

namespace vespera {

namespace {

template <typename Function, typename... Arguments>
void CallIfPresent(Function function, Arguments... arguments) {
  if (function != nullptr) function(arguments...);
}

}  // namespace

bool HookApi::Complete() const {
  return installhook != nullptr && removehook != nullptr && installmousehook != nullptr &&
         removemousehook != nullptr && enablehook != nullptr && enablemousehook != nullptr;
}

void StartRecordingHooks(const HookApi& api, WindowHandle window) {
  CallIfPresent(api.installhook, window);
  // Recording turns the keyboard report on before the mouse hook is installed, unlike the capture
  // sequence.
  CallIfPresent(api.enablehook, 1);
  CallIfPresent(api.installmousehook, window);
  CallIfPresent(api.enablemousehook, 1);
}

void StartCaptureHooks(const HookApi& api, WindowHandle window) {
  CallIfPresent(api.installhook, window);
  CallIfPresent(api.installmousehook, window);
  CallIfPresent(api.enablehook, 1);
  CallIfPresent(api.enablemousehook, 1);
}

void StopHooks(const HookApi& api) {
  // Both reports are turned off before either hook is removed, and the mouse hook goes before the
  // keyboard hook.
  CallIfPresent(api.enablehook, 0);
  CallIfPresent(api.enablemousehook, 0);
  CallIfPresent(api.removemousehook);
  CallIfPresent(api.removehook);
}

}  // namespace vespera

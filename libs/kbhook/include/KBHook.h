#pragma once
// KBHook.dll: low-level keyboard and mouse hooks that report every input event to a window
// by posting kHookInputMessage. The hooks live on a thread of the library's own that does
// nothing but pump its messages, so the system never skips them for a busy thread.
//
// Reports (wParam, lParam):
//   keyboard      virtual key in bits 0-7, scan code in bits 16-23;
//                 the hook flags LLKHF_EXTENDED (bit 0) and LLKHF_UP (bit 7) only
//   mouse button  WM_LBUTTONDOWN ... WM_MBUTTONUP, WM_XBUTTONDOWN/UP;
//                 0, or for the extra buttons 1 (first) or 2 (second)
//   wheel         WM_MOUSEWHEEL; the signed movement, above 0 upward
//
// Nothing is reported while a kind's report switch is off (both are on when the library
// loads). Removing a hook that is not installed does nothing.

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

// Install the hook (again: it then reports to the new window); TRUE when it is in.
BOOL installhook(HWND window);
BOOL removehook(void);
BOOL installmousehook(HWND window);
BOOL removemousehook(void);
// TRUE (any non-zero value) switches the reports on, FALSE off.
void enablehook(BOOL on);
void enablemousehook(BOOL on);

#ifdef __cplusplus
}
#endif

#pragma once
// The configuration program's own messages and timers: what its pages post to the main
// window and the main window's timers. The device messages are in device/DeviceMessages.h,
// the messages between the programs in common/ProgramWindows.h.

#include "settings/SettingsHost.h"

#include <cstdint>

namespace vespera {

// lParam 0: write all five profiles; any other value: the active profile only.
inline constexpr std::uint32_t WM_APPLY_PROFILES = kApplyProfilesMessage;
// wParam 1 while the macro editor records, 0 when it stops.
inline constexpr std::uint32_t WM_RECORDING_STATE = 1285;
// lParam: the profile to select; negative selects the active profile again.
inline constexpr std::uint32_t WM_SELECT_PROFILE = kSelectProfileMessage;
inline constexpr std::uint32_t WM_FACTORY_RESET = 2927;
// wParam: the page to show.
inline constexpr std::uint32_t WM_SHOW_PAGE = 2928;
// Sent by a skinned popup menu whose notice goes to the main window.
inline constexpr std::uint32_t WM_REVERT_PROFILE = 21505;
// Posted by the macro page to itself when the mouse is back and slots wait to be sent.
inline constexpr std::uint32_t WM_RESEND_SLOTS = 2929;

inline constexpr std::uintptr_t kConfigAutoSwitchTimer = 4097;
inline constexpr std::uint32_t kConfigAutoSwitchMilliseconds = 1000;
inline constexpr std::uintptr_t kKeyboardPlaceTimer = 4098;
inline constexpr std::uint32_t kKeyboardPlaceMilliseconds = 100;

// The pages by index; tab k shows page k.
inline constexpr int kPerformancePage = 0;
inline constexpr int kMacroPage = 1;
inline constexpr int kButtonPage = 2;
inline constexpr int kPageCount = 3;

}  // namespace vespera

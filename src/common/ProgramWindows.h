#pragma once
// How the three programs find and address each other: window titles, mutex names and the
// messages that cross between them.

#include <cstdint>
#include <string_view>

namespace vespera {

inline constexpr std::u16string_view kConfigWindowTitle = u"KALDOREX | VESPERA CONTROL 2.2|";
inline constexpr std::u16string_view kServiceWindowTitle = u"KALDOREX_Hid";
inline constexpr std::u16string_view kTrayWindowTitleText = u"KALDOREX_TrayIcon";

inline constexpr std::u16string_view kConfigMutexName = u"KALDOREX_configure";
inline constexpr std::u16string_view kServiceMutexName = u"KALDOREX_Hid_MUTEX";
inline constexpr std::u16string_view kTrayMutexName = u"KALDOREX_Trayicon";

inline constexpr std::u16string_view kConfigProgramFile = u"VesperaControl.exe";
inline constexpr std::u16string_view kServiceProgramFile = u"VesperaControl HID.exe";

// Configuration program to service: lParam 1 when it starts (sent), 0 when it has closed
// (posted).
inline constexpr std::uint32_t WM_CONFIG_ACTIVE = 2929;
// Button page to service, posted: wParam is the profile whose linked application changed.
inline constexpr std::uint32_t WM_LINK_CHANGED = 2931;

}  // namespace vespera

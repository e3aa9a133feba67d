#pragma once
// What KBHook reports and how a report becomes a macro step. KBHook posts one message per
// input event to the window it was given; the receivers take both numbers alike.
//
//   keyboard      wParam: virtual key in bits 0-7, scan code in bits 16-23
//                 lParam: bit 0 extended key, bit 7 released (0, 1, 0x80, 0x81)
//   mouse button  wParam: 0x201/0x202 left, 0x204/0x205 right, 0x207/0x208 middle,
//                 0x20B/0x20C extra button down/up; lParam: extra button 1 or 2, else 0
//   wheel         wParam: 0x20A; lParam: the movement, above 0 upward

#include "settings/MacroModel.h"

#include <cstdint>
#include <optional>

namespace vespera {

inline constexpr std::uint32_t WM_HOOK_INPUT = 0x40A;
inline constexpr std::uint32_t WM_HOOK_INPUT_ALTERNATE = 0x1401;
inline bool IsHookInputMessage(std::uint32_t message) {
  return message == WM_HOOK_INPUT || message == WM_HOOK_INPUT_ALTERNATE;
}

// The mouse messages of the reports (the Windows numbers).
inline constexpr std::uintptr_t kLeftDown = 0x201;
inline constexpr std::uintptr_t kLeftUp = 0x202;
inline constexpr std::uintptr_t kRightDown = 0x204;
inline constexpr std::uintptr_t kRightUp = 0x205;
inline constexpr std::uintptr_t kMiddleDown = 0x207;
inline constexpr std::uintptr_t kMiddleUp = 0x208;
inline constexpr std::uintptr_t kWheelMessage = 0x20A;
inline constexpr std::uintptr_t kExtraDown = 0x20B;
inline constexpr std::uintptr_t kExtraUp = 0x20C;

// The keyboard hook's flags a report keeps.
inline constexpr std::intptr_t kExtendedKeyFlag = 0x01;
inline constexpr std::intptr_t kReleasedKeyFlag = 0x80;

struct HookReport {
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
  bool operator==(const HookReport&) const = default;
};

// The report of a low-level keyboard event (its virtual key, scan code and hook flags).
HookReport KeyboardReport(unsigned virtualKey, unsigned scanCode, unsigned hookFlags);
// The report of a low-level mouse message with its mouse data; none for what is not
// reported (movements, the horizontal wheel).
std::optional<HookReport> MouseReport(std::uint32_t message, std::uint32_t mouseData);

// Which extra button gives which step: the recorder and the key capture dialog take them
// the other way round.
enum class ExtraButtonOrder { Recorder, Capture };

// What a report stands for: 0 a key, 1 a mouse button, 2 the wheel.
enum class InputKind { Keyboard = 0, MouseButton = 1, Wheel = 2 };
InputKind KindOfReport(const HookReport& report);

// The step (flag and event code, no delay) a report converts to. The event code is 0 when
// the report names no key the mouse knows.
MacroEvent ConvertReport(const HookReport& report, ExtraButtonOrder order);

// The key capture dialog's rule: the step of a report of the expected kind, none otherwise.
std::optional<MacroEvent> CaptureReport(const HookReport& report, InputKind expected);

}  // namespace vespera

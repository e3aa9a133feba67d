// The reports KBHook makes of the system's low-level input events; compiled into the
// library as well, so the library and its receivers agree on every bit.
#include "recording/core/HookMessages.h"

namespace vespera {

namespace {

bool IsPlainButton(std::uint32_t message) {
  return message == kLeftDown || message == kLeftUp || message == kRightDown || message == kRightUp ||
         message == kMiddleDown || message == kMiddleUp;
}

}  // namespace

HookReport KeyboardReport(unsigned virtualKey, unsigned scanCode, unsigned hookFlags) {
  return {(virtualKey & 0xFFu) | ((scanCode & 0xFFu) << 16),
          static_cast<std::intptr_t>(hookFlags) & (kExtendedKeyFlag | kReleasedKeyFlag)};
}

std::optional<HookReport> MouseReport(std::uint32_t message, std::uint32_t mouseData) {
  if (message == kWheelMessage) return HookReport{message, static_cast<std::int16_t>(mouseData >> 16)};
  if (message == kExtraDown || message == kExtraUp) return HookReport{message, static_cast<std::intptr_t>(mouseData >> 16)};
  if (IsPlainButton(message)) return HookReport{message, 0};
  return std::nullopt;
}

}  // namespace vespera

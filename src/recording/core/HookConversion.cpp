/*
 * Classifies hook reports and converts them into macro steps. KindOfReport sorts a report by its
 * wParam into wheel, mouse button or keyboard, and ConvertReport builds the step. CaptureReport
 * accepts only reports of the expected kind and always uses the capture order for the extra
 * buttons.
 */
#include "recording/core/HookMessages.h"

#include "settings/KeyCodeTable.h"
#include "settings/KeyCodes.h"

namespace vespera {

namespace {

// Keys of Japanese and other keyboards whose scan code stands for a virtual key of its own.
std::uint32_t KeyCodeOfScanCode(unsigned scanCode, unsigned virtualKey) {
  // The listed scan codes map to a fixed virtual key instead of the one reported.
  switch (scanCode) {
    case 0x70: return VkToUsage(0x88);
    case 0x73: return VkToUsage(0x99);
    case 0x79: return VkToUsage(0x97);
    case 0x7B: return VkToUsage(0x98);
    case 0x7D:
      // This case takes the device code of the key table's row for virtual key 0x3C, or 0 when no
      // row has it.
      for (const KeyCodeRow& row : kKeyCodeTable) {
        if (row.virtualKey == 0x3C) return row.deviceCode;
      }
      return 0;
    default: return VkToUsage(virtualKey);
  }
}

bool IsButtonMessage(std::uintptr_t wParam) {
  switch (wParam) {
    case kLeftDown: case kLeftUp: case kRightDown: case kRightUp:
    case kMiddleDown: case kMiddleUp: case kExtraDown: case kExtraUp: return true;
    default: return false;
  }
}

std::uint8_t ExtraButtonCode(std::intptr_t lParam, ExtraButtonOrder order) {
  // The two orders give opposite side buttons: lParam 1 is side button 5 for the recorder and 4
  // for a capture, and any other lParam the reverse.
  const bool first = lParam == 1;
  if (order == ExtraButtonOrder::Recorder) return first ? kSideButton5Event : kSideButton4Event;
  return first ? kSideButton4Event : kSideButton5Event;
}

}  // namespace

InputKind KindOfReport(const HookReport& report) {
  if (report.wParam == kWheelMessage) return InputKind::Wheel;
  return IsButtonMessage(report.wParam) ? InputKind::MouseButton : InputKind::Keyboard;
}

MacroEvent ConvertReport(const HookReport& report, ExtraButtonOrder order) {
  MacroEvent step;
  const std::intptr_t l = report.lParam;
  // Key fields are read when lParam is 0 or carries an extended or released flag bit; e.g. wParam
  // 0x001C000D gives scan code 0x1C and virtual key 0x0D, converted by VkToUsage.
  if (l == 0 || (l & (kExtendedKeyFlag | kReleasedKeyFlag)) != 0) {
    step.code = static_cast<std::uint8_t>(KeyCodeOfScanCode((report.wParam >> 16) & 0xFF, report.wParam & 0xFF));
    // Only an lParam of exactly 0x80 or 0x81 gives flag 1.
    step.flag = (l == 0x80 || l == 0x81) ? 1 : 0;
  }
  // Mouse messages then overwrite code and flag, so a button report never keeps a key code; flag 1
  // means an up message, or a positive wheel lParam.
  switch (report.wParam) {
    case kLeftDown: case kLeftUp: step.code = kLeftButtonEvent; step.flag = report.wParam == kLeftUp; break;
    case kRightDown: case kRightUp: step.code = kRightButtonEvent; step.flag = report.wParam == kRightUp; break;
    case kMiddleDown: case kMiddleUp: step.code = kMiddleButtonEvent; step.flag = report.wParam == kMiddleUp; break;
    case kWheelMessage: step.code = kWheelEvent; step.flag = l > 0 ? 1 : 0; break;
    case kExtraDown: case kExtraUp: step.code = ExtraButtonCode(l, order); step.flag = report.wParam == kExtraUp; break;
    default: break;
  }
  return step;
}

std::optional<MacroEvent> CaptureReport(const HookReport& report, InputKind expected) {
  if (KindOfReport(report) != expected) return std::nullopt;
  return ConvertReport(report, ExtraButtonOrder::Capture);
}

}  // namespace vespera

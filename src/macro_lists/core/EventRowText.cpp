/*
 * Builds the row texts that the event list stores and later parses back: the step name from the
 * language document or the key table, then the delay and the step kind as numbers. EventRowText
 * fits the name into a list item's text so that the trailing delay and kind, which ParseStepRow
 * reads from the end, survive. It also gives the icon number that tells press from release, and
 * the loop row text.
 */
#include "macro_lists/core/EventRowText.h"

#include "common/FormatText.h"
#include "settings/KeyCodes.h"
#include "skin/MenuItems.h"

namespace vespera {

namespace {

std::u16string_view MouseNameKey(const MacroEvent& event) {
  switch (event.code) {
    case kLeftButtonEvent: return u"Left_Button";
    case kRightButtonEvent: return u"Right_Button";
    case kMiddleButtonEvent: return u"Middle_Button";
    case kSideButton4Event: return u"MOUSE_WINDOWS_4";
    case kSideButton5Event: return u"MOUSE_WINDOWS_5";
    // Flag 1 is the wheel turning up.
    case kWheelEvent: return event.flag == 1 ? u"Mouse_Wheel_UP" : u"Mouse_Wheel_DOWN";
    default: return {};
  }
}

}  // namespace

StepKind StepKindOf(const MacroEvent& event) {
  if (event.code == kWheelEvent) return StepKind::Wheel;
  // A movement or a named mouse button counts as a mouse step; any other code is a key.
  if (event.code == kMovementEvent || !MouseNameKey(event).empty()) return StepKind::Mouse;
  return StepKind::Key;
}

std::u16string StepName(MarkupDoc& language, const MacroEvent& event) {
  if (event.code == kMovementEvent) {
    // A movement's name holds both labels with their moves, each number left-aligned in 6
    // characters.
    return FormatText(u"%s %-6d   %s %-6d", language.LookupText(kStepSection, u"MOUSE_POS_X"), event.MoveX(),
                      language.LookupText(kStepSection, u"MOUSE_POS_Y"), event.MoveY());
  }
  if (const std::u16string_view key = MouseNameKey(event); !key.empty()) {
    return language.LookupText(kStepSection, key);
  }
  // Any other code is read as a usage and named through its virtual key.
  return KeyEventName(UsageToVk(event.code));
}

std::int64_t ShownDelay(const MacroEvent& event) {
  if (event.code == kMovementEvent) return 0;
  // The delay is read as a signed 32-bit value, so a stored value at or above 0x80000000 shows 0,
  // like any delay below 1.
  const auto delay = static_cast<std::int32_t>(event.delay);
  return delay > 0 ? delay : 0;
}

std::u16string StepText(MarkupDoc& language, const MacroEvent& event) {
  return FormatText(u"%-14s\t%-6d\t%d", StepName(language, event), ShownDelay(event),
                    static_cast<int>(StepKindOf(event)));
}

// A name from the key table or a language file may be long: it is cut so that the delay
// and the kind after it stay in the item's text.
std::u16string EventRowText(MarkupDoc& language, const MacroEvent& event, int rowNumber) {
  // The name is padded to 14 before fitting, so a short name may lose only its padding.
  const std::u16string name = FormatText(u"%-14s", StepName(language, event));
  return FitRowText(FormatText(u"%d\t", rowNumber), name,
                    FormatText(u"\t%-6d\t%d", ShownDelay(event), static_cast<int>(StepKindOf(event))));
}

std::u16string FitRowText(std::u16string_view prefix, std::u16string_view name, std::u16string_view suffix) {
  const std::size_t fixed = prefix.size() + suffix.size();
  // room is what the name may take; when the prefix and suffix already fill kMenuTextUnits, the
  // name is dropped. Example: "3\t" (2) and "\t20    \t0" (9) leave kMenuTextUnits - 11.
  std::size_t room = fixed < kMenuTextUnits ? kMenuTextUnits - fixed : 0;
  if (room < name.size()) {
    // If the last unit kept is a high surrogate, it goes too, so the pair is not split.
    if (room > 0 && name[room - 1] >= 0xD800 && name[room - 1] <= 0xDBFF) --room;
    name = name.substr(0, room);
  }
  return std::u16string(prefix) + std::u16string(name) + std::u16string(suffix);
}

// Flag 1 marks a release.
int EventIconNumber(const MacroEvent& event) { return event.flag == 1 ? kReleaseIconNumber : kPressIconNumber; }

// Loop type 2 gives "--LOOP--2".
std::u16string LoopRowText(int loopType) { return FormatText(u"%s%d", kLoopRowPrefix, loopType); }

}  // namespace vespera

#pragma once
// The texts of the event list's rows, as the macro editor builds them from its record:
// "%d\t%s" with the row number and the step text "%-14s\t%-6d\t%d" (step name, delay,
// step kind), the icon number that carries a step's flag, and the loop row "--LOOP--"
// followed by the loop type. Names of mouse steps and the movement's labels are texts of
// language section "VK"; key names come from the key table.

#include "common/MarkupDoc.h"
#include "settings/MacroModel.h"

#include <string>

namespace vespera {

// What a row draws for a step: its image and the words of its description.
enum class StepKind { Key = 0, Mouse = 1, Wheel = 2 };

inline constexpr int kPressIconNumber = 130;
inline constexpr int kReleaseIconNumber = 131;
inline constexpr std::u16string_view kLoopRowPrefix = u"--LOOP--";
inline constexpr std::u16string_view kStepSection = u"VK";

StepKind StepKindOf(const MacroEvent& event);
// The key name, the mouse step's name or the movement "X 10   Y -4".
std::u16string StepName(MarkupDoc& language, const MacroEvent& event);
// The delay the step text shows: a movement's field holds no delay, and nothing below 1
// is shown.
std::int64_t ShownDelay(const MacroEvent& event);
std::u16string StepText(MarkupDoc& language, const MacroEvent& event);
std::u16string EventRowText(MarkupDoc& language, const MacroEvent& event, int rowNumber);
// 130 for a press (wheel: down), 131 for a release (wheel: up).
int EventIconNumber(const MacroEvent& event);
std::u16string LoopRowText(int loopType);

// Builds prefix + name + suffix within a list item's text (kMenuTextUnits), cutting the
// name rather than the numbers around it, and never between the halves of a surrogate pair.
std::u16string FitRowText(std::u16string_view prefix, std::u16string_view name, std::u16string_view suffix);

}  // namespace vespera

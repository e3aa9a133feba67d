#pragma once
// What an event list row draws, read back from its row text (EventRowText.h) and its icon
// number: the loop row, or a step with its number, name, delay and kind; and the texts of
// its columns, from language section "VK": the delay with its unit, and the description
// ("Key down [A]", the wheel's text used as a format with +1 or -1). A text in neither
// form is a plain row, drawn as it stands.

#include "common/MarkupDoc.h"
#include "macro_lists/core/EventRowText.h"

#include <optional>
#include <string>
#include <string_view>

namespace vespera {

// The pictures of section MACRO a row draws.
enum class RowImage { None, Press, Release, Time, MousePress, MouseRelease, Wheel, LoopOne, LoopLoop, LoopFire };

struct EventRowView {
  enum class Form { Plain, Loop, Step } form = Form::Plain;
  int loopType = 0;
  std::optional<int> number;
  std::u16string name;  // without the step text's padding; a plain row's whole text
  std::int64_t delay = 0;
  StepKind kind = StepKind::Key;
  bool release = false;  // icon number 131
};

EventRowView ParseEventRow(std::u16string_view text, int iconNumber);

RowImage ImageOf(const EventRowView& row);

// The delay column: the number and its unit; Text() is the column as one text, the number
// padded to 6 characters.
struct DelayColumn {
  std::u16string number;
  std::u16string unit;
  std::u16string Text() const;
};
std::optional<DelayColumn> DelayColumnOf(MarkupDoc& language, const EventRowView& row);

// The words of a step, a wait or the loop row (texts of SCRIPT_SETTING for the loop).
std::u16string DescriptionOf(MarkupDoc& language, const EventRowView& row);

// What a screen reader says of the row: "3. Key down [A], 20 ms".
std::u16string SpokenEventRow(MarkupDoc& language, const EventRowView& row);

inline constexpr std::u16string_view kListSection = u"SCRIPT_SETTING";

}  // namespace vespera

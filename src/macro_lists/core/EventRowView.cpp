/*
 * Reads an event row text back into an EventRowView: first as the loop row, then as a step row,
 * and otherwise as a plain row that holds the whole text; the icon number decides release. ImageOf
 * picks the picture from form, delay and kind. DelayColumnOf and DescriptionOf build the drawn
 * columns from that choice, and SpokenEventRow joins them into words. Parsing follows the layout
 * EventRowText writes: tab separators and blank-padded fields.
 */
#include "macro_lists/core/EventRowView.h"

#include "common/FormatText.h"

#include <vector>

namespace vespera {

namespace {

// A whole decimal number, with an optional minus sign; nullopt for anything else.
std::optional<std::int64_t> WholeNumber(std::u16string_view text) {
  while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  // Trailing blanks left by %-6d padding are removed before the sign is checked.
  const bool negative = !text.empty() && text.front() == u'-';
  if (negative) text.remove_prefix(1);
  // At most 12 digits keeps the value far inside int64; an empty text or "-" alone is no number.
  if (text.empty() || text.size() > 12) return std::nullopt;
  std::int64_t value = 0;
  for (const char16_t c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c - u'0');
  }
  // "-0" gives 0.
  return negative ? -value : value;
}

std::u16string_view WithoutTrailingBlanks(std::u16string_view text) {
  while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  return text;
}

std::optional<EventRowView> ParseLoopRow(std::u16string_view text) {
  // The type follows the prefix directly: "--LOOP--1" gives loop type 1, while "--LOOP--x" is no
  // loop row and goes on to the step parse.
  if (!text.starts_with(kLoopRowPrefix)) return std::nullopt;
  const auto type = WholeNumber(text.substr(kLoopRowPrefix.size()));
  if (!type) return std::nullopt;
  EventRowView row;
  row.form = EventRowView::Form::Loop;
  row.loopType = static_cast<int>(*type);
  return row;
}

// "number \t name \t delay \t kind": the name may hold tabs of its own, so the number is
// taken from the front and the delay and kind from the back.
std::optional<EventRowView> ParseStepRow(std::u16string_view text) {
  // A step row needs at least three tabs: in "3\tA     \t20    \t0" the first tab ends the number,
  // beforeLast starts the delay and last starts the kind.
  const std::size_t first = text.find(u'\t');
  const std::size_t last = text.rfind(u'\t');
  if (first == std::u16string_view::npos || last == first) return std::nullopt;
  // Here last is greater than first, so last - 1 is a valid start for the search.
  const std::size_t beforeLast = text.rfind(u'\t', last - 1);
  // With only two tabs, beforeLast lands on first and the text is no step row.
  if (beforeLast == first) return std::nullopt;
  const auto number = WholeNumber(text.substr(0, first));
  const auto delay = WholeNumber(text.substr(beforeLast + 1, last - beforeLast - 1));
  const auto kind = WholeNumber(text.substr(last + 1));
  // A kind outside 0..2, or any field that is not a number, makes the text a plain row.
  if (!number || !delay || !kind || *kind < 0 || *kind > 2) return std::nullopt;
  EventRowView row;
  row.form = EventRowView::Form::Step;
  row.number = static_cast<int>(*number);
  // Padding is removed from the name, but tabs inside the name stay.
  row.name = WithoutTrailingBlanks(text.substr(first + 1, beforeLast - first - 1));
  row.delay = *delay;
  row.kind = static_cast<StepKind>(*kind);
  return row;
}

std::u16string VkText(MarkupDoc& language, std::u16string_view key) { return language.LookupText(kStepSection, key); }

// A movement's name starts with the horizontal label; a movement reads as one ("Move [X 10
// Y -4]") when the language has a word for it, rather than as a button going down.
std::u16string MousePrefix(MarkupDoc& language, const EventRowView& row) {
  const std::u16string label = VkText(language, u"MOUSE_POS_X");
  const std::u16string move = VkText(language, u"MOUSE_MOVE");
  // The label followed by a blank must start the name, as StepName writes it; if either text is
  // empty, a movement reads as a press or release.
  if (!label.empty() && !move.empty() && row.name.starts_with(label + u" ")) return move;
  return VkText(language, row.release ? u"MOUSE_RELEASE" : u"MOUSE_PRESS");
}

}  // namespace

EventRowView ParseEventRow(std::u16string_view text, int iconNumber) {
  std::optional<EventRowView> row = ParseLoopRow(text);
  if (!row) row = ParseStepRow(text);
  // A text in neither form keeps Form::Plain, has its whole text as its name, and has no number.
  if (!row) {
    row.emplace();
    row->name = text;
  }
  // Release is set for every form, loop and plain rows included.
  row->release = iconNumber == kReleaseIconNumber;
  return *row;
}

RowImage ImageOf(const EventRowView& row) {
  switch (row.form) {
    case EventRowView::Form::Plain: return RowImage::None;
    case EventRowView::Form::Loop:
      // Loop types 0, 1 and 2 pick LoopOne, LoopLoop and LoopFire; any other type draws no image.
      switch (row.loopType) {
        case 0: return RowImage::LoopOne;
        case 1: return RowImage::LoopLoop;
        case 2: return RowImage::LoopFire;
        default: return RowImage::None;
      }
    case EventRowView::Form::Step: break;
  }
  // Any step with a positive delay is a wait and shows the time image, whatever its kind; a key
  // step with delay 0 shows press or release.
  if (row.delay > 0) return RowImage::Time;
  switch (row.kind) {
    case StepKind::Key: return row.release ? RowImage::Release : RowImage::Press;
    case StepKind::Mouse: return row.release ? RowImage::MouseRelease : RowImage::MousePress;
    case StepKind::Wheel: return RowImage::Wheel;
  }
  return RowImage::None;
}

std::u16string DelayColumn::Text() const {
  // A row with no unit shows its number alone; with a unit, delay 20 reads "20" padded to 6
  // characters and then the unit.
  if (unit.empty()) return number;
  return FormatText(u"%-6s", number) + unit;
}

std::optional<DelayColumn> DelayColumnOf(MarkupDoc& language, const EventRowView& row) {
  if (row.form != EventRowView::Form::Step) return std::nullopt;
  switch (row.kind) {
    // Mouse steps show a dash placeholder instead of a number.
    case StepKind::Mouse: return DelayColumn{u"- - ", u""};
    case StepKind::Wheel: return DelayColumn{FormatText(u"%d", row.delay), u""};
    case StepKind::Key: break;
  }
  // Only key steps take the unit, from VK text "MS".
  return DelayColumn{FormatText(u"%d", row.delay), VkText(language, u"MS")};
}

std::u16string DescriptionOf(MarkupDoc& language, const EventRowView& row) {
  switch (ImageOf(row)) {
    // A loop or step row with no image has no words; only a plain row shows its text.
    case RowImage::None: return row.form == EventRowView::Form::Plain ? row.name : u"";
    case RowImage::LoopOne: return language.LookupText(kListSection, u"STR_RUN_ONCE");
    case RowImage::LoopLoop: return language.LookupText(kListSection, u"STR_TOGGLE_LOOP");
    case RowImage::LoopFire: return language.LookupText(kListSection, u"STR_HOLD_LOOP");
    case RowImage::Time: return VkText(language, u"DELAY");
    case RowImage::Press: return VkText(language, u"KEY_PRESS") + u"[" + row.name + u"]";
    case RowImage::Release: return VkText(language, u"KEY_RELEASE") + u"[" + row.name + u"]";
    case RowImage::MousePress:
    case RowImage::MouseRelease: return MousePrefix(language, row) + u"[" + row.name + u"]";
    case RowImage::Wheel: {
      // The language file's text is the format: FormatText writes a directive it cannot
      // fill as it stands and caps widths, so no text can make it fail.
      const bool up = row.name == VkText(language, u"Mouse_Wheel_UP");
      return FormatText(VkText(language, u"MOUSE_WHEEL"), up ? 1 : -1);
    }
  }
  return {};
}

std::u16string SpokenEventRow(MarkupDoc& language, const EventRowView& row) {
  // Only step rows carry a number, which is spoken as "3. ".
  std::u16string spoken = row.number ? FormatText(u"%d. ", *row.number) : u"";
  const std::u16string description = DescriptionOf(language, row);
  spoken += description.empty() ? row.name : description;
  // Mouse rows leave out the delay, because their column is only a dash placeholder; a wait of 20
  // adds ", 20" and then the unit, if there is one.
  if (const auto delay = DelayColumnOf(language, row); delay && row.kind != StepKind::Mouse) {
    spoken += u", " + delay->number;
    if (!delay->unit.empty()) spoken += u" " + delay->unit;
  }
  return spoken;
}

}  // namespace vespera

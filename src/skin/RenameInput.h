#pragma once
// The rules of the in-place editor's numeric input: which typed characters the filter lets
// through, and the text a commit keeps once the number is held to its limits.

#include <string>
#include <string_view>

namespace vespera {

struct NumberLimits {
  int minimum = 0;
  int maximum = 0x7FFFFFFF;
};

// What the edit box holds when a character is typed: its text and the selection
// [start, end) in characters.
struct TypingPlace {
  std::u16string_view text;
  int selectionStart = 0;
  int selectionEnd = 0;
};

// Digits, backspace and character 16 always pass; one "." while the text holds none; "-"
// only at the start, when the text is empty or wholly selected from its first character.
bool NumericFilterAccepts(char16_t character, const TypingPlace& place);

// The text a numeric editor keeps: the typed text while its number lies within the limits,
// otherwise the limit it passed, as decimal digits. The number is read as the platform's
// decimal reading does (leading blanks, a sign, then digits up to the first other
// character; none reads as 0), saturating rather than wrapping when it is too long.
std::u16string CommittedNumberText(std::u16string_view typed, const NumberLimits& limits);

}  // namespace vespera

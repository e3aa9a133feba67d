/*
 * Decides whether a typed character passes from the edit box's text and selection. On commit, the
 * typed text is parsed with ReadDecimal and replaced by the limit it passed.
 */
#include "skin/RenameInput.h"

#include <cstdint>
#include <limits>
#include <string>

namespace vespera {

namespace {

constexpr char16_t kBackspace = 8;
constexpr char16_t kDataLinkEscape = 16;

bool IsDigit(char16_t character) { return character >= u'0' && character <= u'9'; }

bool WhollySelectedFromStart(const TypingPlace& place) {
  // A selection ending at or past the text's end counts as whole.
  return place.selectionStart == 0 && place.selectionEnd >= static_cast<int>(place.text.size());
}

std::int64_t ReadDecimal(std::u16string_view text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == u' ' || (text[at] >= u'\t' && text[at] <= u'\r'))) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) negative = text[at++] == u'-';
  // Digits stop accumulating once the number reaches 2^40, so the next multiply stays far below
  // the int64 limit.
  constexpr std::int64_t kCeiling = std::int64_t{1} << 40;  // far beyond any int, never overflowing
  std::int64_t number = 0;
  for (; at < text.size() && IsDigit(text[at]); ++at) {
    if (number < kCeiling) number = number * 10 + (text[at] - u'0');
  }
  // Text with no digits reads as 0.
  return negative ? -number : number;
}

std::u16string DecimalText(int number) {
  const std::string digits = std::to_string(number);
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace

bool NumericFilterAccepts(char16_t character, const TypingPlace& place) {
  if (IsDigit(character) || character == kBackspace || character == kDataLinkEscape) return true;
  // A "." anywhere blocks another one, even inside the selection about to be replaced.
  if (character == u'.') return place.text.find(u'.') == std::u16string_view::npos;
  if (character == u'-') return place.text.empty() || WhollySelectedFromStart(place);
  return false;
}

std::u16string CommittedNumberText(std::u16string_view typed, const NumberLimits& limits) {
  const std::int64_t number = ReadDecimal(typed);
  // With limits 0 to 100, "250" becomes "100" and "-5" becomes "0", while "42abc" is kept as typed
  // because it reads as 42.
  if (number > limits.maximum) return DecimalText(limits.maximum);
  if (number < limits.minimum) return DecimalText(limits.minimum);
  return std::u16string(typed);
}

}  // namespace vespera

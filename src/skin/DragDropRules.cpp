/*
 * Turns a drag ID into decimal UTF-16 text and parses such text back strictly, then checks the
 * parsed ID against a drop range. Text that parses to nothing is never accepted. The picture cap
 * sets both sides to the limit when either is too large.
 */
#include "skin/DragDropRules.h"

#include <limits>
#include <string>

namespace vespera {

std::u16string DragIdText(int dragId) {
  const std::string digits = std::to_string(dragId);
  return std::u16string(digits.begin(), digits.end());
}

std::optional<int> ParseDragId(std::u16string_view text) {
  // Only the part before the first zero unit counts, so "42\0junk" parses as 42.
  if (const std::size_t end = text.find(u'\0'); end != std::u16string_view::npos) text = text.substr(0, end);
  const bool negative = !text.empty() && text.front() == u'-';
  if (negative) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  long long value = 0;
  for (char16_t unit : text) {
    if (unit < u'0' || unit > u'9') return std::nullopt;
    value = value * 10 + (unit - u'0');
    // Stopping once past INT_MAX + 1 keeps the long long from overflowing on long digit runs, yet
    // lets "-2147483648" through, whose magnitude is one above INT_MAX.
    if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1) return std::nullopt;
  }
  if (negative) value = -value;
  // The positive form of that extra value is refused here: "2147483648" reaches 2147483648 and
  // gives none.
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(value);
}

bool AcceptsDroppedText(const DropRange& range, std::u16string_view text) {
  const std::optional<int> dragId = ParseDragId(text);
  return dragId && range.Accepts(*dragId);
}

PictureExtent DragImageExtent(PictureExtent picture) {
  // Both sides take the limit, not a scaled size: 100 x 20 becomes 60 x 60.
  if (picture.width > kLargestDragImage || picture.height > kLargestDragImage) {
    return {kLargestDragImage, kLargestDragImage};
  }
  return picture;
}

}  // namespace vespera

#pragma once
// What a drag carries and what a drop target takes, apart from the windows: the drag ID as
// decimal text, the text read back strictly, the range of IDs a target accepts, and the
// size of the picture under the pointer. Plain C++, tested in both builds.

#include <optional>
#include <string>
#include <string_view>

namespace vespera {

inline constexpr int kLargestDragImage = 60;

// The drag ID as the drag offers it: "%d".
std::u16string DragIdText(int dragId);

// The number a dropped text stands for: an optional minus sign and decimal digits, up to
// the first zero unit, nothing else; a text of another program ("12 apples", "", a number
// beyond int) stands for none.
std::optional<int> ParseDragId(std::u16string_view text);

// The drag IDs a drop target accepts, both bounds included.
struct DropRange {
  int minimum = 0;
  int maximum = 0;
  bool Accepts(int dragId) const { return dragId >= minimum && dragId <= maximum; }
};

// Whether a dropped text is a drag ID the range accepts.
bool AcceptsDroppedText(const DropRange& range, std::u16string_view text);

struct PictureExtent {
  int width = 0;
  int height = 0;
  bool operator==(const PictureExtent&) const = default;
};

// A picture larger than 60 x 60 either way is shrunk to 60 x 60; a smaller one keeps its size.
PictureExtent DragImageExtent(PictureExtent picture);

}  // namespace vespera

/*
 * Converts between slider values and thumb pixels, using the span and per-value step fixed at
 * construction.
 */
#include "skin/SliderTrack.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vespera {

namespace {

constexpr float kRounding = 0.5F;

}  // namespace

SliderTrack::SliderTrack(int width, int thumbWidth, int minimum, int maximum)
    : thumbWidth_(std::max(0, thumbWidth)),
      minimum_(std::min(minimum, maximum)),
      maximum_(std::max(minimum, maximum)),
      span_(std::max(0, width - thumbWidth_)) {
  // A 64-bit difference keeps ranges such as INT_MIN to INT_MAX from overflowing.
  const std::int64_t range = static_cast<std::int64_t>(maximum_) - minimum_;
  // For width 200, thumb 20 and range 0 to 90: span is 180 and step is 2.0.
  step_ = range > 0 ? static_cast<float>(span_) / static_cast<float>(range) : 0.0F;
}

int SliderTrack::ThumbLeft(int value) const {
  const std::int64_t steps = static_cast<std::int64_t>(value) - minimum_;
  const float left = step_ * static_cast<float>(steps);
  // Values below the minimum clamp to the left end.
  if (!(left > 0.0F)) return 0;
  if (left >= static_cast<float>(span_)) return span_;
  return static_cast<int>(left);
}

int SliderTrack::ValueAt(int x) const {
  // For thumb 20 and x 100: travelled is 90, and 90 / 2.0 + 0.5, truncated, is 45, so the value is
  // minimum + 45.
  const int travelled = x - thumbWidth_ / 2;
  if (travelled > span_) return maximum_;
  // travelled below half a thumb means x lies within the first thumb width.
  if (travelled < thumbWidth_ / 2 || step_ <= 0.0F) return minimum_;
  const float steps = std::trunc(static_cast<float>(travelled) / step_ + kRounding);
  const std::int64_t value = minimum_ + static_cast<std::int64_t>(steps);
  return static_cast<int>(std::min<std::int64_t>(value, maximum_));
}

int SliderTrack::Moved(int value, int delta) const {
  const std::int64_t moved = static_cast<std::int64_t>(value) + delta;
  // Clamping in 64 bits keeps value + delta from overflowing.
  return static_cast<int>(std::clamp<std::int64_t>(moved, minimum_, maximum_));
}

}  // namespace vespera

#pragma once
// Where a horizontal slider's thumb sits for a value and which value a pointer position
// stands for. The thumb travels span = width - thumb width pixels; one step of the value
// moves it span / (maximum - minimum) pixels, kept in single precision.

#include <cstdint>

namespace vespera {

class SliderTrack {
 public:
  // A reversed range is taken in order; a range of one value keeps the thumb at the left
  // end and every position stands for that value.
  SliderTrack(int width, int thumbWidth, int minimum, int maximum);

  int Minimum() const { return minimum_; }
  int Maximum() const { return maximum_; }
  int Span() const { return span_; }
  float Step() const { return step_; }

  // The thumb's left edge, within the travel however far outside the range the value is.
  int ThumbLeft(int value) const;
  // Where the filled track ends: the thumb's centre.
  int FillEnd(int value) const { return ThumbLeft(value) + thumbWidth_ / 2; }
  // The value a pointer at x (in the slider's own coordinates) stands for: the minimum
  // within the first thumb width, the maximum beyond the end of the travel.
  int ValueAt(int x) const;
  // The value moved by delta, kept inside the range.
  int Moved(int value, int delta) const;

 private:
  int thumbWidth_;
  int minimum_;
  int maximum_;
  int span_;
  float step_;  // 0 for a range of one value
};

}  // namespace vespera

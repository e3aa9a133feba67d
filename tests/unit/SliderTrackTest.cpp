// The slider's arithmetic: where the thumb and the filled track end for a value, which value
// a pointer position stands for, and ranges that leave no room to step.
#include "skin/SliderTrack.h"

#include <gtest/gtest.h>

#include <climits>

namespace vespera {
namespace {

TEST(SliderTrackTest, TheThumbAndTheFillFollowTheValue) {
  const struct {
    int width, thumb, minimum, maximum, value;
    int thumbLeft, fillEnd;
  } cases[] = {
      {240, 20, 0, 119, 60, 110, 120},   // step 220 / 119 = 1.8487...: 110.92 truncated
      {240, 20, 0, 119, 0, 0, 10},       // the left end
      {240, 20, 0, 119, 119, 220, 230},  // the right end: the whole travel
      {240, 20, 10, 50, 30, 110, 120},   // the step counts from the minimum
      {240, 20, 0, 119, -40, 0, 10},     // values outside the range stay on the track
      {240, 20, 0, 119, 500, 220, 230},
      {240, 20, 0, 119, INT_MAX, 220, 230},
      {240, 20, INT_MIN, INT_MAX, INT_MIN, 0, 10},  // the widest range never overflows
      {240, 0, 0, 10, 5, 120, 120},      // a thumb that did not load: 0 pixels wide
      {10, 20, 0, 10, 5, 0, 10},         // narrower than the thumb: nowhere to travel
  };
  for (const auto& c : cases) {
    const SliderTrack track(c.width, c.thumb, c.minimum, c.maximum);
    EXPECT_EQ(track.ThumbLeft(c.value), c.thumbLeft) << c.width << "/" << c.thumb << " value " << c.value;
    EXPECT_EQ(track.FillEnd(c.value), c.fillEnd) << c.width << "/" << c.thumb << " value " << c.value;
  }
}

TEST(SliderTrackTest, APointerPositionStandsForTheNearestStep) {
  const SliderTrack track(240, 20, 0, 119);
  const struct {
    int x, value;
  } cases[] = {
      {0, 0},      // the left half thumb and before: the minimum
      {19, 0},
      {-30, 0},
      {20, 5},     // 10 / 1.8487 = 5.41, rounded down
      {21, 6},     // 11 / 1.8487 = 5.95, rounded up
      {119, 59},   // just before the centre of the thumb at value 60
      {121, 60},
      {230, 119},  // the end of the travel
      {231, 119},  // beyond it: the maximum
      {1000, 119},
  };
  for (const auto& c : cases) EXPECT_EQ(track.ValueAt(c.x), c.value) << "x " << c.x;
}

TEST(SliderTrackTest, RangesWithoutRoomToStepNeverDivideByZero) {
  const struct {
    int minimum, maximum;
    int takenMinimum, takenMaximum;
  } cases[] = {
      {5, 5, 5, 5},    // one value: the thumb stays left, every position is that value
      {10, 0, 0, 10},  // reversed: taken in order
  };
  for (const auto& c : cases) {
    const SliderTrack track(240, 20, c.minimum, c.maximum);
    EXPECT_EQ(track.Minimum(), c.takenMinimum);
    EXPECT_EQ(track.Maximum(), c.takenMaximum);
    for (const int x : {0, 15, 120, 229, 400}) {
      const int value = track.ValueAt(x);
      EXPECT_GE(value, c.takenMinimum) << "x " << x;
      EXPECT_LE(value, c.takenMaximum) << "x " << x;
    }
    EXPECT_EQ(track.ThumbLeft(c.takenMinimum), 0);
  }
  EXPECT_EQ(SliderTrack(240, 20, 5, 5).ValueAt(120), 5);
  EXPECT_EQ(SliderTrack(240, 20, 10, 0).ValueAt(231), 10);
  // A slider exactly as wide as its thumb has no travel: either side of the thumb's middle.
  const SliderTrack noTravel(20, 20, 0, 10);
  EXPECT_EQ(noTravel.ValueAt(5), 0);
  EXPECT_EQ(noTravel.ValueAt(11), 10);
}

TEST(SliderTrackTest, KeyboardStepsStayInsideTheRange) {
  const SliderTrack track(240, 20, 10, 50);
  EXPECT_EQ(track.Moved(30, 1), 31);
  EXPECT_EQ(track.Moved(50, 1), 50);
  EXPECT_EQ(track.Moved(10, -1), 10);
  EXPECT_EQ(track.Moved(5, 0), 10);  // a value set outside the range comes back into it
  EXPECT_EQ(SliderTrack(240, 20, INT_MIN, INT_MAX).Moved(INT_MAX, 1), INT_MAX);
}

}  // namespace
}  // namespace vespera

#pragma once
// What the performance page shows of a profile and how its sliders change it: the range
// of each slider, the record change a slider asks for and the delayed write it starts, and
// the texts of the value labels and stage buttons. Portable; the page draws the result.

#include "settings/ProfileModel.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace vespera {

// The sliders by control id.
inline constexpr int kSliderX = 1000;
inline constexpr int kSliderY = 1001;
inline constexpr int kSliderDebounce = 1002;
inline constexpr int kSliderReportRate = 1003;
inline constexpr int kSliderLift = 1005;
inline constexpr int kSliderAngle = 1006;

// The page's timers: three delayed writes, the calibration poll and the wait for the
// calibration window to close. A delayed write runs once, 100 ms after the last change.
inline constexpr std::uintptr_t kSensorBlockTimer = 4096;
inline constexpr std::uintptr_t kReportRateTimer = 4097;
inline constexpr std::uintptr_t kCalibrationPollTimer = 4098;
inline constexpr std::uintptr_t kCalibrationCloseTimer = 4099;
inline constexpr std::uintptr_t kDebounceTimer = 4100;
inline constexpr std::uint32_t kDelayedWriteMilliseconds = 100;
inline constexpr std::uint32_t kCalibrationPollMilliseconds = 100;
inline constexpr std::uint32_t kCalibrationCloseMilliseconds = 200;

struct SliderRange {
  int minimum;
  int maximum;
  bool Holds(int value) const { return value >= minimum && value <= maximum; }
};

// The range of a slider; nullopt for an id that is none of the six.
std::optional<SliderRange> RangeOfSlider(int sliderId);

// The record change of a slider moved to `value` (already in its range) and the delayed
// write it needs; nullopt, and nothing changed, for an unknown slider.
std::optional<std::uintptr_t> ApplySliderValue(ProfileRecord& record, int sliderId, int value);

// "1000", "500", ... "125" for report-rate index 8 down to 1; any other index reads "1000".
std::u16string ReportRateText(std::uint8_t index);
// "±0" at index 6, otherwise the signed degrees ("-30" .. "+30").
std::u16string AngleText(std::uint8_t index);
// "X:  1600" and "Y:  1600": an axis index as CPI.
std::u16string AxisText(char16_t axis, std::uint8_t index);

// Everything the page's controls show for a record.
struct PerformanceView {
  int selectedStage = 0;
  std::array<std::u16string, kStageCount> xTexts;
  std::array<std::u16string, kStageCount> yTexts;
  bool separateAxes = false;
  int x = 0;
  int y = 0;
  int debounce = 0;
  int reportRate = 0;
  int angle = 0;
  int lift = 0;  // the slider's value: the stored value, at most 50
  bool manualLift = false;
  std::u16string debounceText;
  std::u16string reportRateText;
  std::u16string angleText;
  std::u16string liftText;  // the stored value, whatever it is

  bool operator==(const PerformanceView&) const = default;
};

PerformanceView ViewOf(const ProfileRecord& record);

// The slider's value in the view.
int SliderValue(const PerformanceView& view, int sliderId);

}  // namespace vespera

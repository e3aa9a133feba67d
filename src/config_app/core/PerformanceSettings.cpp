/*
 * Maps the performance page's six sliders to one profile record and back. RangeOfSlider reads the
 * kSliders table, ApplySliderValue writes a moved slider into the record's base settings or its
 * selected CPI stage and returns the timer that should run the delayed write, and ViewOf turns a
 * record into the values and label texts the page shows. SliderValue then picks one slider's value
 * out of that view, so a record goes through ViewOf before the page positions its sliders. The
 * only state is the record the caller passes in.
 */
#include "config_app/core/PerformanceSettings.h"

#include "common/FormatText.h"

#include <algorithm>

namespace vespera {

namespace {

// The top of the lift slider's range; a stored lift distance above it still shows in the label but
// puts the slider at 50.
constexpr int kMaxLiftShown = 50;
// The angle index that reads as level: 6 * 5 - 30 = 0 degrees.
constexpr int kLevelAngle = 6;

struct SliderRow {
  int id;
  SliderRange range;
};

// Each slider id with its inclusive range, searched by RangeOfSlider; X and Y run over CPI stage
// indexes.
constexpr std::array<SliderRow, 6> kSliders = {{
    {kSliderX, {0, CpiStage::kMaxIndex}},
    {kSliderY, {0, CpiStage::kMaxIndex}},
    {kSliderDebounce, {0, 30}},
    {kSliderReportRate, {1, 8}},
    {kSliderLift, {10, 50}},
    {kSliderAngle, {0, 12}},
}};

// The X or Y slider moves its axis; a stage without separate axes moves both together.
void MoveAxis(CpiStage& stage, bool isX, std::uint8_t value) {
  (isX ? stage.x : stage.y) = value;
  // Only a zero flag couples the axes, so the other axis gets the same index.
  if (stage.separateAxes == 0) (isX ? stage.y : stage.x) = value;
}

}  // namespace

std::optional<SliderRange> RangeOfSlider(int sliderId) {
  // A linear search over the six rows; an id in no row ends at kSliders.end().
  const auto row = std::find_if(kSliders.begin(), kSliders.end(), [&](const SliderRow& r) { return r.id == sliderId; });
  if (row == kSliders.end()) return std::nullopt;
  return row->range;
}

// Each known slider writes exactly one setting, or both lift settings, and names its write timer;
// angle, X, Y and lift all share kSensorBlockTimer.
std::optional<std::uintptr_t> ApplySliderValue(ProfileRecord& record, int sliderId, int value) {
  // The value is expected in the slider's range; the cast keeps only its low eight bits.
  const auto byte = static_cast<std::uint8_t>(value);
  BaseSettings& base = record.base;
  switch (sliderId) {
    case kSliderReportRate: base[BaseSettings::kReportRate] = byte; return kReportRateTimer;
    case kSliderDebounce: base[BaseSettings::kDebounce] = byte; return kDebounceTimer;
    case kSliderAngle: base[BaseSettings::kAngle] = byte; return kSensorBlockTimer;
    case kSliderX:
    case kSliderY: {
      // A stored stage index past the last stage is treated as the last stage, as ViewOf does.
      const int stage = std::min<int>(record.selectedStage, kStageCount - 1);
      MoveAxis(record.stages[stage], sliderId == kSliderX, byte);
      return kSensorBlockTimer;
    }
    case kSliderLift:
      // Moving the lift slider also switches manual lift on, so the next ViewOf reports manualLift
      // as true.
      base[BaseSettings::kManualLift] = 1;
      base[BaseSettings::kLiftDistance] = byte;
      return kSensorBlockTimer;
    default: return std::nullopt;
  }
}

std::u16string ReportRateText(std::uint8_t index) {
  static constexpr std::array<std::u16string_view, 8> kRates = {u"125", u"142", u"166", u"200",
                                                               u"250", u"333", u"500", u"1000"};
  // The index is 1-based: 1 reads "125" and 8 reads "1000", while 0 and anything above 8 fall back
  // to "1000".
  if (index < 1 || index > kRates.size()) return u"1000";
  return std::u16string(kRates[index - 1]);
}

std::u16string AngleText(std::uint8_t index) {
  // The byte is promoted to int, so index 0 gives -30 rather than wrapping; index 9 gives 9 * 5 -
  // 30 = +15.
  const int degrees = index * 5 - 30;
  // "%+d" would print "+0" at level, so index 6 gets a plus-minus sign instead.
  return index == kLevelAngle ? FormatText(u"\x00B1%d", degrees) : FormatText(u"%+d", degrees);
}

std::u16string AxisText(char16_t axis, std::uint8_t index) {
  // The index counts hundreds of CPI from 100 upward, so index 15 gives (15 + 1) * 100 = "X:
  // 1600".
  return FormatText(axis == u'X' ? u"X:  %d" : u"Y:  %d", (index + 1) * 100);
}

PerformanceView ViewOf(const ProfileRecord& record) {
  const BaseSettings& base = record.base;
  PerformanceView view;
  // The same clamp ApplySliderValue uses, so the view and the writes agree on which stage is
  // selected.
  view.selectedStage = std::min<int>(record.selectedStage, kStageCount - 1);
  for (int s = 0; s < kStageCount; ++s) {
    view.xTexts[s] = AxisText(u'X', record.stages[s].x);
    view.yTexts[s] = AxisText(u'Y', record.stages[s].y);
  }
  const CpiStage& stage = record.stages[view.selectedStage];
  // Only a flag of exactly 1 shows separate axes.
  view.separateAxes = stage.separateAxes == 1;
  view.x = stage.x;
  view.y = stage.y;
  view.debounce = base[BaseSettings::kDebounce];
  view.debounceText = FormatText(u"%d", view.debounce);
  view.reportRate = base[BaseSettings::kReportRate];
  view.reportRateText = ReportRateText(base[BaseSettings::kReportRate]);
  view.angle = base[BaseSettings::kAngle];
  view.angleText = AngleText(base[BaseSettings::kAngle]);
  // The slider gets at most kMaxLiftShown; a stored 60 puts the slider at 50 while liftText still
  // reads "60".
  view.lift = std::min<int>(base[BaseSettings::kLiftDistance], kMaxLiftShown);
  view.liftText = FormatText(u"%d", base[BaseSettings::kLiftDistance]);
  view.manualLift = base[BaseSettings::kManualLift] == 1;
  return view;
}

// An unknown slider id reads 0.
int SliderValue(const PerformanceView& view, int sliderId) {
  switch (sliderId) {
    case kSliderX: return view.x;
    case kSliderY: return view.y;
    case kSliderDebounce: return view.debounce;
    case kSliderReportRate: return view.reportRate;
    case kSliderLift: return view.lift;
    case kSliderAngle: return view.angle;
    default: return 0;
  }
}

}  // namespace vespera

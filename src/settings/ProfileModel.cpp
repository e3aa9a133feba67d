/*
 * Keeps profile records inside their ranges. FitNameField cuts name text to its field, and
 * ResetProfile either sets a record to defaults or sends only out-of-range values back to them.
 * DefaultProfile builds a record with ResetProfile on a fresh record.
 */
#include "settings/ProfileModel.h"

#include <algorithm>

namespace vespera {

namespace {

// One BaseSettings byte that must lie within low..high inclusive; fallback replaces it outside
// that range or on a reset to defaults.
struct RangeRule {
  std::size_t offset;
  std::uint8_t low;
  std::uint8_t high;
  std::uint8_t fallback;
};

// The range-limited bytes of BaseSettings and their defaults (ResetProfile step 2).
constexpr RangeRule kBaseRules[] = {
    {BaseSettings::kReportRate, 1, 8, 8},       {BaseSettings::kAngleSwitch, 0, 1, 1},
    {BaseSettings::kAngle, 0, 12, 6},           {BaseSettings::kLiftMode, 1, 3, 2},
    {BaseSettings::kReservedSwitch, 0, 1, 1},   {BaseSettings::kReservedLevel1, 1, 11, 7},
    {BaseSettings::kReservedLevel2, 1, 11, 6},  {BaseSettings::kDebounce, 0, 30, 16},
};

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

}  // namespace

std::u16string FitNameField(std::u16string_view text) {
  // With no NUL, find returns npos and substr keeps the whole text.
  text = text.substr(0, text.find(u'\0'));
  if (text.size() <= kMaxNameUnits) return std::u16string(text);
  std::size_t length = kMaxNameUnits;
  // For example, a 300-unit name whose unit 258 is a high surrogate is cut to 258 units, so no
  // lone half of a pair remains.
  if (IsHighSurrogate(text[length - 1])) --length;
  return std::u16string(text.substr(0, length));
}

void ResetProfile(ProfileRecord& record, bool toDefaults) {
  BaseSettings& base = record.base;
  if (toDefaults) {
    record.name.clear();
    record.linkName.clear();
    record.stages = {kDefaultStages[0], kDefaultStages[1]};
    // Clears offsets 4 (kCalibrationMarker) through 527 (kLiftCode). Offsets 0–3, 528 and 531–533
    // get their values from kBaseRules below, since toDefaults forces every rule's fallback.
    std::fill(base.bytes.begin() + 4, base.bytes.begin() + 528, std::uint8_t{0});
    base[BaseSettings::kLiftDistance] = 10;
    base[BaseSettings::kManualLift] = 1;
  }
  // Beyond the listed rules (decision, docs/architecture.md): every field with a range in
  // the data model comes back into it, so no loaded value can reach the mouse out of range.
  if (record.selectedStage > 1) record.selectedStage = 0;
  for (int s = 0; s < kStageCount; ++s) {
    CpiStage& stage = record.stages[s];
    // A stage with any field out of range is replaced whole by its default; a single-axis stage
    // gets y copied from x.
    if (stage.separateAxes > 1 || stage.x > CpiStage::kMaxIndex || stage.y > CpiStage::kMaxIndex) {
      stage = kDefaultStages[s];
    } else if (stage.separateAxes == 0) {
      stage.y = stage.x;
    }
  }
  if (base[BaseSettings::kLiftDistance] < 10 || base[BaseSettings::kLiftDistance] > 50) {
    base[BaseSettings::kLiftDistance] = 10;
  }
  if (base[BaseSettings::kManualLift] > 1) base[BaseSettings::kManualLift] = 1;
  for (const RangeRule& rule : kBaseRules) {
    const std::uint8_t value = base[rule.offset];
    // For example, a report rate of 0 is below 1 and becomes 8.
    if (toDefaults || value < rule.low || value > rule.high) base[rule.offset] = rule.fallback;
  }
  for (int n = 0; n < kButtonCount; ++n) {
    ButtonAssignment& button = record.buttons[n];
    // On reset, all 536 bytes are cleared before the code and marker byte 535 are set; otherwise
    // only an invalid code is replaced and the other bytes are kept.
    if (toDefaults) button.bytes.fill(0);
    if (toDefaults || button.FunctionCode() > kMaxFunctionCode) {
      button.SetFunctionCode(kDefaultButtonCodes[n]);
      button.bytes[ButtonAssignment::kDefaultMarker] = 1;
    }
  }
}

ProfileRecord DefaultProfile() {
  ProfileRecord record;
  ResetProfile(record, true);
  return record;
}

}  // namespace vespera

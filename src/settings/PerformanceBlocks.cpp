/*
 * Converts the performance settings of a ProfileRecord to and from the mouse's report interval
 * byte, sensor block, debounce user block and button timing block, and runs the driver commands
 * that carry them. Each Write function encodes from the record and sends the result. Each Read
 * function decodes only the blocks whose command returned 0, so a failed command leaves those
 * fields as they were. The results of all commands are ORed together.
 */
#include "settings/PerformanceBlocks.h"

#include <algorithm>
#include <cmath>

namespace vespera {

namespace {

constexpr std::uint8_t kDebounceMarker = 0x51;
constexpr std::size_t kFocusButtonByte = 8;
constexpr std::size_t kDebounceByte = 12;
constexpr std::uint8_t kMaxDebounce = 30;

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

}  // namespace

std::uint8_t ReportIntervalOf(const ProfileRecord& record) {
  // The stored rate 1..8 maps to interval 8..1; for example, rate 8 goes as interval 1.
  return static_cast<std::uint8_t>(9 - record.base[BaseSettings::kReportRate]);
}

void ApplyReportInterval(std::uint8_t interval, ProfileRecord& record) {
  const int rate = 9 - interval;
  // An interval of 0 or above 8 yields a rate outside 1..8 and is ignored.
  if (InRange(rate, 1, 8)) record.base[BaseSettings::kReportRate] = static_cast<std::uint8_t>(rate);
}

SensorBytes EncodeSensorBlock(const ProfileRecord& record) {
  const BaseSettings& base = record.base;
  const CpiStage& stage1 = record.stages[0];
  const CpiStage& stage2 = record.stages[1];
  const bool manualLift = base[BaseSettings::kManualLift] == 1;
  SensorBytes block{};
  block[0] = record.selectedStage;
  block[1] = 2;
  // Bytes 2-3 hold each stage's y, or its x when the axes are not separate; bytes 4-5 hold the x
  // values.
  block[2] = stage1.separateAxes == 1 ? stage1.y : stage1.x;
  block[3] = stage2.separateAxes == 1 ? stage2.y : stage2.x;
  block[4] = stage1.x;
  block[5] = stage2.x;
  // The angle 0..12 is centred on 6 and scaled by 5 as a signed byte: angle 4 gives -10, stored as
  // 0xF6.
  block[6] = static_cast<std::uint8_t>(static_cast<std::int8_t>((base[BaseSettings::kAngle] - 6) * 5));
  block[7] = static_cast<std::uint8_t>((base[BaseSettings::kAngleSwitch] & 1) | (manualLift ? 0x02 : 0));
  // A calibrated lift-off can lie below the slider's 10 (down to 7, byte 8 = 255); the
  // byte then holds its highest value instead of wrapping round to a distance near 50.
  block[8] = static_cast<std::uint8_t>(std::clamp((50 - base[BaseSettings::kLiftDistance]) * 6, 0, 255));
  block[9] = manualLift ? 0x10 : 0x00;
  return block;
}

void DecodeSensorBlock(const SensorBytes& block, ProfileRecord& record) {
  BaseSettings& base = record.base;
  if (block[0] <= 1) record.selectedStage = block[0];
  for (int s = 0; s < kStageCount; ++s) {
    const std::uint8_t y = block[2 + s];
    const std::uint8_t x = block[4 + s];
    // A stage with either index above kMaxIndex keeps its old values.
    if (x > CpiStage::kMaxIndex || y > CpiStage::kMaxIndex) continue;
    // Equal axes come back as a single-axis stage, whatever the record held before.
    record.stages[s] = x == y ? CpiStage{0, x, x} : CpiStage{1, x, y};
  }
  if (block[7] & 0x01) {
    // Byte 0xF6 reads as -10, so -10 / 5 + 6 gives 4; byte 7 gives 7 / 5 + 6 = 7.
    const int angle = static_cast<std::int8_t>(block[6]) / 5 + 6;  // truncates toward zero
    if (InRange(angle, 0, 12)) base[BaseSettings::kAngle] = static_cast<std::uint8_t>(angle);
  } else {
    base[BaseSettings::kAngle] = 6;
  }
  base[BaseSettings::kAngleSwitch] = 1;
  // Bits 1-2 of byte 7. A value of 0 clears manual lift and leaves kLiftMode unchanged.
  const std::uint8_t liftMode = (block[7] >> 1) & 0x03;
  if (liftMode == 0) {
    base[BaseSettings::kManualLift] = 0;
  } else {
    base[BaseSettings::kManualLift] = 1;
    base[BaseSettings::kLiftMode] = liftMode;
  }
  // Byte 240 gives 50 - 40 = 10. Byte 255 gives 255 / 6 = 42.5, rounded to 43, so the lift is 7,
  // which is outside 10..50 and leaves the stored distance unchanged.
  const int lift = 50 - static_cast<int>(std::lround(block[8] / 6.0));  // halves away from zero
  if (InRange(lift, 10, 50)) base[BaseSettings::kLiftDistance] = static_cast<std::uint8_t>(lift);
  base[BaseSettings::kLiftCode] = block[9];
}

UserBlock EncodeDebounceBlock(const ProfileSet& set) {
  UserBlock block{};
  block[0] = kDebounceMarker;
  // Byte 1 + p holds the debounce of profile p.
  for (int p = 0; p < kProfileCount; ++p) block[1 + p] = set.profiles[p].base[BaseSettings::kDebounce];
  return block;
}

void DecodeDebounceBlock(const UserBlock& block, ProfileSet& set) {
  if (block[0] != kDebounceMarker) return;
  for (int p = 0; p < kProfileCount; ++p) {
    // A value above 30 is skipped for that profile only; the other profiles still take theirs.
    if (block[1 + p] <= kMaxDebounce) set.profiles[p].base[BaseSettings::kDebounce] = block[1 + p];
  }
}

void UpdateButtonTimingBlock(const ProfileRecord& record, ExtraSettings& block) {
  block[kFocusButtonByte] = 0xFF;
  // The debounce is stored halved and at least 1: 7 goes as 3, and 0 or 1 goes as 1.
  block[kDebounceByte] = static_cast<std::uint8_t>(std::max(1, record.base[BaseSettings::kDebounce] / 2));
}

void DecodeButtonTimingBlock(const ExtraSettings& block, ProfileRecord& record) {
  // Doubling undoes the halving, capped at 30: byte 3 gives 6 (so an odd 7 comes back as 6), and
  // byte 20 gives 30.
  record.base[BaseSettings::kDebounce] =
      static_cast<std::uint8_t>(std::min<int>(block[kDebounceByte] * 2, kMaxDebounce));
}

int WriteReportRate(CUSBDriver& driver, const ProfileRecord& record) {
  return driver.SetReportInterval(ReportIntervalOf(record));
}

int WriteSensorBlock(CUSBDriver& driver, const ProfileRecord& record) {
  return driver.SetPerformance(EncodeSensorBlock(record));
}

int WriteDebounce(CUSBDriver& driver, const ProfileSet& set, int profile) {
  int result = driver.WriteUserBlock(0, EncodeDebounceBlock(set));
  ExtraSettings timing{};
  // The block is read first so that the write changes only bytes 8 and 12 of what the mouse
  // already holds.
  result |= driver.GetExtraSettings(timing);
  UpdateButtonTimingBlock(set.profiles[profile], timing);
  result |= driver.SetExtraSettings(timing);
  return result;
}

int ReadSensorBlock(CUSBDriver& driver, ProfileRecord& record) {
  std::uint8_t interval = 0;
  int result = driver.GetReportInterval(interval);
  // The interval is applied only when its read succeeded; the sensor block is still read
  // afterwards either way.
  if (result == 0) ApplyReportInterval(interval, record);
  SensorBytes block{};
  const int sensorResult = driver.GetPerformance(block);
  if (sensorResult == 0) DecodeSensorBlock(block, record);
  return result | sensorResult;
}

int ReadDebounce(CUSBDriver& driver, ProfileSet& set, int profile) {
  UserBlock block{};
  int result = driver.ReadUserBlock(0, block);
  // The debounce values are applied only on success, and DecodeDebounceBlock also requires the
  // 0x51 marker.
  if (result == 0) DecodeDebounceBlock(block, set);
  ExtraSettings timing{};
  const int timingResult = driver.GetExtraSettings(timing);
  if (timingResult == 0) DecodeButtonTimingBlock(timing, set.profiles[profile]);
  return result | timingResult;
}

}  // namespace vespera

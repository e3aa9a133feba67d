// The command set: one request and its reply per operation, with the pause each command
// needs after its exchange.
#include "device/CUSBDriver.h"

#include "platform/HighResolutionClock.h"

#include <algorithm>
#include <cstring>

namespace vespera {

namespace {

constexpr int kActiveProfileReadBacks = 5;
constexpr std::uint64_t kProfileSettledMicroseconds = 20'000;
constexpr int kProfileRetryMilliseconds = 10;
constexpr std::size_t kEventBytes = 4;
constexpr std::uint16_t kMaxEventsPerReport = 15;

void CopyData(const DeviceReport& reply, std::span<std::uint8_t> out) {
  std::memcpy(out.data(), reply.data() + kReportDataOffset, std::min(out.size(), kReportDataSize));
}

}  // namespace

int CUSBDriver::Exchange(DeviceReport& report, Pause pause, int position, bool checkOpen) {
  if (checkOpen && !IsOpen()) return 1;
  const int result = SendCommand(report, position);
  PauseAfter(pause);
  return result;
}

void CUSBDriver::PauseAfter(Pause pause) const {
  const auto unit = static_cast<std::uint32_t>(commandDelayUnit_);
  switch (pause) {
    case Pause::None: break;
    case Pause::Busy1: DelayMicroseconds(1000ull * unit); break;
    case Pause::Sleep1: SleepMilliseconds(unit); break;
    case Pause::Sleep4: SleepMilliseconds(4 * unit); break;
  }
}

int CUSBDriver::GetDeviceInfo(int position) {
  DeviceReport report = MakeRequest(0x40, 0x20);
  const int result = Exchange(report, Pause::Busy1, position);
  if (result == 0) {
    deviceInformation_.word = ReadU32(&report[4]);
    deviceInformation_.value = ReadU16(&report[8]);
    deviceInformation_.nameLength = report[10];
  }
  return result;
}

int CUSBDriver::GetDeviceState(DeviceState& state, int position) {
  DeviceReport report = MakeRequest(0x40, 0x63);
  const int result = Exchange(report, Pause::Busy1, position);
  if (result == 0) CopyData(report, state);
  return result;
}

int CUSBDriver::SendSync(int position) {
  DeviceReport report = MakeRequest(0x41, 0x80);
  return Exchange(report, Pause::Busy1, position);
}

int CUSBDriver::SetEventConfig(std::uint16_t index, std::uint32_t mask, std::uint8_t flags,
                               int position) {
  DeviceReport report = MakeRequest(0x42, 0x00, index);
  if (index == 0x0000) {
    WriteU32(&report[4], mask);
    report[8] = flags;
  } else {
    report[4] = 1;
  }
  return Exchange(report, Pause::Busy1, position);
}

int CUSBDriver::AckEvent() {
  DeviceReport report = MakeRequest(0x42, 0x10, 0x0040);
  report[4] = 1;
  return Exchange(report, Pause::Busy1);
}

int CUSBDriver::SetActiveProfile(std::uint8_t profile) {
  if (!IsOpen()) return 1;
  DeviceReport report = MakeRequest(0x51, 0x00);
  report[4] = profile;
  int result = Exchange(report, Pause::None);
  SleepMilliseconds(4 * static_cast<std::uint32_t>(commandDelayUnit_));
  std::uint8_t active = 0;  // a failed read leaves it, so profile 0 counts as confirmed
  for (int attempt = 0; attempt < kActiveProfileReadBacks; ++attempt) {
    result |= GetActiveProfile(active);
    if (active == profile) {
      DelayMicroseconds(kProfileSettledMicroseconds);
      break;
    }
    DelayMicroseconds(1000ull * std::max(kProfileRetryMilliseconds, commandDelayUnit_));
  }
  DispatchOnePendingMessage();
  SleepMilliseconds(1);
  return result;
}

int CUSBDriver::GetActiveProfile(std::uint8_t& profile) {
  DeviceReport report = MakeRequest(0x52, 0x00);
  const int result = Exchange(report, Pause::None);
  if (result == 0) profile = report[4];
  return result;
}

int CUSBDriver::SetProfileName(std::uint8_t profile, std::u16string_view name) {
  DeviceReport report = MakeRequest(0x51, 0x01, profile);
  std::array<std::uint8_t, kMaxNameBytes> bytes{};
  for (std::size_t i = 0; i < name.size() && 2 * i < bytes.size(); ++i) {
    WriteU16(&bytes[2 * i], name[i]);
  }
  std::memcpy(&report[4], bytes.data(), NameLength());
  return Exchange(report, Pause::Busy1);
}

int CUSBDriver::GetProfileName(std::uint8_t profile, ProfileNameBytes& name) {
  DeviceReport report = MakeRequest(0x52, 0x01, profile);
  const int result = Exchange(report, Pause::Busy1);
  if (result != 0) return result;
  name.fill(0);
  const bool empty = report[4] == 0xFF || (report[4] == 0x00 && report[5] == 0xFF);
  if (!empty) std::memcpy(name.data(), &report[4], NameLength());
  return result;
}

int CUSBDriver::WriteUserBlock(std::uint16_t block, const UserBlock& data) {
  DeviceReport report = MakeRequest(0x51, 0x02, block);
  std::memcpy(&report[4], data.data(), data.size());
  return Exchange(report, Pause::Busy1);
}

int CUSBDriver::ReadUserBlock(std::uint16_t block, UserBlock& data) {
  DeviceReport report = MakeRequest(0x52, 0x02, block);
  // Goes through SendCommand even when closed, which then fails after its wait.
  const int result = Exchange(report, Pause::Busy1, -1, false);
  if (result == 0) CopyData(report, data);
  return result;
}

int CUSBDriver::SetExtraSettings(const ExtraSettings& settings) {
  DeviceReport report = MakeRequest(0x51, 0x10);
  std::memcpy(&report[4], settings.data(), settings.size());
  return Exchange(report, Pause::Busy1);
}

int CUSBDriver::GetExtraSettings(ExtraSettings& settings) {
  DeviceReport report = MakeRequest(0x52, 0x10);
  const int result = Exchange(report, Pause::Busy1);
  if (result != 0) return result;
  settings.fill(0);
  if (report[4] != 0xFF) CopyData(report, settings);
  return result;
}

int CUSBDriver::SetSlotBinding(std::uint16_t deviceIndex, std::uint16_t value,
                               std::uint8_t playMode) {
  DeviceReport report = MakeRequest(0x51, 0x18, deviceIndex);
  report[4] = static_cast<std::uint8_t>(value);
  report[5] = static_cast<std::uint8_t>(((value >> 8) & 0x03) | 0x1C | ((playMode & 0x07) << 5));
  return Exchange(report, Pause::None);
}

int CUSBDriver::GetSlotBinding(std::uint16_t deviceIndex, std::uint16_t& value,
                               std::uint8_t& playMode) {
  DeviceReport report = MakeRequest(0x52, 0x18, deviceIndex);
  const int result = Exchange(report, Pause::None);
  if (result == 0) {
    value = static_cast<std::uint16_t>((report[5] & 0x03) * 256 + report[4]);
    playMode = static_cast<std::uint8_t>(report[5] >> 5);
  }
  return result;
}

int CUSBDriver::SetSlotName(std::uint16_t deviceIndex, std::span<const std::uint8_t> nameBytes) {
  DeviceReport report = MakeRequest(0x51, 0x19, deviceIndex & 0xFF);
  std::memcpy(&report[4], nameBytes.data(), std::min(nameBytes.size(), NameLength()));
  return Exchange(report, Pause::Busy1);
}

int CUSBDriver::GetSlotName(std::uint16_t deviceIndex, SlotNameBytes& name) {
  DeviceReport report = MakeRequest(0x52, 0x19, deviceIndex);
  const int result = Exchange(report, Pause::Busy1);
  if (result != 0) return result;
  name.fill(0);
  if (report[4] != 0xFF) std::memcpy(name.data(), &report[4], NameLength());
  return result;
}

int CUSBDriver::SetKeyFunction(std::uint16_t slotCode, std::uint16_t deviceCode) {
  DeviceReport report = MakeRequest(0x51, 0x20, slotCode);
  WriteU16(&report[4], deviceCode);
  return Exchange(report, Pause::Sleep4);
}

int CUSBDriver::GetKeyFunction(std::uint16_t slotCode, std::uint16_t& deviceCode) {
  DeviceReport report = MakeRequest(0x52, 0x20, slotCode);
  const int result = Exchange(report, Pause::None);
  if (result == 0) deviceCode = ReadU16(&report[4]);
  return result;
}

int CUSBDriver::SetPerformance(const SensorBytes& sensor) {
  DeviceReport report = MakeRequest(0x51, 0x40);
  std::memcpy(&report[4], sensor.data(), sensor.size());
  return Exchange(report, Pause::Sleep1);
}

int CUSBDriver::GetPerformance(SensorBytes& sensor) {
  DeviceReport report = MakeRequest(0x52, 0x40);
  const int result = Exchange(report, Pause::Sleep1);
  if (result == 0) CopyData(report, sensor);
  return result;
}

int CUSBDriver::SetWheelFlags(std::uint8_t flags) {
  DeviceReport report = MakeRequest(0x51, 0x41);
  report[4] = flags;
  return Exchange(report, Pause::Sleep4);
}

int CUSBDriver::GetWheelFlags(std::uint8_t& flags) {
  DeviceReport report = MakeRequest(0x52, 0x41);
  const int result = Exchange(report, Pause::None);
  if (result == 0) flags = report[4];
  return result;
}

int CUSBDriver::SetReportInterval(std::uint8_t milliseconds) {
  DeviceReport report = MakeRequest(0x51, 0xF0);
  report[4] = milliseconds;
  return Exchange(report, Pause::Sleep1);
}

int CUSBDriver::GetReportInterval(std::uint8_t& milliseconds) {
  DeviceReport report = MakeRequest(0x52, 0xF0);
  const int result = Exchange(report, Pause::Sleep1);
  if (result == 0) milliseconds = report[4];
  return result;
}

int CUSBDriver::WriteSlotEvents(std::span<const std::uint8_t> events, std::uint16_t count,
                                bool first) {
  DeviceReport report = MakeRequest(0x53, first ? 0x00 : 0x01, count);
  std::memcpy(&report[4], events.data(), std::min(events.size(), kReportDataSize));
  return Exchange(report, Pause::Sleep4);
}

int CUSBDriver::ReadSlotEvents(std::uint16_t n, bool first, std::span<std::uint8_t> out) {
  n = std::min(n, kMaxEventsPerReport);
  DeviceReport report = MakeRequest(0x53, first ? 0x10 : 0x11, n);
  const int result = Exchange(report, Pause::None);
  if (result == 0) CopyData(report, out.first(std::min(out.size(), kEventBytes * n)));
  return result;
}

int CUSBDriver::StoreSettings() {
  DeviceReport report = MakeRequest(0x50, 0x55);
  return Exchange(report, Pause::Busy1);
}

int CUSBDriver::ResetToDefaults() {
  DeviceReport report = MakeRequest(0x50, 0x10);
  report[4] = 1;
  return Exchange(report, Pause::Busy1);
}

int CUSBDriver::Calibrate(std::uint8_t code, std::uint8_t value, std::uint8_t& status) {
  DeviceReport report = MakeRequest(0x80, code);
  report[4] = value;
  const int result = Exchange(report, Pause::Sleep1);
  if (result == 0) status = report[4];
  return result;
}

int CUSBDriver::GetFirmwareInfo(FirmwareInfo& info) {
  if (!IsOpen()) return 1;
  info.fill(0);
  DeviceReport report = MakeRequest(0x12, 0x00);
  const int result = Exchange(report, Pause::None);
  if (result == 0) info = report;
  return result;
}

int CUSBDriver::GetInfoIndex(std::uint16_t& index) {
  DeviceReport report = MakeRequest(0x12, 0x01);
  const int result = Exchange(report, Pause::None);
  if (result == 0 && report[4] == 4) index = ReadU16(&report[6]);
  return result;
}

int CUSBDriver::GetInfoBlock(std::uint8_t n, InfoBlock& block) {
  if (!IsOpen()) return 1;
  block.fill(0);
  DeviceReport report = MakeRequest(0x12, static_cast<std::uint8_t>(0x20 + n));
  const int result = Exchange(report, Pause::None);
  if (result == 0) CopyData(report, block);
  return result;
}

}  // namespace vespera

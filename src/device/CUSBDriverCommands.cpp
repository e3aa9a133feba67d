// The command set: one request and its reply per operation, with the pause each command
// needs after its exchange.
#include "device/CUSBDriver.h"

#include "device/WireCommands.h"
#include "platform/HighResolutionClock.h"

#include <algorithm>
#include <cstring>

namespace vespera {

namespace {

// How many times SetActiveProfile reads the profile back before giving up; a mouse that has
// stopped answering ends the loop sooner.
constexpr int kActiveProfileReadBacks = 5;
// After a confirmed read-back, SetActiveProfile waits until 20,000 µs (20 ms) past pauseFrom_
// before going on.
constexpr std::int64_t kProfileSettledMicroseconds = 20'000;
// Least wait in milliseconds between unconfirmed read-backs; a larger commandDelayUnit_ replaces
// it, so a unit of 15 gives 15 ms and a unit of 2 gives 10 ms.
constexpr int kProfileRetryMilliseconds = 10;
constexpr std::size_t kEventBytes = 4;
// Caps ReadSlotEvents so that 15 events of kEventBytes fill exactly the 60 data bytes of one
// report.
constexpr std::uint16_t kMaxEventsPerReport = 15;

// Copies the reply's data bytes, report byte 4 onwards, to the start of out, at most 60 of them; a
// shorter out takes only the first bytes, and bytes of a longer out past 60 keep their values.
void CopyData(const DeviceReport& reply, std::span<std::uint8_t> out) {
  std::memcpy(out.data(), reply.data() + kReportDataOffset, std::min(out.size(), kReportDataSize));
}

}  // namespace

// Every command goes through here. With checkOpen set, a closed driver returns 1 and nothing is
// sent; otherwise the pause runs after SendCommand whether or not it succeeded, and SendCommand's
// result is returned.
int CUSBDriver::Exchange(DeviceReport& report, Pause pause, int position, bool checkOpen) {
  if (checkOpen && !IsOpen()) return 1;
  const int result = SendCommand(report, position);
  PauseAfter(pause);
  return result;
}

// Converts microseconds to counter ticks and adds them to pauseFrom_, so a pause counts from that
// reading rather than from now; at 10,000,000 ticks per second, 1,000 µs is 10,000 ticks.
// Multiplying before dividing keeps fractions of a tick from being lost.
std::int64_t CUSBDriver::AfterReply(std::int64_t microseconds) const {
  return pauseFrom_ + HighResolutionFrequency() * microseconds / 1'000'000;
}

// commandDelayUnit_ is in milliseconds: a unit of 2 gives 2,000 µs, so Busy1 and Sleep1 end 2 ms
// after pauseFrom_ and Sleep4 ends 8 ms after it. Busy1 waits with WaitUntil, the Sleep cases with
// SleepUntilCounter, and None returns at once.
void CUSBDriver::PauseAfter(Pause pause) const {
  const std::int64_t unit = 1000 * commandDelayUnit_;
  switch (pause) {
    case Pause::None: break;
    case Pause::Busy1: WaitUntil(AfterReply(unit)); break;
    case Pause::Sleep1: SleepUntilCounter(AfterReply(unit)); break;
    case Pause::Sleep4: SleepUntilCounter(AfterReply(4 * unit)); break;
  }
}

// On success decodes the reply little-endian: a 32-bit word from bytes 4-7, a 16-bit value from
// bytes 8-9 and the name length from byte 10. On failure deviceInformation_ keeps its old
// contents.
int CUSBDriver::GetDeviceInfo(int position) {
  DeviceReport report = MakeRequest(kDeviceQueryClass, kDeviceInfoSub);
  const int result = Exchange(report, Pause::Busy1, position);
  if (result == 0) {
    deviceInformation_.word = ReadU32(&report[4]);
    deviceInformation_.value = ReadU16(&report[8]);
    deviceInformation_.nameLength = report[10];
  }
  return result;
}

// state[0] receives report byte 4, since CopyData skips the four header bytes.
int CUSBDriver::GetDeviceState(DeviceState& state, int position) {
  DeviceReport report = MakeRequest(kDeviceQueryClass, kDeviceStateSub);
  const int result = Exchange(report, Pause::Busy1, position);
  if (result == 0) CopyData(report, state);
  return result;
}

// Tries GetDeviceState up to five times, with only each exchange's own Busy1 pause between tries;
// returns the active profile from the first success, or none when all five fail.
std::optional<std::uint8_t> CUSBDriver::ReadStateProfile(int position) {
  constexpr int kAttempts = 5;
  // Report byte 8 lands at state index 4 after CopyData's four-byte shift.
  constexpr std::size_t kActiveProfileByte = 8 - kReportDataOffset;
  DeviceState state{};
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (GetDeviceState(state, position) == 0) return state[kActiveProfileByte];
  }
  return std::nullopt;
}

int CUSBDriver::SendSync(int position) {
  DeviceReport report = MakeRequest(kSyncClass, kSyncSub);
  return Exchange(report, Pause::Busy1, position);
}

// At the mask index, bytes 4-7 take the mask little-endian and byte 8 the flags, so
// kNoticeEventMask 0x01000001 goes out as 01 00 00 01. At any other index the mask and flags are
// ignored and byte 4 is 1.
int CUSBDriver::SetEventConfig(std::uint16_t index, std::uint32_t mask, std::uint8_t flags,
                               int position) {
  DeviceReport report = MakeRequest(kEventClass, kEventConfigSub, index);
  if (index == kEventMaskIndex) {
    WriteU32(&report[4], mask);
    report[8] = flags;
  } else {
    report[4] = 1;
  }
  return Exchange(report, Pause::Busy1, position);
}

int CUSBDriver::AckEvent() {
  DeviceReport report = MakeRequest(kEventClass, kAckEventSub, kPendingNoticeIndex);
  report[4] = 1;
  return Exchange(report, Pause::Busy1);
}

// Writes the profile, then reads it back until it matches or the read-backs run out. Every read
// result is OR-ed into the return value, so a failed read-back makes it non-zero even if a later
// one confirms.
int CUSBDriver::SetActiveProfile(std::uint8_t profile) {
  if (!IsOpen()) return 1;
  DeviceReport report = MakeRequest(kWriteSettingClass, kActiveProfileSub);
  report[4] = profile;
  int result = Exchange(report, Pause::Sleep4);
  std::uint8_t active = 0;  // a failed read leaves it, so profile 0 counts as confirmed
  // Starts at the current count so that, when no read-back runs, the final sleep ends about one
  // millisecond after the later of now and pauseFrom_.
  std::int64_t settled = HighResolutionCounter();
  for (int attempt = 0; attempt < kActiveProfileReadBacks && !StoppedAnswering(); ++attempt) {
    result |= GetActiveProfile(active);
    const bool confirmed = active == profile;
    // A match waits 20 ms past the reply; a mismatch waits max(10, commandDelayUnit_) ms before
    // the next read-back.
    settled = AfterReply(confirmed ? kProfileSettledMicroseconds
                                   : 1000 * std::max(kProfileRetryMilliseconds, commandDelayUnit_));
    WaitUntil(settled);
    if (confirmed) break;
  }
  // One waiting message runs, within a last millisecond's pause (or after any command it sent).
  DispatchOnePendingMessage();
  // HighResolutionFrequency() / 1000 is one millisecond in ticks, 10,000 at a frequency of 10 MHz.
  SleepUntilCounter(std::max(settled, AfterReply(0)) + HighResolutionFrequency() / 1000);
  return result;
}

// Takes no pause and leaves profile unchanged on failure, which SetActiveProfile's starting value
// of 0 depends on.
int CUSBDriver::GetActiveProfile(std::uint8_t& profile) {
  DeviceReport report = MakeRequest(kReadSettingClass, kActiveProfileSub);
  const int result = Exchange(report, Pause::None);
  if (result == 0) profile = report[4];
  return result;
}

// Each UTF-16 unit becomes two little-endian bytes in a zeroed buffer; units that do not fit are
// dropped, and a shorter name is padded with zeros. Only NameLength() bytes of the buffer are
// sent.
int CUSBDriver::SetProfileName(std::uint8_t profile, std::u16string_view name) {
  DeviceReport report = MakeRequest(kWriteSettingClass, kProfileNameSub, profile);
  std::array<std::uint8_t, kMaxNameBytes> bytes{};
  for (std::size_t i = 0; i < name.size() && 2 * i < bytes.size(); ++i) {
    WriteU16(&bytes[2 * i], name[i]);
  }
  std::memcpy(&report[4], bytes.data(), NameLength());
  return Exchange(report, Pause::Busy1);
}

// On failure returns before touching name. An erased name reads as a first byte of 0xFF, or 0x00
// then 0xFF, and yields all zeros: a reply starting 00 FF gives an empty name, while one starting
// 41 00 is copied.
int CUSBDriver::GetProfileName(std::uint8_t profile, ProfileNameBytes& name) {
  DeviceReport report = MakeRequest(kReadSettingClass, kProfileNameSub, profile);
  const int result = Exchange(report, Pause::Busy1);
  if (result != 0) return result;
  name.fill(0);
  const bool empty = report[4] == 0xFF || (report[4] == 0x00 && report[5] == 0xFF);
  if (!empty) std::memcpy(name.data(), &report[4], NameLength());
  return result;
}

int CUSBDriver::WriteUserBlock(std::uint16_t block, const UserBlock& data) {
  DeviceReport report = MakeRequest(kWriteSettingClass, kUserBlockSub, block);
  std::memcpy(&report[4], data.data(), data.size());
  return Exchange(report, Pause::Busy1);
}

// Passes position -1 and skips the open check; on success data receives the reply's data bytes.
int CUSBDriver::ReadUserBlock(std::uint16_t block, UserBlock& data) {
  DeviceReport report = MakeRequest(kReadSettingClass, kUserBlockSub, block);
  // Goes through SendCommand even when closed, which then fails after its wait.
  const int result = Exchange(report, Pause::Busy1, -1, false);
  if (result == 0) CopyData(report, data);
  return result;
}

int CUSBDriver::SetExtraSettings(const ExtraSettings& settings) {
  DeviceReport report = MakeRequest(kWriteSettingClass, kExtraSettingsSub);
  std::memcpy(&report[4], settings.data(), settings.size());
  return Exchange(report, Pause::Busy1);
}

// A first data byte of 0xFF marks erased settings: settings stay zeroed and *blank, when given,
// becomes true. On failure nothing is written to settings or blank.
int CUSBDriver::GetExtraSettings(ExtraSettings& settings, bool* blank) {
  DeviceReport report = MakeRequest(kReadSettingClass, kExtraSettingsSub);
  const int result = Exchange(report, Pause::Busy1);
  if (result != 0) return result;
  settings.fill(0);
  const bool erased = report[4] == 0xFF;
  if (!erased) CopyData(report, settings);
  if (blank != nullptr) *blank = erased;
  return result;
}

// Byte 4 holds value bits 0-7. Byte 5 holds value bits 8-9 in bits 0-1, the fixed bits in 2-4 and
// play mode bits 0-2 in bits 5-7, so value 0x3FF with mode 1 gives FF 3F. Higher bits of value and
// mode are dropped, and no pause follows.
int CUSBDriver::SetSlotBinding(std::uint16_t deviceIndex, std::uint16_t value,
                               std::uint8_t playMode) {
  DeviceReport report = MakeRequest(kWriteSettingClass, kSlotBindingSub, deviceIndex);
  report[4] = static_cast<std::uint8_t>(value);
  report[5] = static_cast<std::uint8_t>(((value >> 8) & 0x03) | kBindingFixedBits |
                                        ((playMode & 0x07) << 5));
  return Exchange(report, Pause::None);
}

// Reverses SetSlotBinding's packing and ignores the fixed bits: bytes FF 3F read as value 3 * 256
// + 255 = 1023 and mode 1.
int CUSBDriver::GetSlotBinding(std::uint16_t deviceIndex, std::uint16_t& value,
                               std::uint8_t& playMode) {
  DeviceReport report = MakeRequest(kReadSettingClass, kSlotBindingSub, deviceIndex);
  const int result = Exchange(report, Pause::None);
  if (result == 0) {
    value = static_cast<std::uint16_t>((report[5] & 0x03) * 256 + report[4]);
    playMode = static_cast<std::uint8_t>(report[5] >> 5);
  }
  return result;
}

// Only the low byte of deviceIndex is sent as the index, so 0x0105 goes as 0x0005, whereas
// GetSlotName sends all 16 bits. At most NameLength() bytes are copied and the rest stay zero.
int CUSBDriver::SetSlotName(std::uint16_t deviceIndex, std::span<const std::uint8_t> nameBytes) {
  DeviceReport report = MakeRequest(kWriteSettingClass, kSlotNameSub, deviceIndex & 0xFF);
  std::memcpy(&report[4], nameBytes.data(), std::min(nameBytes.size(), NameLength()));
  return Exchange(report, Pause::Busy1);
}

// A first byte of 0xFF means no name and leaves name all zeros; on failure name is untouched.
int CUSBDriver::GetSlotName(std::uint16_t deviceIndex, SlotNameBytes& name) {
  DeviceReport report = MakeRequest(kReadSettingClass, kSlotNameSub, deviceIndex);
  const int result = Exchange(report, Pause::Busy1);
  if (result != 0) return result;
  name.fill(0);
  if (report[4] != 0xFF) std::memcpy(name.data(), &report[4], NameLength());
  return result;
}

// The slot code goes in the index and the device code little-endian in bytes 4-5, so
// kOwnDefaultDeviceCode goes as FF 00; a four-unit sleep follows.
int CUSBDriver::SetKeyFunction(std::uint16_t slotCode, std::uint16_t deviceCode) {
  DeviceReport report = MakeRequest(kWriteSettingClass, kKeyFunctionSub, slotCode);
  WriteU16(&report[4], deviceCode);
  return Exchange(report, Pause::Sleep4);
}

int CUSBDriver::GetKeyFunction(std::uint16_t slotCode, std::uint16_t& deviceCode) {
  DeviceReport report = MakeRequest(kReadSettingClass, kKeyFunctionSub, slotCode);
  const int result = Exchange(report, Pause::None);
  if (result == 0) deviceCode = ReadU16(&report[4]);
  return result;
}

// Both this write and GetPerformance sleep one unit after the exchange.
int CUSBDriver::SetPerformance(const SensorBytes& sensor) {
  DeviceReport report = MakeRequest(kWriteSettingClass, kPerformanceSub);
  std::memcpy(&report[4], sensor.data(), sensor.size());
  return Exchange(report, Pause::Sleep1);
}

int CUSBDriver::GetPerformance(SensorBytes& sensor) {
  DeviceReport report = MakeRequest(kReadSettingClass, kPerformanceSub);
  const int result = Exchange(report, Pause::Sleep1);
  if (result == 0) CopyData(report, sensor);
  return result;
}

// The write sleeps four units, while GetWheelFlags returns with no pause.
int CUSBDriver::SetWheelFlags(std::uint8_t flags) {
  DeviceReport report = MakeRequest(kWriteSettingClass, kWheelFlagsSub);
  report[4] = flags;
  return Exchange(report, Pause::Sleep4);
}

int CUSBDriver::GetWheelFlags(std::uint8_t& flags) {
  DeviceReport report = MakeRequest(kReadSettingClass, kWheelFlagsSub);
  const int result = Exchange(report, Pause::None);
  if (result == 0) flags = report[4];
  return result;
}

int CUSBDriver::SetReportInterval(std::uint8_t milliseconds) {
  DeviceReport report = MakeRequest(kWriteSettingClass, kReportIntervalSub);
  report[4] = milliseconds;
  return Exchange(report, Pause::Sleep1);
}

int CUSBDriver::GetReportInterval(std::uint8_t& milliseconds) {
  DeviceReport report = MakeRequest(kReadSettingClass, kReportIntervalSub);
  const int result = Exchange(report, Pause::Sleep1);
  if (result == 0) milliseconds = report[4];
  return result;
}

// Class 0x53 works on the device index named by the last slot command, so a slot name or binding
// command for the slot must come first, as WriteSlot does. count goes in the index, first picks
// sub-command 0x00 over 0x01, and at most 60 event bytes are sent.
int CUSBDriver::WriteSlotEvents(std::span<const std::uint8_t> events, std::uint16_t count,
                                bool first) {
  const std::uint8_t sub = first ? kFirstEventWriteSub : kNextEventWriteSub;
  DeviceReport report = MakeRequest(kSlotEventsClass, sub, count);
  std::memcpy(&report[4], events.data(), std::min(events.size(), kReportDataSize));
  return Exchange(report, Pause::Sleep4);
}

// n is capped at 15 before it goes in the index. On success the first 4 * n bytes of out, or all
// of out if it is shorter, receive the data, so n = 20 becomes 15 and fills 60 bytes.
int CUSBDriver::ReadSlotEvents(std::uint16_t n, bool first, std::span<std::uint8_t> out) {
  n = std::min(n, kMaxEventsPerReport);
  const std::uint8_t sub = first ? kFirstEventReadSub : kNextEventReadSub;
  DeviceReport report = MakeRequest(kSlotEventsClass, sub, n);
  const int result = Exchange(report, Pause::None);
  if (result == 0) CopyData(report, out.first(std::min(out.size(), kEventBytes * n)));
  return result;
}

int CUSBDriver::StoreSettings() {
  DeviceReport report = MakeRequest(kFlashClass, kStoreSettingsSub);
  return Exchange(report, Pause::Busy1);
}

int CUSBDriver::ResetToDefaults() {
  DeviceReport report = MakeRequest(kFlashClass, kResetToDefaultsSub);
  report[4] = 1;
  return Exchange(report, Pause::Busy1);
}

// code is the sub-command itself, such as kPollCalibrationSub or kControlCalibrationSub; status is
// reply byte 4, written only on success.
int CUSBDriver::Calibrate(std::uint8_t code, std::uint8_t value, std::uint8_t& status) {
  DeviceReport report = MakeRequest(kCalibrationClass, code);
  report[4] = value;
  const int result = Exchange(report, Pause::Sleep1);
  if (result == 0) status = report[4];
  return result;
}

// A closed driver returns 1 with info untouched. Otherwise info is zeroed first, so a failed
// exchange leaves zeros and a success copies the whole reply, header bytes included.
int CUSBDriver::GetFirmwareInfo(FirmwareInfo& info) {
  if (!IsOpen()) return 1;
  info.fill(0);
  DeviceReport report = MakeRequest(kFirmwareClass, kFirmwareInfoSub);
  const int result = Exchange(report, Pause::None);
  if (result == 0) info = report;
  return result;
}

// index is read from bytes 6-7 only when reply byte 4 equals 4; otherwise it keeps its value even
// though 0 is returned.
int CUSBDriver::GetInfoIndex(std::uint16_t& index) {
  DeviceReport report = MakeRequest(kFirmwareClass, kInfoIndexSub);
  const int result = Exchange(report, Pause::None);
  if (result == 0 && report[4] == 4) index = ReadU16(&report[6]);
  return result;
}

// Info block n is sub-command 0x20 + n, so n = 3 gives 0x23, and the cast wraps sums past 0xFF. A
// closed driver returns 1 with block untouched; a failed exchange leaves block zeroed.
int CUSBDriver::GetInfoBlock(std::uint8_t n, InfoBlock& block) {
  if (!IsOpen()) return 1;
  block.fill(0);
  const auto sub = static_cast<std::uint8_t>(kFirstInfoBlockSub + n);
  DeviceReport report = MakeRequest(kFirmwareClass, sub);
  const int result = Exchange(report, Pause::None);
  if (result == 0) CopyData(report, block);
  return result;
}

}  // namespace vespera

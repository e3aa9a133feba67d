/*
 * Answers the device-wide commands against the shared MouseState. Answer looks up a member handler
 * by the request's class and sub-command in a fixed table and calls it, returning nothing when no
 * row matches. Handlers that only change state echo the request, while getters build a reply with
 * ReplyTo and fill its data bytes. Calibration is a small state machine: ControlCalibration starts
 * or ends it, and each PollCalibration advances it, so a result appears only after enough polls.
 * StoreSettings and ResetToDefaults are the only handlers here that write `committed`.
 */
#include "vmouse/model/DeviceCommands.h"

#include "device/WireCommands.h"

#include <array>

namespace vespera::vmouse {
namespace {

constexpr std::uint8_t kReady = 1;
constexpr std::uint8_t kLiftModeBits = 0x06;  // manual lift-off distance, SensorBlock byte 7

CalibrationStatus StatusOf(Calibration calibration) {
  switch (calibration) {
    case Calibration::Running: return CalibrationStatus::Running;
    case Calibration::Succeeded: return CalibrationStatus::Succeeded;
    case Calibration::Failed: return CalibrationStatus::Failed;
    case Calibration::Idle: break;
  }
  return CalibrationStatus::Idle;
}

}  // namespace

DeviceCommands::DeviceCommands(MouseState& state) : state_(state) {}

// A null handler means no table row matched, and DeviceModel turns the empty optional into no
// input report at all.
std::optional<Report> DeviceCommands::Answer(const Report& request) {
  const Handler handler = Find(request[0], request[1]);
  if (handler == nullptr) return std::nullopt;
  return (this->*handler)(request);
}

DeviceCommands::Handler DeviceCommands::Find(std::uint8_t commandClass,
                                             std::uint8_t subCommand) {
  struct Command {
    std::uint8_t commandClass;
    std::uint8_t subCommand;
    Handler handler;
  };
  // Rows are searched linearly by class and sub-command. After the folding below, the info-block
  // row stands for a whole range of firmware sub-commands.
  static constexpr std::array kCommands = {
      Command{kDeviceQueryClass, kDeviceInfoSub, &DeviceCommands::GetDeviceInfo},
      Command{kDeviceQueryClass, kDeviceStateSub, &DeviceCommands::GetDeviceState},
      Command{kSyncClass, kSyncSub, &DeviceCommands::SendSync},
      Command{kEventClass, kEventConfigSub, &DeviceCommands::SetEventConfig},
      Command{kEventClass, kAckEventSub, &DeviceCommands::AckEvent},
      Command{kFlashClass, kStoreSettingsSub, &DeviceCommands::StoreSettings},
      Command{kFlashClass, kResetToDefaultsSub, &DeviceCommands::ResetToDefaults},
      Command{kCalibrationClass, kPollCalibrationSub, &DeviceCommands::PollCalibration},
      Command{kCalibrationClass, kControlCalibrationSub, &DeviceCommands::ControlCalibration},
      Command{kFirmwareClass, kFirmwareInfoSub, &DeviceCommands::GetFirmwareInfo},
      Command{kFirmwareClass, kInfoIndexSub, &DeviceCommands::GetInfoIndex},
      Command{kFirmwareClass, kFirstInfoBlockSub, &DeviceCommands::GetInfoBlock},
  };
  // Every firmware sub-command from the first info block up reads an info block.
  if (commandClass == kFirmwareClass && subCommand >= kFirstInfoBlockSub) {
    // Only this local copy is folded; the request keeps its real sub-command, so GetInfoBlock can
    // still work out which block was asked for.
    subCommand = kFirstInfoBlockSub;
  }
  for (const Command& command : kCommands) {
    if (command.commandClass == commandClass && command.subCommand == subCommand) {
      return command.handler;
    }
  }
  return nullptr;
}

// --- information and state ---

Report DeviceCommands::GetDeviceInfo(const Report& request) {
  const Identity& identity = state_.identity;
  Report reply = ReplyTo(request);
  PutData(reply, identity.infoWord);
  WriteU16(reply, 8, identity.infoShort);
  reply[10] = identity.nameLength;
  return reply;
}

// Bytes 4-8: ready, selected CPI stage, report interval, an event waiting for AckEvent,
// active profile; bytes 9-23 are 0.
Report DeviceCommands::GetDeviceState(const Report& request) {
  const ProfileData& profile = ActiveProfile(state_.working);
  Report reply = ReplyTo(request);
  reply[4] = kReady;
  // Stage and interval come from the active profile of `working`, so changes not yet stored
  // already show here.
  reply[5] = profile.sensor[kSensorSelectedStage];
  reply[6] = profile.reportInterval;
  reply[7] = state_.events.eventPending ? 1 : 0;
  // ActiveProfileIndex maps an out-of-range activeProfile to 0, so this byte stays within 0-4.
  reply[8] = static_cast<std::uint8_t>(ActiveProfileIndex(state_.working));
  return reply;
}

Report DeviceCommands::SendSync(const Report& request) {
  // The request is only counted and comes back unchanged as the reply.
  ++state_.syncCount;
  return request;
}

// --- event reporting ---

Report DeviceCommands::SetEventConfig(const Report& request) {
  EventConfig& events = state_.events;
  // Any other index leaves the configuration as it was but is still echoed.
  if (IndexOf(request) == kEventMaskIndex) {
    events.mask = ReadU32(request, 4);
    events.flags = request[8];
  } else if (IndexOf(request) == kPendingNoticeIndex) {
    events.pendingNotices = request[4] == 1;
  }
  return request;
}

Report DeviceCommands::AckEvent(const Report& request) {
  // Only the pending-notice index clears the flag that DeviceModel::Notices sets; GetDeviceState
  // byte 7 then reads 0.
  if (IndexOf(request) == kPendingNoticeIndex) state_.events.eventPending = false;
  return request;
}

// --- flash ---

Report DeviceCommands::StoreSettings(const Report& request) {
  ++state_.storeCount;
  // Copies all working settings over the committed ones, including the active profile number and
  // the shared DebounceBlock. Event configuration and calibration state are not part of
  // FlashSettings and are left as they are.
  state_.committed = state_.working;
  return request;
}

// A factory reset writes the flash at once; the host's event configuration is not flash.
Report DeviceCommands::ResetToDefaults(const Report& request) {
  ++state_.resetCount;
  // The request is counted whatever byte 4 holds, but only a value of 1 resets anything.
  if (request[4] != 1) return request;
  state_.working = FactorySettings();
  // Overwriting `committed` as well means a later PowerOff brings back the factory settings, not
  // the last store.
  state_.committed = state_.working;
  state_.calibration = Calibration::Idle;
  state_.calibrationPolls = 0;
  // Slot event reads start again from the first event; selectedSlotIndex and the event
  // configuration keep their values.
  state_.readPosition = 0;
  return request;
}

// --- calibration of the lift-off distance ---

// Byte 4 = 1 starts (or restarts) a calibration, 0 ends it; another value changes nothing.
Report DeviceCommands::ControlCalibration(const Report& request) {
  // Starting clears the poll count, so a restart waits the full calibrationPollsNeeded polls
  // again.
  if (request[4] == 1) {
    state_.calibration = Calibration::Running;
    state_.calibrationPolls = 0;
  } else if (request[4] == 0) {
    state_.calibration = Calibration::Idle;
  }
  return CalibrationReply(request);
}

// The first calibrationPollsNeeded polls of a calibration answer "running", the next one
// its result, which later polls repeat until the host ends the calibration.
Report DeviceCommands::PollCalibration(const Report& request) {
  if (state_.calibration == Calibration::Running) {
    // With calibrationPollsNeeded at 10, polls 1-10 raise the count to 10 and answer Running, and
    // poll 11 finds 10 >= 10 and answers Succeeded or Failed. A value of 0 finishes on the first
    // poll. Once the state has left Running, polls change nothing and repeat the result.
    if (state_.calibrationPolls >= state_.calibrationPollsNeeded) {
      FinishCalibration();
    } else {
      ++state_.calibrationPolls;
    }
  }
  return CalibrationReply(request);
}

// A measured surface becomes the active profile's lift-off: the calibrated code and
// distance, and the manual distance no longer in force.
void DeviceCommands::FinishCalibration() {
  // A failed calibration leaves the sensor block untouched.
  if (state_.calibrationFails) {
    state_.calibration = Calibration::Failed;
    return;
  }
  state_.calibration = Calibration::Succeeded;
  std::array<std::uint8_t, 10>& sensor = ActiveProfile(state_.working).sensor;
  sensor[kSensorLiftCode] = kCalibratedLiftCode;
  sensor[kSensorLiftValue] = state_.calibratedLiftValue;
  // Only bits 1-2 are cleared: for example 0x07 becomes 0x01, and the other bits of byte 7 stay as
  // they were.
  sensor[kSensorLiftFlags] &= static_cast<std::uint8_t>(~kLiftModeBits);
}

Report DeviceCommands::CalibrationReply(const Report& request) const {
  Report reply = ReplyTo(request);
  // StatusOf maps the internal enum to the wire values, with Idle as its fallback.
  reply[4] = static_cast<std::uint8_t>(StatusOf(state_.calibration));
  return reply;
}

// --- firmware information ---

Report DeviceCommands::GetFirmwareInfo(const Report& request) {
  Report reply = ReplyTo(request);
  PutData(reply, state_.identity.firmwareInfo);
  return reply;
}

Report DeviceCommands::GetInfoIndex(const Report& request) {
  Report reply = ReplyTo(request);
  reply[4] = state_.identity.infoIndexTag;
  WriteU16(reply, 6, state_.identity.appInfoIndex);
  return reply;
}

Report DeviceCommands::GetInfoBlock(const Report& request) {
  // Find routes only sub-commands from kFirstInfoBlockSub up to this handler, so block is 0 or
  // more. The first such sub-command reads block 0, and the one appInfoIndex past it (1 by
  // default) reads the app block.
  const int block = request[1] - kFirstInfoBlockSub;
  Report reply = ReplyTo(request);
  // Block 0 is tested first, so with appInfoIndex set to 0 the version block is the one returned.
  if (block == 0) {
    PutData(reply, state_.identity.versionBlock);
  } else if (block == state_.identity.appInfoIndex) {
    PutData(reply, state_.identity.appBlock);
  } else {
    // Any other block number gets ErasedReplyTo's reply instead of a ReplyTo reply.
    return ErasedReplyTo(request);
  }
  return reply;
}

}  // namespace vespera::vmouse

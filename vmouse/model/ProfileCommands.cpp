/*
 * Answers the per-profile commands of the write-setting, read-setting and slot-event classes
 * against the working flash settings, through a table of member handlers keyed by class and
 * sub-command. Slot, key-function, sensor, wheel, interval and timing settings go to the active
 * profile. Names address a profile by byte 2, and key functions address a button by its slot code.
 * Slot name and binding commands also select a device index and rewind the read position, and the
 * event reports then work on that index. Changes reach `committed` only when StoreSettings copies
 * them.
 */
#include "vmouse/model/ProfileCommands.h"

#include "device/WireCommands.h"

#include <algorithm>
#include <array>

namespace vespera::vmouse {
namespace {

constexpr int kEventsPerReport = 15;  // 60 data bytes of four-byte events
constexpr int kEventSize = 4;
constexpr DeviceEvent kErasedEvent = {0xFF, 0xFF, 0xFF, 0xFF};  // reads as an end event

constexpr int kPlayModeShift = 5;

// A name command carries its profile or device index in byte 2 alone.
int NameIndexOf(const Report& request) { return request[2]; }

}  // namespace

ProfileCommands::ProfileCommands(MouseState& state) : state_(state) {}

// Handlers that only store something echo the request. Readers reply through ReplyTo or, for an
// index the mouse lacks, through ErasedReplyTo.
std::optional<Report> ProfileCommands::Answer(const Report& request) {
  const Handler handler = Find(request[0], request[1]);
  if (handler == nullptr) return std::nullopt;
  return (this->*handler)(request);
}

ProfileCommands::Handler ProfileCommands::Find(std::uint8_t commandClass,
                                               std::uint8_t subCommand) {
  struct Command {
    std::uint8_t commandClass;
    std::uint8_t subCommand;
    Handler handler;
  };
  // Both event-write sub-commands share one handler, as do both event-read sub-commands; each
  // handler tells first from next by request[1].
  static constexpr std::array kCommands = {
      Command{kWriteSettingClass, kActiveProfileSub, &ProfileCommands::SetActiveProfile},
      Command{kReadSettingClass, kActiveProfileSub, &ProfileCommands::GetActiveProfile},
      Command{kWriteSettingClass, kProfileNameSub, &ProfileCommands::SetProfileName},
      Command{kReadSettingClass, kProfileNameSub, &ProfileCommands::GetProfileName},
      Command{kWriteSettingClass, kUserBlockSub, &ProfileCommands::WriteUserBlock},
      Command{kReadSettingClass, kUserBlockSub, &ProfileCommands::ReadUserBlock},
      Command{kWriteSettingClass, kExtraSettingsSub, &ProfileCommands::SetExtraSettings},
      Command{kReadSettingClass, kExtraSettingsSub, &ProfileCommands::GetExtraSettings},
      Command{kWriteSettingClass, kSlotBindingSub, &ProfileCommands::SetSlotBinding},
      Command{kReadSettingClass, kSlotBindingSub, &ProfileCommands::GetSlotBinding},
      Command{kWriteSettingClass, kSlotNameSub, &ProfileCommands::SetSlotName},
      Command{kReadSettingClass, kSlotNameSub, &ProfileCommands::GetSlotName},
      Command{kWriteSettingClass, kKeyFunctionSub, &ProfileCommands::SetKeyFunction},
      Command{kReadSettingClass, kKeyFunctionSub, &ProfileCommands::GetKeyFunction},
      Command{kWriteSettingClass, kPerformanceSub, &ProfileCommands::SetPerformance},
      Command{kReadSettingClass, kPerformanceSub, &ProfileCommands::GetPerformance},
      Command{kWriteSettingClass, kWheelFlagsSub, &ProfileCommands::SetWheelFlags},
      Command{kReadSettingClass, kWheelFlagsSub, &ProfileCommands::GetWheelFlags},
      Command{kWriteSettingClass, kReportIntervalSub, &ProfileCommands::SetReportInterval},
      Command{kReadSettingClass, kReportIntervalSub, &ProfileCommands::GetReportInterval},
      Command{kSlotEventsClass, kFirstEventWriteSub, &ProfileCommands::WriteSlotEvents},
      Command{kSlotEventsClass, kNextEventWriteSub, &ProfileCommands::WriteSlotEvents},
      Command{kSlotEventsClass, kFirstEventReadSub, &ProfileCommands::ReadSlotEvents},
      Command{kSlotEventsClass, kNextEventReadSub, &ProfileCommands::ReadSlotEvents},
  };
  for (const Command& command : kCommands) {
    if (command.commandClass == commandClass && command.subCommand == subCommand) {
      return command.handler;
    }
  }
  return nullptr;
}

// --- the active profile ---

Report ProfileCommands::SetActiveProfile(const Report& request) {
  // A profile number of 5 or higher, or the locked fault, leaves the profile as it was, and the
  // request is still echoed. Only `working` changes, so a PowerOff without StoreSettings returns
  // to the stored profile.
  if (request[4] < kProfileCount && !state_.activeProfileLocked) {
    state_.working.activeProfile = request[4];
  }
  return request;
}

Report ProfileCommands::GetActiveProfile(const Report& request) {
  Report reply = ReplyTo(request);
  reply[4] = static_cast<std::uint8_t>(ActiveProfileIndex(state_.working));
  return reply;
}

// --- names: exactly the name length's bytes; the rest of a stored name stays ---

Report ProfileCommands::SetProfileName(const Report& request) {
  // Names address any of the five profiles by byte 2, not only the active one; an index of 5 or
  // more is ignored.
  if (ProfileData* profile = ProfileAt(NameIndexOf(request))) {
    TakeData(profile->name, request, NameLength());
  }
  return request;
}

Report ProfileCommands::GetProfileName(const Report& request) {
  const ProfileData* profile = ProfileAt(NameIndexOf(request));
  if (profile == nullptr) return ErasedReplyTo(request);
  Report reply = ReplyTo(request);
  // Sends the same NameLength() bytes that SetProfileName writes, so with nameLength 32 only the
  // first 32 bytes of the stored name travel.
  PutData(reply, profile->name, NameLength());
  return reply;
}

Report ProfileCommands::SetSlotName(const Report& request) {
  // Selecting comes before the range check, so even an index of 20 or more becomes the target of
  // the next 0x53 reports and rewinds the read position.
  SelectSlot(IndexOf(request));
  if (SlotData* slot = SlotAt(IndexOf(request))) TakeData(slot->name, request, NameLength());
  return request;
}

Report ProfileCommands::GetSlotName(const Report& request) {
  SelectSlot(IndexOf(request));
  const SlotData* slot = SlotAt(IndexOf(request));
  if (slot == nullptr) return ErasedReplyTo(request);
  Report reply = ReplyTo(request);
  PutData(reply, slot->name, NameLength());
  return reply;
}

// --- the DebounceBlock, shared by all profiles ---

Report ProfileCommands::WriteUserBlock(const Report& request) {
  // Only user block 0 exists: a write to another index is echoed and dropped, and a read of one
  // answers erased.
  if (IndexOf(request) == 0) TakeData(state_.working.userBlock0, request);
  return request;
}

Report ProfileCommands::ReadUserBlock(const Report& request) {
  if (IndexOf(request) != 0) return ErasedReplyTo(request);
  Report reply = ReplyTo(request);
  PutData(reply, state_.working.userBlock0);
  return reply;
}

// --- slots and buttons ---

Report ProfileCommands::SetSlotBinding(const Report& request) {
  SelectSlot(IndexOf(request));
  if (SlotData* slot = SlotAt(IndexOf(request))) {
    // Byte 4 holds the low eight bits of the binding, bits 0-1 of byte 5 its top two, and bits 5-7
    // of byte 5 the play mode. For bytes 0x34 and 0x62 this gives binding 0x234 and play mode 3;
    // bits 2-4 of byte 5 are not kept.
    slot->bindingValue = static_cast<std::uint16_t>(request[4] | (request[5] & 0x03) << 8);
    slot->playMode = static_cast<std::uint8_t>(request[5] >> kPlayModeShift);
  }
  return request;
}

Report ProfileCommands::GetSlotBinding(const Report& request) {
  SelectSlot(IndexOf(request));
  const SlotData* slot = SlotAt(IndexOf(request));
  if (slot == nullptr) return ErasedReplyTo(request);
  Report reply = ReplyTo(request);
  reply[4] = static_cast<std::uint8_t>(slot->bindingValue);
  // Rebuilds byte 5 from the stored parts and sets kBindingFixedBits where the dropped bits were.
  // The example above reads back byte 4 as 0x34 and byte 5 as 0x62 combined with those fixed bits.
  reply[5] = static_cast<std::uint8_t>((slot->bindingValue >> 8 & 0x03) | kBindingFixedBits |
                                       slot->playMode << kPlayModeShift);
  return reply;
}

Report ProfileCommands::SetKeyFunction(const Report& request) {
  // The index field is a slot code, not a button number: 0xB5 is found at position 5 of
  // kSlotCodes, the sixth button. A code not in the table is ignored here and read back as erased.
  if (std::uint16_t* function = KeyFunctionAt(IndexOf(request))) *function = ReadU16(request, 4);
  return request;
}

Report ProfileCommands::GetKeyFunction(const Report& request) {
  const std::uint16_t* function = KeyFunctionAt(IndexOf(request));
  if (function == nullptr) return ErasedReplyTo(request);
  Report reply = ReplyTo(request);
  WriteU16(reply, 4, *function);
  return reply;
}

// --- performance, wheel and button timing of the active profile ---

Report ProfileCommands::SetExtraSettings(const Report& request) {
  // These settings go to the active profile alone, because the request carries no profile number.
  TakeData(Active().extraSettings, request);
  return request;
}

Report ProfileCommands::GetExtraSettings(const Report& request) {
  Report reply = ReplyTo(request);
  PutData(reply, Active().extraSettings);
  return reply;
}

Report ProfileCommands::SetPerformance(const Report& request) {
  TakeData(Active().sensor, request);
  return request;
}

Report ProfileCommands::GetPerformance(const Report& request) {
  Report reply = ReplyTo(request);
  PutData(reply, Active().sensor);
  return reply;
}

Report ProfileCommands::SetWheelFlags(const Report& request) {
  // PressButton lets index 7 scroll natively while bit 0 is clear, and index 8 while bit 1 is
  // clear.
  Active().wheelFlags = request[4];
  return request;
}

Report ProfileCommands::GetWheelFlags(const Report& request) {
  Report reply = ReplyTo(request);
  reply[4] = Active().wheelFlags;
  return reply;
}

Report ProfileCommands::SetReportInterval(const Report& request) {
  Active().reportInterval = request[4];
  return request;
}

Report ProfileCommands::GetReportInterval(const Report& request) {
  Report reply = ReplyTo(request);
  reply[4] = Active().reportInterval;
  return reply;
}

// --- events of the device index the last slot command named ---

Report ProfileCommands::WriteSlotEvents(const Report& request) {
  // The target is the device index the last slot command selected, looked up in the active
  // profile. An index outside 0-19 drops the events, but the request is still echoed.
  SlotData* slot = SlotAt(state_.selectedSlotIndex);
  if (slot == nullptr) return request;
  // The first write sub-command starts the list afresh, and the next ones append.
  if (request[1] == kFirstEventWriteSub) slot->events.clear();
  // The index field gives the number of events in this report, capped at the 15 that fit in the
  // data bytes.
  const int count = std::min<int>(IndexOf(request), kEventsPerReport);
  // Events past 1024 are dropped without error: with 1020 stored, a report of 15 adds only 4. End
  // events are stored like any other event and do not stop the copy.
  for (int i = 0; i < count && static_cast<int>(slot->events.size()) < kMaxSlotEvents; ++i) {
    DeviceEvent event{};
    std::copy_n(request.begin() + kDataStart + i * kEventSize, kEventSize, event.begin());
    slot->events.push_back(event);
  }
  return request;
}

Report ProfileCommands::ReadSlotEvents(const Report& request) {
  const SlotData* slot = SlotAt(state_.selectedSlotIndex);
  if (slot == nullptr) return ErasedReplyTo(request);
  // Only the first read sub-command rewinds, apart from SelectSlot and a factory reset; the next
  // ones continue where the last reply stopped.
  if (request[1] == kFirstEventReadSub) state_.readPosition = 0;
  // A negative position, which only MutableState can set, counts as 0.
  const int start = std::max(state_.readPosition, 0);
  const int count = std::min<int>(IndexOf(request), kEventsPerReport);
  Report reply = ReplyTo(request);
  for (int i = 0; i < count; ++i) {
    const std::size_t position = static_cast<std::size_t>(start + i);
    // With 20 stored events and reads of 15, the first reply carries events 0-14. The second
    // carries events 15-19 followed by ten erased events, and the position moves to 30.
    const DeviceEvent& event =
        position < slot->events.size() ? slot->events[position] : kErasedEvent;
    std::copy(event.begin(), event.end(), reply.begin() + kDataStart + i * kEventSize);
  }
  // Past the last event everything reads as erased flash, so the position can stop there.
  state_.readPosition = std::min(start + count, kMaxSlotEvents);
  return reply;
}

// --- lookups ---

ProfileData& ProfileCommands::Active() { return ActiveProfile(state_.working); }

ProfileData* ProfileCommands::ProfileAt(int index) {
  // Unlike SlotAt, this reaches any profile, not only the active one.
  if (index < 0 || index >= kProfileCount) return nullptr;
  return &state_.working.profiles[index];
}

SlotData* ProfileCommands::SlotAt(int deviceIndex) {
  if (deviceIndex < 0 || deviceIndex >= kDeviceIndexCount) return nullptr;
  // Slots are found in the active profile, so a profile change between a slot command and its
  // event reports changes which slot those reports reach.
  return &Active().slots[deviceIndex];
}

std::uint16_t* ProfileCommands::KeyFunctionAt(int slotCode) {
  // slotCode is compared with each byte after promotion, so a value above 0xFF never matches.
  const auto found = std::find(kSlotCodes.begin(), kSlotCodes.end(), slotCode);
  if (found == kSlotCodes.end()) return nullptr;
  return &Active().keyFunctions[found - kSlotCodes.begin()];
}

// The 0x53 reports carry no device index: they apply to the one the last slot command
// named, even one the mouse does not have (its events are then dropped, not written into
// the slot named before).
void ProfileCommands::SelectSlot(int deviceIndex) {
  // Setting the index even when it is out of range keeps later event writes from landing in the
  // slot named before.
  state_.selectedSlotIndex = deviceIndex;
  state_.readPosition = 0;
}

int ProfileCommands::NameLength() const {
  // A nameLength above 60, settable through MutableState, is capped to the 60 data bytes; a
  // nameLength of 0 makes name commands carry no name bytes.
  return std::min<int>(state_.identity.nameLength, kMaxNameLength);
}

}  // namespace vespera::vmouse

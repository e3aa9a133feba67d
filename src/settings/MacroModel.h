#pragma once
// The macro model: a MacroRecord of up to 400 MacroEvents, the 55 macro
// slots, the mouse's 4-byte device events, and the encodings between them.

#include "device/SlotTransfer.h"
#include "settings/ProfileModel.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vespera {

inline constexpr int kMacroEventCount = 400;
inline constexpr int kMacroEventSize = 12;
inline constexpr int kMacroEventBlockSize = kMacroEventCount * kMacroEventSize;  // 4800, KEY_INFO
inline constexpr int kSlotCount = 55;
inline constexpr int kSlotsPerGroup = 11;
inline constexpr int kFirstSlotDeviceIndex = 9;
// The largest delay anywhere in the program, the largest the device encoding carries.
inline constexpr std::uint32_t kMaxMacroDelay = 16776704;  // 0xFFFE00

// Event codes.
inline constexpr std::uint8_t kWaitEvent = 0x00;
inline constexpr std::uint8_t kLeftButtonEvent = 0x9A;
inline constexpr std::uint8_t kRightButtonEvent = 0x9B;
inline constexpr std::uint8_t kMiddleButtonEvent = 0x9C;
inline constexpr std::uint8_t kWheelEvent = 0x9D;
inline constexpr std::uint8_t kSideButton4Event = 0x9E;
inline constexpr std::uint8_t kSideButton5Event = 0x9F;
inline constexpr std::uint8_t kMovementEvent = 0xF7;

// Type bytes of the device events (byte 1): type in bits 7-5, bits 4-2 set, sub-type in
// bits 1-0.
inline constexpr std::uint8_t kUnusedEventType = 0x1C;
inline constexpr std::uint8_t kPressEventType = 0x3C;
inline constexpr std::uint8_t kReleaseEventType = 0x5C;
inline constexpr std::uint8_t kHorizontalEventType = 0x9C;
inline constexpr std::uint8_t kVerticalEventType = 0x9D;
inline constexpr std::uint8_t kWheelEventType = 0x9E;
inline constexpr std::uint8_t kEndEventType = 0xFC;

// The device event that ends every event list.
inline constexpr DeviceEventBytes kEndEvent = {0x00, kEndEventType, 0x00, 0x00};

// 12 bytes, little-endian. For a movement (0xF7) the delay field holds the horizontal
// movement in its low 16 bits and the vertical one in its high 16 bits, both signed.
struct MacroEvent {
  std::uint8_t flag = 0;  // 0 press (wheel: down), 1 release (wheel: up)
  std::uint8_t code = 0;
  std::uint16_t reserved1 = 0;
  std::uint32_t delay = 0;
  std::uint32_t reserved2 = 0;

  bool IsEnd() const { return code == 0 && delay == 0; }
  std::int16_t MoveX() const { return static_cast<std::int16_t>(delay & 0xFFFF); }
  std::int16_t MoveY() const { return static_cast<std::int16_t>(delay >> 16); }
  void SetMovement(std::int16_t x, std::int16_t y) {
    delay = static_cast<std::uint16_t>(x) | (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16);
  }
  bool operator==(const MacroEvent&) const = default;
};

struct MacroRecord {
  std::uint8_t loopType = 0;     // 0 run once, 1 toggle loop, 2 hold loop
  std::uint8_t repeatCount = 0;  // kept in files only
  std::u16string name;           // at most 259 units
  std::array<MacroEvent, kMacroEventCount> events{};

  bool operator==(const MacroRecord&) const = default;
};

using MacroEventBlock = std::array<std::uint8_t, kMacroEventBlockSize>;
MacroEventBlock EventsToBytes(const std::array<MacroEvent, kMacroEventCount>& events);
std::array<MacroEvent, kMacroEventCount> EventsFromBytes(const MacroEventBlock& bytes);

// The record's name field as the mouse's name commands take it: 260 UTF-16LE units.
std::array<std::uint8_t, 2 * kNameFieldUnits> NameFieldBytes(const std::u16string& name);

// Brings a loaded record into range: events after the end of the list are cleared and
// every delay (not a movement) above kMaxMacroDelay becomes kMaxMacroDelay.
void NormalizeMacroRecord(MacroRecord& record);

// How many device events the record needs; eventLimit -1 means all 400. eventsBeforeEnd, when given,
// receives the number of MacroEvents before the end of the list.
int CountDeviceEvents(const MacroRecord& record, int eventLimit = -1, int* eventsBeforeEnd = nullptr);

// The `play mode` of a loop type and the loop type of a play mode.
std::uint8_t PlayModeOfLoopType(std::uint8_t loopType);
std::uint8_t LoopTypeOfPlayMode(std::uint8_t playMode);


inline constexpr std::size_t kDeviceEventBuffer = 1024;

// DownloadMacro steps 1, 2, 5 and 6: compaction, the delay-1 rule, the encoding of the
// first 200 working events and the end event. Never more than 1024 device events: the
// encoding stops before the first event whose device events no longer fit in front of
// the end event, which always comes last.
std::vector<DeviceEventBytes> EncodeDeviceEvents(const MacroRecord& record);
std::uint16_t DelayWord(std::uint32_t delay);
// One wheel step, up or down, followed by the wait of delayWord (see DelayWord).
DeviceEventBytes WheelStepEvent(bool up, std::uint16_t delayWord);

// ReadButtonMacro steps 4 and 5: the events read back (up to the first end event) decoded
// and spread into the record's event list.
void DecodeDeviceEvents(std::span<const DeviceEventBytes> events, MacroRecord& record);

}  // namespace vespera

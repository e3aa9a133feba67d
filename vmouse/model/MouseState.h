#pragma once
// Everything the virtual mouse holds. Flash-backed settings exist twice: `working` is what
// the mouse runs with, `committed` what StoreSettings last saved and what a power cycle
// brings back.

#include "device/WireCommands.h"

#include <array>
#include <cstdint>
#include <vector>

namespace vespera::vmouse {

inline constexpr int kProfileCount = 5;
inline constexpr int kButtonCount = 9;
inline constexpr int kDeviceIndexCount = 20;  // 0-8 the buttons, 9-19 further macro slots
inline constexpr int kMaxNameLength = 60;     // what a report's data bytes can carry
inline constexpr int kMaxSlotEvents = 1024;   // device events one device index can hold

// Slot code of each button position (buttons 1 to 9).
inline constexpr std::array<std::uint8_t, kButtonCount> kSlotCodes = {
    0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xBE, 0xBF};

// Bytes of the SensorBlock the mouse itself reads or changes.
inline constexpr int kSensorSelectedStage = 0;
inline constexpr int kSensorStageCount = 1;
inline constexpr int kSensorLiftFlags = 7;  // bits 1-2: manual lift-off distance in force
inline constexpr int kSensorLiftValue = 8;  // lift-off distance, (50 - slider value) * 6
inline constexpr int kSensorLiftCode = 9;   // lift-off code of the last calibration

using DeviceEvent = std::array<std::uint8_t, 4>;
using NameBytes = std::array<std::uint8_t, kMaxNameLength>;  // erased flash reads 0xFF

struct SlotData {
  std::uint16_t bindingValue = kEmptySlotBinding;  // 10 bits
  std::uint8_t playMode = kEmptySlotPlayMode;      // 3 bits
  NameBytes name{};                                // set to all 0xFF by the factory defaults
  std::vector<DeviceEvent> events;                 // as written, end event included

  bool operator==(const SlotData&) const = default;
};

struct ProfileData {
  NameBytes name{};                                    // all 0xFF when never named
  std::array<std::uint16_t, kButtonCount> keyFunctions{};  // device codes
  std::array<SlotData, kDeviceIndexCount> slots{};
  std::array<std::uint8_t, 10> sensor{};               // the SensorBlock
  std::uint8_t reportInterval = 1;                     // milliseconds
  std::uint8_t wheelFlags = 0;
  std::array<std::uint8_t, 16> extraSettings{};        // the ButtonTimingBlock

  bool operator==(const ProfileData&) const = default;
};

struct FlashSettings {
  std::uint8_t activeProfile = 0;
  std::array<ProfileData, kProfileCount> profiles{};
  std::array<std::uint8_t, 60> userBlock0{};  // the DebounceBlock, shared by all profiles

  bool operator==(const FlashSettings&) const = default;
};

struct EventConfig {
  std::uint32_t mask = 0;        // SetEventConfig index 0x0000, bytes 4-7
  std::uint8_t flags = 0;        // SetEventConfig index 0x0000, byte 8
  bool pendingNotices = false;   // SetEventConfig index 0x0040, byte 4 = 1
  bool eventPending = false;     // a change not yet acknowledged with AckEvent

  bool operator==(const EventConfig&) const = default;
};

enum class Calibration : std::uint8_t { Idle, Running, Succeeded, Failed };

using InfoBlock = std::array<std::uint8_t, 60>;

// The identity of the demo mouse, firmware 1.2 build 5 (see docs/vmouse.md).
InfoBlock DefaultFirmwareInfo();
InfoBlock DefaultVersionBlock();
InfoBlock DefaultAppBlock();

struct Identity {
  // GetDeviceInfo bytes 4-7; byte 5 is the number of buttons.
  std::array<std::uint8_t, 4> infoWord{0x01, kButtonCount, 0x00, 0x00};
  std::uint16_t infoShort = 0x0001;         // GetDeviceInfo bytes 8-9
  std::uint8_t nameLength = 32;             // GetDeviceInfo byte 10
  InfoBlock firmwareInfo = DefaultFirmwareInfo();  // GetFirmwareInfo bytes 4-63
  std::uint8_t infoIndexTag = 4;                   // GetInfoIndex byte 4: 4 when the index is valid
  std::uint16_t appInfoIndex = 1;                  // GetInfoIndex bytes 6-7
  InfoBlock versionBlock = DefaultVersionBlock();  // GetInfoBlock 0
  InfoBlock appBlock = DefaultAppBlock();          // GetInfoBlock appInfoIndex

  bool operator==(const Identity&) const = default;
};

struct MouseState {
  FlashSettings working;
  FlashSettings committed;
  EventConfig events;
  Identity identity;
  Calibration calibration = Calibration::Idle;
  int calibrationPolls = 0;          // polls answered since the calibration started
  int calibrationPollsNeeded = 10;   // polls until it finishes
  bool calibrationFails = false;     // the surface cannot be measured
  std::uint8_t calibratedLiftValue = 150;  // SensorBlock byte 8 a calibration measures
  bool updateMode = false;
  bool activeProfileLocked = false;  // a fault: SetActiveProfile is answered but changes nothing
  int selectedSlotIndex = 0;         // device index the 0x53 reports apply to
  int readPosition = 0;              // next event ReadSlotEvents returns
  int syncCount = 0;                 // SendSync requests seen
  int storeCount = 0;                // StoreSettings requests seen
  int resetCount = 0;                // ResetToDefaults requests seen
};

// The factory state of the flash: what ResetToDefaults restores.
FlashSettings FactorySettings();

// The profile the mouse runs with; a value outside 0-4 (set through MutableState) counts
// as profile 0, so no command ever reaches past the profile table.
int ActiveProfileIndex(const FlashSettings& settings);
ProfileData& ActiveProfile(FlashSettings& settings);
const ProfileData& ActiveProfile(const FlashSettings& settings);

}  // namespace vespera::vmouse

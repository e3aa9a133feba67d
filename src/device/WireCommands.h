#pragma once
// The command classes (report byte 0) and sub-commands (byte 1) of the mouse's vendor
// protocol and the fixed values in their data, shared by the driver, the settings and the
// virtual mouse.

#include <cstdint>

namespace vespera {

// Class 0x40: what the mouse is and the state it is in.
inline constexpr std::uint8_t kDeviceQueryClass = 0x40;
inline constexpr std::uint8_t kDeviceInfoSub = 0x20;
inline constexpr std::uint8_t kDeviceStateSub = 0x63;

// Class 0x41: a round trip that changes nothing.
inline constexpr std::uint8_t kSyncClass = 0x41;
inline constexpr std::uint8_t kSyncSub = 0x80;

// Class 0x42: event reporting, and the notices the mouse sends by itself.
inline constexpr std::uint8_t kEventClass = 0x42;
inline constexpr std::uint8_t kEventConfigSub = 0x00;
inline constexpr std::uint8_t kAckEventSub = 0x10;
inline constexpr std::uint8_t kNoticeSub = 0x20;
// Indexes of the event class: the event mask and changes, and the pending notice.
inline constexpr std::uint16_t kEventMaskIndex = 0x0000;
inline constexpr std::uint16_t kPendingNoticeIndex = 0x0040;
// What the programs ask to be told of at index 0x0000: bytes 4-7 01 00 00 01, byte 8 01.
inline constexpr std::uint32_t kNoticeEventMask = 0x01000001;
inline constexpr std::uint8_t kNoticeEventFlags = 0x01;

// Class 0x50: the settings flash.
inline constexpr std::uint8_t kFlashClass = 0x50;
inline constexpr std::uint8_t kResetToDefaultsSub = 0x10;
inline constexpr std::uint8_t kStoreSettingsSub = 0x55;

// Classes 0x51 and 0x52: write a setting and read it back, with the same sub-commands.
inline constexpr std::uint8_t kWriteSettingClass = 0x51;
inline constexpr std::uint8_t kReadSettingClass = 0x52;
inline constexpr std::uint8_t kActiveProfileSub = 0x00;
inline constexpr std::uint8_t kProfileNameSub = 0x01;
inline constexpr std::uint8_t kUserBlockSub = 0x02;
inline constexpr std::uint8_t kExtraSettingsSub = 0x10;
inline constexpr std::uint8_t kSlotBindingSub = 0x18;
inline constexpr std::uint8_t kSlotNameSub = 0x19;
inline constexpr std::uint8_t kKeyFunctionSub = 0x20;
inline constexpr std::uint8_t kPerformanceSub = 0x40;
inline constexpr std::uint8_t kWheelFlagsSub = 0x41;
inline constexpr std::uint8_t kReportIntervalSub = 0xF0;

// A slot binding is a 10-bit value and a 3-bit play mode; bits 2-4 of its second byte are
// always set. An empty slot plays no macro, and the button does its key function.
inline constexpr std::uint8_t kBindingFixedBits = 0x1C;
inline constexpr std::uint16_t kEmptySlotBinding = 0x3FF;
inline constexpr std::uint8_t kEmptySlotPlayMode = 1;

// The key function that makes a button do its own default.
inline constexpr std::uint16_t kOwnDefaultDeviceCode = 0x00FF;

// Class 0x53: the events of the device index the last slot command named.
inline constexpr std::uint8_t kSlotEventsClass = 0x53;
inline constexpr std::uint8_t kFirstEventWriteSub = 0x00;
inline constexpr std::uint8_t kNextEventWriteSub = 0x01;
inline constexpr std::uint8_t kFirstEventReadSub = 0x10;
inline constexpr std::uint8_t kNextEventReadSub = 0x11;

// Class 0x80: calibration of the lift-off distance.
inline constexpr std::uint8_t kCalibrationClass = 0x80;
inline constexpr std::uint8_t kPollCalibrationSub = 0x00;
inline constexpr std::uint8_t kControlCalibrationSub = 0x01;

// Class 0x12: firmware information; sub-command 0x20 + n reads info block n.
inline constexpr std::uint8_t kFirmwareClass = 0x12;
inline constexpr std::uint8_t kFirmwareInfoSub = 0x00;
inline constexpr std::uint8_t kInfoIndexSub = 0x01;
inline constexpr std::uint8_t kFirstInfoBlockSub = 0x20;

}  // namespace vespera

#pragma once
// The device blocks of the performance settings: the report rate byte, the
// SensorBlock, the DebounceBlock and the ButtonTimingBlock, their encodings and transfers.
// Decoding never puts a value out of range into a record: a decoded value outside its
// field's range leaves that field as it was.

#include "device/CUSBDriver.h"
#include "settings/ProfileModel.h"

namespace vespera {

std::uint8_t ReportIntervalOf(const ProfileRecord& record);
void ApplyReportInterval(std::uint8_t interval, ProfileRecord& record);

SensorBytes EncodeSensorBlock(const ProfileRecord& record);
void DecodeSensorBlock(const SensorBytes& block, ProfileRecord& record);

UserBlock EncodeDebounceBlock(const ProfileSet& set);
// Takes the five values only when byte 0 is the validity marker 0x51.
void DecodeDebounceBlock(const UserBlock& block, ProfileSet& set);

// The ButtonTimingBlock as read, with this record's debounce and no ORBIT_FOCUS button.
void UpdateButtonTimingBlock(const ProfileRecord& record, ExtraSettings& block);
void DecodeButtonTimingBlock(const ExtraSettings& block, ProfileRecord& record);

// The transfers; each returns the OR of its command results (0 = success) and acts on the
// profile active in the mouse, except the DebounceBlock, which carries all five profiles.
int WriteReportRate(CUSBDriver& driver, const ProfileRecord& record);
int WriteSensorBlock(CUSBDriver& driver, const ProfileRecord& record);
int WriteDebounce(CUSBDriver& driver, const ProfileSet& set, int profile);
int ReadSensorBlock(CUSBDriver& driver, ProfileRecord& record);
// Reads the DebounceBlock into the set and the ButtonTimingBlock into the profile.
int ReadDebounce(CUSBDriver& driver, ProfileSet& set, int profile);

}  // namespace vespera

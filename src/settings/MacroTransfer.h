#pragma once
// Macros to and from the mouse: DownloadMacro and ReadButtonMacro.

#include "device/CUSBDriver.h"
#include "device/SlotTransfer.h"
#include "settings/MacroModel.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vespera {

// A macro as a slot of the mouse takes it: the name field, the play mode of its loop type
// and its events (EncodeDeviceEvents). Encoded once where several slots take one macro.
struct DeviceMacro {
  std::array<std::uint8_t, 2 * kNameFieldUnits> name{};
  std::uint8_t playMode = 0;
  std::vector<DeviceEventBytes> events;
};
DeviceMacro EncodeForDevice(const MacroRecord& record);

// Name header, binding with the play mode, then the encoded events (EncodeDeviceEvents)
// in packets of 15. Always 1: the results of the commands are not checked.
int DownloadMacro(CUSBDriver& driver, std::uint16_t deviceIndex, std::uint16_t functionCode,
                  const MacroRecord& record);
int DownloadMacro(CUSBDriver& driver, std::uint16_t deviceIndex, std::uint16_t functionCode,
                  const DeviceMacro& macro);

// Reads the macro of a physical button (device index 0..8) of the profile active on the
// mouse, keeps it as the slot file SaveProfileMacro(record, profile, buttonIndex) when every
// command succeeded (a failed read leaves the file as it was; the save goes through the
// FileWriteQueue, so the next command need not wait for the disk) and
// gives the macro number of the button's name header. The record read back is also
// handed to the caller when `record` is given. The OR of the command results.
int ReadButtonMacro(CUSBDriver& driver, int profile, int buttonIndex, std::uint16_t& macroNumber,
                    std::u16string_view macroText, MacroRecord* record = nullptr);

// What a slot read back from the mouse holds: the record (loop type from the play mode,
// the events decoded and spread) and the macro number, the first unit of the name header.
MacroRecord MacroFromSlot(const SlotContents& slot, std::uint16_t& macroNumber);

}  // namespace vespera

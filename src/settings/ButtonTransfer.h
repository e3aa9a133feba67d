#pragma once
// A profile's nine buttons to and from the profile active on the mouse.
#include "device/CUSBDriver.h"
#include "settings/MacroTransfer.h"
#include "settings/ProfileModel.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace vespera {

// Sends button b (0..8) of the record. Button 7 (index 6) is forced to PROFILE_CYCLE_ADD in
// the record first. A macro is read from its slot file (macroText names the slot files).
// The OR of the command results; 0 = success.
int WriteButton(CUSBDriver& driver, int button, ProfileRecord& record, bool clearFirst,
                std::u16string_view macroText);
// The same for a button of a slot whose macro the caller has encoded: a button that plays
// a slot sends slotMacro's play mode and events, without reading or encoding a slot file.
int WriteButton(CUSBDriver& driver, int button, ProfileRecord& record, bool clearFirst, const DeviceMacro& slotMacro);
// All nine buttons, then the wheel remap flags. Every button that plays neither a macro
// nor a wheel step has its slot cleared first, so a macro the mouse held for it stops.
int WriteAllButtons(CUSBDriver& driver, ProfileRecord& record, std::u16string_view macroText);

// Wheel remap flags: bit 0 when button 8 does not scroll up, bit 1 when button 9 does not
// scroll down.
std::uint8_t WheelRemapFlags(const ProfileRecord& record);

// What a key function read from the mouse makes of button b's assignment, under these
// wheel remap flags. A code the catalogue does not know leaves it as it was.
void ApplyKeyFunction(int button, std::uint16_t deviceCode, std::uint8_t wheelFlags, ButtonAssignment& assignment);

using MacroNumbers = std::array<std::uint16_t, kButtonCount>;
// Reads the nine buttons back into the record; macroNumbers are the first units of the
// buttons' name headers (ReadButtonMacro). Nothing changes while the mouse is not open.
int ReadButtons(CUSBDriver& driver, ProfileRecord& record, const MacroNumbers& macroNumbers);

}  // namespace vespera

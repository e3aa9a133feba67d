#pragma once
// Moving a whole macro slot (name bytes, binding and device events) to and from the mouse.
// The event encoding itself belongs to the macro model; here the events are 4-byte units.

#include "device/CUSBDriver.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace vespera {

using DeviceEventBytes = std::array<std::uint8_t, 4>;

inline constexpr std::size_t kEventsPerReport = 15;
inline constexpr std::size_t kMaxReadEvents = 200;

// An end event: type bits 7-5 all set, or value 0xFF with sub-type 3.
bool IsEndEvent(const DeviceEventBytes& event);

// Name, binding, then the events (end event included) in reports of 15. Results OR-ed.
int WriteSlot(CUSBDriver& driver, std::uint16_t deviceIndex,
              std::span<const std::uint8_t> nameBytes, std::uint16_t bindingValue,
              std::uint8_t playMode, std::span<const DeviceEventBytes> events);

struct SlotContents {
  SlotNameBytes name{};
  std::uint16_t bindingValue = 0;
  std::uint8_t playMode = 0;
  std::vector<DeviceEventBytes> events;  // up to and including the first end event
};

// Name, binding, then events until an end event, 200 events or a failed command.
int ReadSlot(CUSBDriver& driver, std::uint16_t deviceIndex, SlotContents& slot);

// The empty binding, then a name of zero bytes.
int ClearSlot(CUSBDriver& driver, std::uint16_t deviceIndex);

}  // namespace vespera

/*
 * Writes, reads and clears a macro slot by putting driver commands in order: name and binding
 * first, then class 0x53 event reports of up to 15 four-byte events, the first report flagged as
 * first. Each function ORs the command results, so any failure makes the total non-zero. Writing
 * checks StoppedAnswering before each event report and returns 1 at once when it is set.
 */
#include "device/SlotTransfer.h"

#include "device/WireCommands.h"

#include <algorithm>
#include <cstring>

namespace vespera {

// An event of 00 E0 ends a slot by its type bits, and one of FF 03 ends it by its erased value.
bool IsEndEvent(const DeviceEventBytes& event) {
  const bool endType = (event[1] & 0xE0) == 0xE0;
  const bool erasedValue = event[0] == 0xFF && (event[1] & 0x03) == 0x03;
  return endType || erasedValue;
}

int WriteSlot(CUSBDriver& driver, std::uint16_t deviceIndex,
              std::span<const std::uint8_t> nameBytes, std::uint16_t bindingValue,
              std::uint8_t playMode, std::span<const DeviceEventBytes> events) {
  // A mouse that stopped answering would keep the window waiting for every command.
  if (driver.StoppedAnswering()) return 1;
  int result = driver.SetSlotName(deviceIndex, nameBytes);
  result |= driver.SetSlotBinding(deviceIndex, bindingValue, playMode);
  // 31 events go out as reports of 15, 15 and 1, and only the report at start 0 is marked first.
  // The packet is zeroed, so a short last report is padded with zeros behind its count events.
  for (std::size_t start = 0; start < events.size(); start += kEventsPerReport) {
    if (driver.StoppedAnswering()) return 1;
    const std::size_t count = std::min(kEventsPerReport, events.size() - start);
    std::array<std::uint8_t, kEventsPerReport * 4> packet{};
    std::memcpy(packet.data(), events[start].data(), 4 * count);
    result |= driver.WriteSlotEvents(packet, static_cast<std::uint16_t>(count), start == 0);
  }
  return result;
}

int ReadSlot(CUSBDriver& driver, std::uint16_t deviceIndex, SlotContents& slot) {
  int result = driver.GetSlotName(deviceIndex, slot.name);
  result |= driver.GetSlotBinding(deviceIndex, slot.bindingValue, slot.playMode);
  slot.events.clear();
  // Each read asks for at most what is left of the 200, so 5 once 195 are held; the first read is
  // the one made while the list is still empty.
  while (result == 0 && slot.events.size() < kMaxReadEvents) {
    const std::size_t count = std::min(kEventsPerReport, kMaxReadEvents - slot.events.size());
    std::array<std::uint8_t, kEventsPerReport * 4> packet{};
    result |= driver.ReadSlotEvents(static_cast<std::uint16_t>(count), slot.events.empty(),
                                    packet);
    if (result != 0) break;
    for (std::size_t i = 0; i < count; ++i) {
      DeviceEventBytes event;
      std::memcpy(event.data(), &packet[4 * i], 4);
      slot.events.push_back(event);
      // Events after the end event in the same report are discarded.
      if (IsEndEvent(event)) return result;
    }
  }
  return result;
}

int ClearSlot(CUSBDriver& driver, std::uint16_t deviceIndex) {
  const std::array<std::uint8_t, kMaxNameBytes> zeroName{};
  // Sets the empty binding, value 0x3FF with mode 1, before zeroing the name.
  int result = driver.SetSlotBinding(deviceIndex, kEmptySlotBinding, kEmptySlotPlayMode);
  result |= driver.SetSlotName(deviceIndex, zeroName);
  return result;
}

}  // namespace vespera

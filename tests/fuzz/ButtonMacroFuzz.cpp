// Replies to a button's macro read-back of any content: the name header, the binding and up
// to 200 device events (as the reading keeps them, up to the first end event) decode into
// a record in range without a fault.
#include "FuzzFile.h"
#include "settings/MacroTransfer.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace vespera;
  SlotContents slot;
  if (size < slot.name.size() + 2) return 0;
  std::memcpy(slot.name.data(), data, slot.name.size());
  data += slot.name.size();
  size -= slot.name.size();
  slot.bindingValue = static_cast<std::uint16_t>(data[0] | ((data[1] & 3) << 8));
  slot.playMode = static_cast<std::uint8_t>(data[1] >> 5);
  data += 2;
  size -= 2;
  for (; size >= 4 && slot.events.size() < kMaxReadEvents; data += 4, size -= 4) {
    slot.events.push_back({data[0], data[1], data[2], data[3]});
    if (IsEndEvent(slot.events.back())) break;
  }
  std::uint16_t macroNumber = 0;
  const MacroRecord record = MacroFromSlot(slot, macroNumber);
  fuzz::Require(record.loopType <= 2 && record.name.empty());
  bool ended = false;
  for (const MacroEvent& event : record.events) {
    if (ended) fuzz::Require(event == MacroEvent{});
    if (event.IsEnd()) ended = true;
    if (event.code != kMovementEvent) fuzz::Require(event.delay <= kMaxMacroDelay);
    if (event.code == kMovementEvent) {
      fuzz::Require(event.MoveX() >= -2031 && event.MoveX() <= 2031);
      fuzz::Require(event.MoveY() >= -2031 && event.MoveY() <= 2031);
    }
  }
  fuzz::Require(EncodeDeviceEvents(record).size() <= kDeviceEventBuffer);
  return 0;
}

/*
 * Holds the one macro record being edited together with count_, the number of events before the
 * first end marker, and applies every event-list edit to both. Each edit keeps count_ in step with
 * the array; a record filled through RecordToFill needs Recount afterwards. Waits are held to
 * kMaxMacroDelay on every path in. Edits that would overflow the fixed event array or the
 * device-event limits are refused or cut.
 */
#include "macro/core/MacroEdit.h"

#include "common/FileUtilities.h"

#include <algorithm>

namespace vespera {

namespace {

MacroEvent WaitEvent(std::uint32_t milliseconds) {
  MacroEvent wait;
  wait.code = kWaitEvent;
  wait.delay = std::min(milliseconds, kMaxMacroDelay);
  return wait;
}

bool IsWait(const MacroEvent& event) { return event.code == kWaitEvent && event.delay != 0; }

// A wait's delay is a time and held to what the mouse can play; a movement's delay field
// holds the movement itself and stays as it is.
MacroEvent HeldToLimits(MacroEvent event) {
  if (event.code == kWaitEvent) event.delay = std::min(event.delay, kMaxMacroDelay);
  return event;
}

}  // namespace

int MacroEdit::DeviceEvents() const { return CountDeviceEvents(record_); }

void MacroEdit::Clear() {
  record_ = MacroRecord{};
  count_ = 0;
}

void MacroEdit::Assign(const MacroRecord& record) {
  record_ = record;
  NormalizeMacroRecord(record_);
  Recount();
}

void MacroEdit::Rename(std::u16string_view name) { record_.name = std::u16string(name); }

// An event that reads as the end of the list is refused: in the middle it would hide every
// event behind it.
int MacroEdit::InsertEvent(int position, const MacroEvent& event, std::uint32_t waitBefore) {
  const MacroEvent step = HeldToLimits(event);
  if (step.IsEnd()) return -1;
  auto& events = record_.events;
  if (position < 0 || position >= count_) {
    if (count_ >= kMacroEventCount) return -1;
    // An appended wait needs room for itself and the event; with only one place left the wait is
    // dropped. Example: Count() 3 with a wait puts the wait at index 3 and the event at 4, and
    // returns 5, the item of the event.
    if (count_ > 0 && waitBefore != 0 && count_ + 1 < kMacroEventCount) events[count_++] = WaitEvent(waitBefore);
    events[count_++] = step;
    return count_;
  }
  const int inserted = waitBefore != 0 ? 2 : 1;
  // Shifting from position up to the end minus the inserted count loses the last one or two events
  // when the array is full; count_ is capped to match.
  std::move_backward(events.begin() + position, events.end() - inserted, events.end());
  if (waitBefore != 0) events[position] = WaitEvent(waitBefore);
  events[position + inserted - 1] = step;
  count_ = std::min(count_ + inserted, kMacroEventCount);
  return position + inserted;
}

bool MacroEdit::RemoveItem(int item) {
  const int index = item - 1;
  if (index < 0 || index >= count_) return false;
  auto& events = record_.events;
  // Item j holds event j - 1. The later events move up one place, and the freed last place is
  // reset to a default event.
  std::move(events.begin() + index + 1, events.end(), events.begin() + index);
  events.back() = MacroEvent{};
  --count_;
  return true;
}

void MacroEdit::CycleLoopType() { record_.loopType = record_.loopType >= 2 ? 0 : record_.loopType + 1; }

bool MacroEdit::TakeOrAppend(const MacroRecord& dropped) {
  if (count_ == 0) {
    Assign(dropped);
    return true;
  }
  if (CountDeviceEvents(dropped) + DeviceEvents() > kAppendDeviceEventLimit) return false;
  // At least two free places are required before anything is appended. The loop then stops at the
  // dropped record's end marker or when the array fills.
  if (count_ >= kMacroEventCount - 1) return false;
  for (const MacroEvent& event : dropped.events) {
    if (event.IsEnd() || count_ >= kMacroEventCount) break;
    record_.events[count_++] = HeldToLimits(event);
  }
  return true;
}

int MacroEdit::InsertionPosition(int selectedItem, int firstVisibleItem, int row) const {
  // For example, firstVisibleItem 10 and row 3 on a macro of 8 events give 8, which InsertEvent
  // treats as an append.
  const int item = selectedItem >= 0 ? selectedItem : firstVisibleItem + row;
  return std::clamp(item, 0, count_);
}

bool MacroEdit::CanInsertToolStep() const { return DeviceEvents() + 1 < kToolStepDeviceEventLimit; }

const MacroEvent* MacroEdit::EventOfItem(int item) const {
  const int index = item - 1;
  if (index < 0 || index >= count_) return nullptr;
  return &record_.events[index];
}

// Waits have no code to capture; a movement's delay field holds its movement, which a
// captured key or button would read as a wait.
bool MacroEdit::ReplaceCode(int item, const MacroEvent& captured) {
  const MacroEvent* found = EventOfItem(item);
  if (!found || found->code == kWaitEvent || found->code == kMovementEvent) return false;
  if (captured.code == kWaitEvent || captured.code == kMovementEvent) return false;
  MacroEvent& event = record_.events[item - 1];
  if (event.code == kWheelEvent) event.flag = captured.flag;
  event.code = captured.code;
  return true;
}

bool MacroEdit::SetWait(int item, std::u16string_view text) {
  const MacroEvent* found = EventOfItem(item);
  if (!found || !IsWait(*found)) return false;
  const int value = ParseDecimal(text);
  // Values below kMinimumWait, negatives included, become kMinimumWait.
  const std::uint32_t delay = value < static_cast<int>(kMinimumWait) ? kMinimumWait : static_cast<std::uint32_t>(value);
  record_.events[item - 1].delay = std::min(delay, kMaxMacroDelay);
  return true;
}

void MacroEdit::Recount() {
  count_ = 0;
  while (count_ < kMacroEventCount && !record_.events[count_].IsEnd()) ++count_;
}

}  // namespace vespera

#include "settings/MacroModel.h"

#include "device/DeviceReport.h"
#include "settings/KeyCodes.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <type_traits>

namespace vespera {

namespace {

constexpr std::size_t kMaxWorkingEvents = 200;
constexpr int kMovementStep = 127;
constexpr int kMaxGatheredMovement = 2031;
constexpr std::uint8_t kPlaceholderKey = 0x73;
constexpr std::uint8_t kWheelUpValue = 0x01;
constexpr std::uint8_t kWheelDownValue = 0xFF;

struct ButtonValue {
  std::uint8_t eventCode;
  std::uint8_t deviceValue;
};
constexpr ButtonValue kButtonValues[] = {
    {kLeftButtonEvent, 0xB0}, {kRightButtonEvent, 0xB1}, {kMiddleButtonEvent, 0xB2},
    {kSideButton4Event, 0xB4}, {kSideButton5Event, 0xB3}};

int PartCost(int value) {
  return value == 0 ? 1 : (std::abs(value) + kMovementStep - 1) / kMovementStep;
}

// A wait may be folded into the event before it when that event has no delay of its own.
// A movement's delay field holds its movement, so nothing is ever folded into one.
bool TakesFoldedWait(const MacroEvent& event) {
  return event.code != kWaitEvent && event.code != kMovementEvent && event.delay == 0;
}

int StepsOf(int value) { return (std::abs(value) + kMovementStep - 1) / kMovementStep; }

void AppendSteps(std::vector<DeviceEventBytes>& out, int value, std::uint8_t type) {
  const int n = StepsOf(value);
  for (int i = 0; i < n; ++i) {
    int step = value > 0 ? kMovementStep : -kMovementStep;
    if (i == n - 1) step = value > 0 ? value - kMovementStep * (n - 1) : value + kMovementStep * (n - 1);
    out.push_back({static_cast<std::uint8_t>(static_cast<std::int8_t>(step)), type, 0, 0});
  }
}

// The device value of each key code met while one macro is encoded. A key's value goes
// through the keyboard layout twice, several calls into the system for every event under
// Wine; a macro repeats few keys, and its layout does not change while it is encoded.
class KeyValues {
 public:
  struct Key {
    std::uint8_t value = kPlaceholderKey;
    bool exists = false;  // a code no key has goes as a press of the placeholder key
  };

  Key Of(std::uint8_t code) {
    std::optional<Key>& key = keys_[code];
    if (!key) {
      const unsigned vk = UsageToVk(code);
      key = vk == 0 ? Key{} : Key{static_cast<std::uint8_t>(VkToUsage(vk)), true};
    }
    return *key;
  }

 private:
  std::array<std::optional<Key>, 256> keys_{};
};

// Appends the device events of one working event.
void EncodeEvent(const MacroEvent& event, std::vector<DeviceEventBytes>& out, KeyValues& keys) {
  const std::uint16_t word = DelayWord(event.delay);
  const std::uint8_t low = static_cast<std::uint8_t>(word);
  const std::uint8_t high = static_cast<std::uint8_t>(word >> 8);
  const std::uint8_t pressOrRelease = event.flag == 1 ? kReleaseEventType : kPressEventType;
  for (const ButtonValue& button : kButtonValues) {
    if (button.eventCode == event.code) {
      out.push_back({button.deviceValue, pressOrRelease, low, high});
      return;
    }
  }
  if (event.code == kWheelEvent) {
    out.push_back(WheelStepEvent(event.flag == 1, word));
  } else if (event.code == kMovementEvent) {
    AppendSteps(out, event.MoveX(), kHorizontalEventType);
    AppendSteps(out, event.MoveY(), kVerticalEventType);
  } else {
    const KeyValues::Key key = keys.Of(event.code);
    out.push_back({key.value, key.exists ? pressOrRelease : kPressEventType, low, high});
  }
}

struct Decoded {
  MacroEvent event;
  std::uint32_t delay = 0;
  bool end = false;
};

std::uint8_t TypeOf(const DeviceEventBytes& e) { return e[1] >> 5; }
std::uint8_t SubTypeOf(const DeviceEventBytes& e) { return e[1] & 0x03; }
bool IsMovementStep(const DeviceEventBytes& e) {
  return !IsEndEvent(e) && TypeOf(e) == 4 && SubTypeOf(e) <= 1;
}
std::uint32_t DelayOfWord(std::uint16_t word) {
  return (word & 0x8000) ? static_cast<std::uint32_t>(word & 0x7FFF) * 512 : word / 2u;
}

// One movement from the movement steps starting at `first`: horizontal steps, then
// vertical ones, as long as neither sum passes 2031. Returns the index of its last step.
std::size_t GatherMovement(std::span<const DeviceEventBytes> events, std::size_t first, Decoded& d) {
  int h = 0, v = 0;
  bool vertical = false;
  std::size_t k = first;
  while (true) {
    const DeviceEventBytes& step = events[k];
    const int amount = static_cast<std::int8_t>(step[0]);
    if (SubTypeOf(step) == 0) {
      h += amount;
    } else {
      v += amount;
      vertical = true;
    }
    d.delay = DelayOfWord(ReadU16(&step[2]));
    if (k + 1 >= events.size() || !IsMovementStep(events[k + 1])) break;
    const DeviceEventBytes& next = events[k + 1];
    const int nextAmount = static_cast<std::int8_t>(next[0]);
    if (SubTypeOf(next) == 0 && (vertical || std::abs(h + nextAmount) > kMaxGatheredMovement)) break;
    if (SubTypeOf(next) == 1 && std::abs(v + nextAmount) > kMaxGatheredMovement) break;
    ++k;
  }
  d.event.code = kMovementEvent;
  d.event.flag = 0;
  d.event.SetMovement(static_cast<std::int16_t>(h), static_cast<std::int16_t>(v));
  return k;
}

std::vector<Decoded> Decode(std::span<const DeviceEventBytes> events) {
  std::vector<Decoded> out;
  for (std::size_t j = 0; j < events.size(); ++j) {
    const DeviceEventBytes& e = events[j];
    Decoded d;
    if (IsEndEvent(e)) {
      d.end = true;
      out.push_back(d);
      break;
    }
    d.delay = DelayOfWord(ReadU16(&e[2]));
    d.event.flag = TypeOf(e) == 2 ? 1 : 0;
    const std::uint8_t value = e[0];
    // Movement and wheel steps are told by their type first: value-first decoding would read a
    // step of -80..-76 as a mouse button and a step of +115 as a wait.
    if (TypeOf(e) == 4 && SubTypeOf(e) == 2) {
      d.event.code = kWheelEvent;
      d.event.flag = value == kWheelUpValue ? 1 : 0;
    } else if (IsMovementStep(e)) {
      j = GatherMovement(events, j, d);
    } else if (value == kPlaceholderKey) {
      d.event.code = kWaitEvent;
      d.event.flag = 0;
    } else {
      d.event.code = value;
      if (SubTypeOf(e) == 0) {
        for (const ButtonValue& button : kButtonValues) {
          if (button.deviceValue == value) d.event.code = button.eventCode;
        }
      }
    }
    out.push_back(d);
  }
  return out;
}

}  // namespace

MacroEventBlock EventsToBytes(const std::array<MacroEvent, kMacroEventCount>& events) {
  MacroEventBlock bytes{};
  for (int i = 0; i < kMacroEventCount; ++i) {
    std::uint8_t* p = &bytes[static_cast<std::size_t>(i) * kMacroEventSize];
    const MacroEvent& e = events[i];
    p[0] = e.flag;
    p[1] = e.code;
    WriteU16(p + 2, e.reserved1);
    WriteU32(p + 4, e.delay);
    WriteU32(p + 8, e.reserved2);
  }
  return bytes;
}

std::array<MacroEvent, kMacroEventCount> EventsFromBytes(const MacroEventBlock& bytes) {
  std::array<MacroEvent, kMacroEventCount> events{};
  for (int i = 0; i < kMacroEventCount; ++i) {
    const std::uint8_t* p = &bytes[static_cast<std::size_t>(i) * kMacroEventSize];
    events[i] = {p[0], p[1], ReadU16(p + 2), ReadU32(p + 4), ReadU32(p + 8)};
  }
  return events;
}

std::array<std::uint8_t, 2 * kNameFieldUnits> NameFieldBytes(const std::u16string& name) {
  std::array<std::uint8_t, 2 * kNameFieldUnits> bytes{};
  for (std::size_t i = 0; i < name.size() && i < kMaxNameUnits; ++i) WriteU16(&bytes[2 * i], name[i]);
  return bytes;
}

void NormalizeMacroRecord(MacroRecord& record) {
  record.name = FitNameField(record.name);
  auto& events = record.events;
  const auto used = static_cast<std::size_t>(
      std::find_if(events.begin(), events.end(), [](const MacroEvent& e) { return e.IsEnd(); }) - events.begin());
  for (std::size_t i = 0; i < used; ++i) {
    if (events[i].code != kMovementEvent && events[i].delay > kMaxMacroDelay) events[i].delay = kMaxMacroDelay;
  }
  // Nothing after the end marker counts: the marker and the rest read as unused. Events
  // are plain bytes, so one memset clears them (an event at a time costs a load of 55 slots).
  static_assert(std::is_trivially_copyable_v<MacroEvent>);
  std::memset(static_cast<void*>(events.data() + used), 0, (events.size() - used) * sizeof(MacroEvent));
}

int CountDeviceEvents(const MacroRecord& record, int eventLimit, int* eventsBeforeEnd) {
  const int limit = eventLimit < 0 ? kMacroEventCount : std::min(eventLimit, kMacroEventCount);
  int count = 0;
  int i = 0;
  for (; i < limit; ++i) {
    const MacroEvent& event = record.events[i];
    if (event.IsEnd()) break;
    if (event.code == kWaitEvent) {
      count += (i > 0 && TakesFoldedWait(record.events[i - 1])) ? 0 : 1;
    } else if (event.code == kMovementEvent) {
      count += PartCost(event.MoveX()) + PartCost(event.MoveY());
    } else {
      count += 1;
    }
  }
  if (eventsBeforeEnd) *eventsBeforeEnd = i;
  return count;
}

std::uint8_t PlayModeOfLoopType(std::uint8_t loopType) {
  switch (loopType) {
    case 1: return 3;
    case 2: return 2;
    default: return 1;
  }
}

std::uint8_t LoopTypeOfPlayMode(std::uint8_t playMode) {
  switch (playMode) {
    case 3: return 1;
    case 2: return 2;
    default: return 0;
  }
}

std::uint16_t DelayWord(std::uint32_t delay) {
  delay = std::min(delay, kMaxMacroDelay);
  return static_cast<std::uint16_t>(delay <= 16383 ? 2 * delay : 0x8000 + delay / 512);
}

DeviceEventBytes WheelStepEvent(bool up, std::uint16_t delayWord) {
  return {up ? kWheelUpValue : kWheelDownValue, kWheelEventType, static_cast<std::uint8_t>(delayWord),
          static_cast<std::uint8_t>(delayWord >> 8)};
}

std::vector<DeviceEventBytes> EncodeDeviceEvents(const MacroRecord& record) {
  // 1. Compaction.
  std::vector<MacroEvent> working;
  working.reserve(record.events.size());
  for (const MacroEvent& event : record.events) {
    if (event.IsEnd()) break;
    if (event.code == kWaitEvent && !working.empty() && TakesFoldedWait(working.back())) {
      working.back().delay = event.delay;
      continue;
    }
    working.push_back(event);
  }
  // 2. Every event but the last waits at least 1 ms.
  for (std::size_t i = 0; i + 1 < working.size(); ++i) {
    if (working[i].code != kMovementEvent && working[i].delay == 0) working[i].delay = 1;
  }
  // 5. The first 200 working events, as long as they fit in front of the end event.
  std::vector<DeviceEventBytes> out;
  out.reserve(kDeviceEventBuffer);
  KeyValues keys;
  const std::size_t encoded = std::min(working.size(), kMaxWorkingEvents);
  for (std::size_t i = 0; i < encoded; ++i) {
    const std::size_t before = out.size();
    EncodeEvent(working[i], out, keys);
    if (out.size() > kDeviceEventBuffer - 1) {
      out.resize(before);
      break;
    }
  }
  // 6. The last event waits at least 1 ms; the end event follows.
  if (!out.empty() && out.back()[2] == 0 && out.back()[3] == 0) out.back()[2] = 1;
  out.push_back(kEndEvent);
  return out;
}

void DecodeDeviceEvents(std::span<const DeviceEventBytes> events, MacroRecord& record) {
  record.events.fill(MacroEvent{});
  std::size_t k = 0;
  const auto put = [&](const MacroEvent& event) {
    if (k < record.events.size()) record.events[k++] = event;
  };
  for (const Decoded& d : Decode(events)) {
    if (d.end || (d.event.code == kWaitEvent && d.delay < 2)) break;
    MacroEvent wait;
    wait.delay = d.delay;
    if (d.event.code == kWaitEvent) {
      put(wait);
      continue;
    }
    MacroEvent step = d.event;
    if (step.code != kMovementEvent) step.delay = 0;
    put(step);
    if (d.delay >= 2) put(wait);
  }
}

}  // namespace vespera

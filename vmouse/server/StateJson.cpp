/*
 * Builds the JSON text for the control tool by appending to one string. JsonObject writes an
 * opening brace when it is made and the closing brace when it is destroyed. Key hands back that
 * same string, so a nested writer can append its value in place. Each Write function therefore
 * emits one object, whose brace closes as the function returns. Byte blocks go through AppendHex,
 * lists are written by hand as bracketed comma-separated values, and the result ends with a
 * newline.
 */
#include "vmouse/server/StateJson.h"

#include <span>

namespace vespera::vmouse {

namespace {

// Two lower-case digits a byte, high nibble first: 0x3A becomes 3a inside the quotes, and an empty
// span gives an empty string.
void AppendHex(std::string& out, std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out += '"';
  for (std::uint8_t byte : bytes) {
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0xF];
  }
  out += '"';
}

// Appends "name": value pairs with commas between them.
class JsonObject {
 public:
  explicit JsonObject(std::string& out) : out_(out) { out_ += '{'; }
  ~JsonObject() { out_ += '}'; }
  JsonObject(const JsonObject&) = delete;
  JsonObject& operator=(const JsonObject&) = delete;

  // Writes a comma before every pair but the first, then the quoted name and a colon. The name is
  // not escaped, so only plain literals belong here. The caller must append exactly one value to
  // the returned string before the next Key.
  std::string& Key(const char* name) {
    if (!first_) out_ += ',';
    first_ = false;
    out_ += '"';
    out_ += name;
    out_ += "\":";
    return out_;
  }
  void Number(const char* name, long long value) { Key(name) += std::to_string(value); }
  void Bool(const char* name, bool value) { Key(name) += value ? "true" : "false"; }
  void Hex(const char* name, std::span<const std::uint8_t> bytes) { AppendHex(Key(name), bytes); }

 private:
  std::string& out_;
  bool first_ = true;
};

void WriteSlot(std::string& out, const SlotData& slot) {
  JsonObject object(out);
  object.Number("bindingValue", slot.bindingValue);
  object.Number("playMode", slot.playMode);
  object.Hex("name", slot.name);
  // events is the same string as out, positioned right after the key; the whole array is that
  // key's single value.
  std::string& events = object.Key("events");
  events += '[';
  for (std::size_t i = 0; i < slot.events.size(); ++i) {
    if (i > 0) events += ',';
    // Each event is its own hex string inside the array, in stored order.
    AppendHex(events, slot.events[i]);
  }
  events += ']';
}

void WriteProfile(std::string& out, const ProfileData& profile) {
  JsonObject object(out);
  object.Hex("name", profile.name);
  std::string& keys = object.Key("keyFunctions");
  keys += '[';
  for (std::size_t i = 0; i < profile.keyFunctions.size(); ++i) {
    if (i > 0) keys += ',';
    // Key functions are written as decimal numbers, not hex.
    keys += std::to_string(profile.keyFunctions[i]);
  }
  keys += ']';
  std::string& slots = object.Key("slots");
  slots += '[';
  for (std::size_t i = 0; i < profile.slots.size(); ++i) {
    if (i > 0) slots += ',';
    // Each slot is a nested object written straight into the array, and its braces close before
    // the next comma.
    WriteSlot(slots, profile.slots[i]);
  }
  slots += ']';
  object.Hex("sensor", profile.sensor);
  object.Number("reportInterval", profile.reportInterval);
  object.Number("wheelFlags", profile.wheelFlags);
  object.Hex("extraSettings", profile.extraSettings);
}

void WriteFlash(std::string& out, const FlashSettings& flash) {
  JsonObject object(out);
  object.Number("activeProfile", flash.activeProfile);
  std::string& profiles = object.Key("profiles");
  profiles += '[';
  for (std::size_t i = 0; i < flash.profiles.size(); ++i) {
    if (i > 0) profiles += ',';
    WriteProfile(profiles, flash.profiles[i]);
  }
  profiles += ']';
  object.Hex("userBlock0", flash.userBlock0);
}

void WriteEvents(std::string& out, const EventConfig& events) {
  JsonObject object(out);
  object.Number("mask", events.mask);
  object.Number("flags", events.flags);
  object.Bool("pendingNotices", events.pendingNotices);
  object.Bool("eventPending", events.eventPending);
}

void WriteIdentity(std::string& out, const Identity& identity) {
  JsonObject object(out);
  object.Hex("infoWord", identity.infoWord);
  object.Number("infoShort", identity.infoShort);
  object.Number("nameLength", identity.nameLength);
  object.Hex("firmwareInfo", identity.firmwareInfo);
  object.Number("infoIndexTag", identity.infoIndexTag);
  object.Number("appInfoIndex", identity.appInfoIndex);
  object.Hex("versionBlock", identity.versionBlock);
  object.Hex("appBlock", identity.appBlock);
}

void WriteFaults(std::string& out, const Faults& faults) {
  JsonObject object(out);
  object.Number("dropReplies", faults.dropReplies);
  object.Number("lateReplies", faults.lateReplies);
  // The duration is written as its tick count under this key.
  object.Number("lateDelayMs", faults.lateDelay.count());
  object.Number("wrongKeyReplies", faults.wrongKeyReplies);
  object.Number("garbageReplies", faults.garbageReplies);
  object.Bool("refuseWrites", faults.refuseWrites);
  object.Number("unplugAfterCommands", faults.unplugAfterCommands);
}

// A value outside the four enumerators falls through the switch to unknown.
const char* CalibrationName(Calibration calibration) {
  switch (calibration) {
    case Calibration::Idle: return "idle";
    case Calibration::Running: return "running";
    case Calibration::Succeeded: return "succeeded";
    case Calibration::Failed: return "failed";
  }
  return "unknown";
}

}  // namespace

// Gathers the state, the plug status and the faults from the mouse and formats them with the
// overload below.
std::string StateToJson(const VirtualMouse& mouse) {
  return StateToJson(mouse.State(), mouse.IsPlugged(), mouse.CurrentFaults());
}

std::string StateToJson(const MouseState& state, bool plugged, const Faults& faults) {
  std::string out;
  {
    JsonObject object(out);
    object.Bool("plugged", plugged);
    object.Bool("updateMode", state.updateMode);
    // WriteFlash opens its own object at this key, so working and committed each become nested
    // objects.
    WriteFlash(object.Key("working"), state.working);
    WriteFlash(object.Key("committed"), state.committed);
    WriteEvents(object.Key("events"), state.events);
    WriteIdentity(object.Key("identity"), state.identity);
    // Calibration is written as a quoted name rather than a number.
    object.Key("calibration") += std::string("\"") + CalibrationName(state.calibration) + "\"";
    object.Number("calibrationPolls", state.calibrationPolls);
    object.Number("calibrationPollsNeeded", state.calibrationPollsNeeded);
    object.Bool("calibrationFails", state.calibrationFails);
    object.Number("calibratedLiftValue", state.calibratedLiftValue);
    object.Bool("activeProfileLocked", state.activeProfileLocked);
    object.Number("selectedSlotIndex", state.selectedSlotIndex);
    object.Number("readPosition", state.readPosition);
    object.Number("syncCount", state.syncCount);
    object.Number("storeCount", state.storeCount);
    object.Number("resetCount", state.resetCount);
    WriteFaults(object.Key("faults"), faults);
  }
  out += '\n';
  return out;
}

}  // namespace vespera::vmouse

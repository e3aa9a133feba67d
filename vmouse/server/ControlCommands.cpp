/*
 * Turns one control line into words and matches the verb together with its word count. It then
 * calls the matching VirtualMouse method and returns "ok", the state JSON or an error text. A
 * fault command reads the mouse's current faults, changes one field and writes them all back, so
 * the other faults keep their values.
 */
#include "vmouse/server/ControlCommands.h"

#include "vmouse/server/StateJson.h"

#include <charconv>
#include <sstream>

namespace vespera::vmouse {

namespace {

std::vector<std::string> Words(std::string_view text) {
  // Splitting on whitespace ignores extra spaces: "  flood   3 " gives {"flood", "3"}.
  std::istringstream stream{std::string(text)};
  std::vector<std::string> words;
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

bool ParseCount(const std::string& text, int& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // "-3" parses but is refused by the sign test. "12x" fails because parsing stops before the end,
  // and a value beyond int fails with an error.
  return error == std::errc{} && end == text.data() + text.size() && value >= 0;
}

bool ParseSwitch(const std::string& text, bool& on) {
  if (text == "on") on = true;
  else if (text == "off") on = false;
  else return false;
  return true;
}

// Every profile's ButtonTimingBlock reads as erased flash, as on a mouse that never stored one.
void EraseButtonTiming(MouseState& state) {
  // Fills extraSettings with 0xFF in each profile of both the working and the committed copy, so
  // neither keeps a stored block.
  for (FlashSettings* flash : {&state.working, &state.committed}) {
    for (ProfileData& profile : flash->profiles) profile.extraSettings.fill(0xFF);
  }
}

wire::ControlResult Ok() { return {true, "ok"}; }
wire::ControlResult Error(std::string text) { return {false, std::move(text)}; }

}  // namespace

wire::ControlResult ControlCommands::Run(VirtualMouse& mouse, std::string_view command) const {
  const std::vector<std::string> words = Words(command);
  if (words.empty()) return Error("empty command");
  const std::string& verb = words[0];
  // A verb that takes no argument must stand alone: "plug now" falls through to "unknown command".
  const bool bare = words.size() == 1;
  // The comma operator calls the void method first and then returns Ok().
  if (verb == "plug" && bare) return mouse.Plug(), Ok();
  if (verb == "unplug" && bare) return mouse.Unplug(), Ok();
  if (verb == "profile-button" && bare) return mouse.PressProfileButton(), Ok();
  if (verb == "cpi-button" && bare) return mouse.PressCpiButton(), Ok();
  if (verb == "state" && bare) return {true, StateToJson(mouse)};
  if (verb == "erase-timing" && bare) return mouse.ChangeState(EraseButtonTiming), Ok();
  if (verb == "faults" && words.size() == 2 && words[1] == "clear") {
    return mouse.SetFaults(Faults{}), Ok();
  }
  // Matched by verb alone, so every "fault ..." line gets its errors from RunFault rather than the
  // generic unknown-command text.
  if (verb == "fault") return RunFault(mouse, words);
  bool on = false;
  if (verb == "update-mode" && words.size() == 2 && ParseSwitch(words[1], on)) {
    if (on) mouse.EnterUpdateMode();
    else mouse.LeaveUpdateMode();
    return Ok();
  }
  int count = 0;
  if (verb == "flood" && words.size() == 2 && ParseCount(words[1], count)) {
    return mouse.FloodNotices(count), Ok();
  }
  if (verb == "latency" && words.size() == 2 && ParseCount(words[1], count)) {
    // The count is taken as milliseconds, and 0 is accepted.
    return mouse.SetLatency(std::chrono::milliseconds(count)), Ok();
  }
  return Error("unknown command: " + std::string(command));
}

wire::ControlResult ControlCommands::RunFault(VirtualMouse& mouse,
                                              const std::vector<std::string>& words) {
  if (words.size() != 3) return Error("fault takes a name and a value");
  const std::string& name = words[1];
  // Starting from the current faults keeps every field this command does not name.
  Faults faults = mouse.CurrentFaults();
  int count = 0;
  bool on = false;
  // A refuse-writes value that is not on or off falls through to the count parse. "yes" gives "not
  // a count: yes", while "1" parses and ends at "unknown fault: refuse-writes".
  if (name == "refuse-writes" && ParseSwitch(words[2], on)) {
    faults.refuseWrites = on;
  } else if (!ParseCount(words[2], count)) {
    return Error("not a count: " + words[2]);
  } else if (name == "drop") {
    faults.dropReplies = count;
  } else if (name == "late") {
    faults.lateReplies = count;
  } else if (name == "late-delay") {
    faults.lateDelay = std::chrono::milliseconds(count);
  } else if (name == "wrong-key") {
    faults.wrongKeyReplies = count;
  } else if (name == "garbage") {
    faults.garbageReplies = count;
  } else if (name == "unplug-after") {
    faults.unplugAfterCommands = count;
  } else {
    return Error("unknown fault: " + name);
  }
  mouse.SetFaults(faults);
  return Ok();
}

}  // namespace vespera::vmouse

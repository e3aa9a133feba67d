// The control tool's commands as the server runs them, the state dump, and the state file
// that lets a demo mouse remember its settings.
#include "support/TempFolder.h"
#include "vmouse/server/ControlCommands.h"
#include "vmouse/server/StateFile.h"
#include "vmouse/server/StateJson.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace vespera::vmouse {
namespace {

TEST(ControlCommands, EachCommandActsOnTheMouse) {
  const struct {
    const char* command;
    std::function<bool(const VirtualMouse&)> holds;
  } cases[] = {
      {"unplug", [](const VirtualMouse& m) { return !m.IsPlugged(); }},
      {"update-mode on", [](const VirtualMouse& m) { return m.State().updateMode; }},
      {"fault drop 3", [](const VirtualMouse& m) { return m.CurrentFaults().dropReplies == 3; }},
      {"fault late 2", [](const VirtualMouse& m) { return m.CurrentFaults().lateReplies == 2; }},
      {"fault late-delay 900", [](const VirtualMouse& m) { return m.CurrentFaults().lateDelay.count() == 900; }},
      {"fault wrong-key 1", [](const VirtualMouse& m) { return m.CurrentFaults().wrongKeyReplies == 1; }},
      {"fault garbage 4", [](const VirtualMouse& m) { return m.CurrentFaults().garbageReplies == 4; }},
      {"fault refuse-writes on", [](const VirtualMouse& m) { return m.CurrentFaults().refuseWrites; }},
      {"fault unplug-after 5", [](const VirtualMouse& m) { return m.CurrentFaults().unplugAfterCommands == 5; }},
      {"  profile-button  ", [](const VirtualMouse& m) { return m.State().working.activeProfile == 1; }},
  };
  for (const auto& c : cases) {
    // Each case gets its own mouse, so a fault or unplug from one case cannot reach the next.
    VirtualMouse mouse{std::chrono::microseconds(0)};
    const wire::ControlResult result = ControlCommands().Run(mouse, c.command);
    EXPECT_TRUE(result.ok) << c.command << ": " << result.text;
    EXPECT_EQ(result.text, "ok") << c.command;
    // Success alone is not enough: the predicate checks that the command really changed the mouse.
    EXPECT_TRUE(c.holds(mouse)) << c.command;
  }
}

TEST(ControlCommands, CommandsLaterUndoWhatEarlierOnesDid) {
  VirtualMouse mouse{std::chrono::microseconds(0)};
  const ControlCommands control;
  // Each command in the second list undoes one effect from the first list. faults clear resets
  // every fault at once.
  for (const char* command : {"unplug", "fault drop 2", "fault refuse-writes on", "update-mode on"}) {
    ASSERT_TRUE(control.Run(mouse, command).ok) << command;
  }
  for (const char* command : {"plug", "faults clear", "update-mode off"}) {
    ASSERT_TRUE(control.Run(mouse, command).ok) << command;
  }
  EXPECT_TRUE(mouse.IsPlugged());
  EXPECT_FALSE(mouse.State().updateMode);
  EXPECT_EQ(mouse.CurrentFaults().dropReplies, 0);
  EXPECT_FALSE(mouse.CurrentFaults().refuseWrites);
}

TEST(ControlCommands, MalformedCommandsChangeNothingAndSayWhy) {
  const struct {
    const char* command;
    const char* reply;
  } cases[] = {
      {"", "empty command"},
      {"fly", "unknown command: fly"},
      {"plug now", "unknown command: plug now"},
      {"fault drop", "fault takes a name and a value"},
      {"fault drop -1", "not a count: -1"},
      {"fault drop 2x", "not a count: 2x"},
      {"fault melt 2", "unknown fault: melt"},
      {"fault refuse-writes maybe", "not a count: maybe"},
      {"update-mode yes", "unknown command: update-mode yes"},
      {"flood many", "unknown command: flood many"},
  };
  for (const auto& c : cases) {
    VirtualMouse mouse{std::chrono::microseconds(0)};
    const wire::ControlResult result = ControlCommands().Run(mouse, c.command);
    EXPECT_FALSE(result.ok) << c.command;
    EXPECT_EQ(result.text, c.reply) << c.command;
    // A rejected command must leave the faults and the plug state as they were.
    EXPECT_EQ(mouse.CurrentFaults().dropReplies, 0) << c.command;
    EXPECT_TRUE(mouse.IsPlugged()) << c.command;
  }
}

TEST(StateJson, HoldsWhatTheMouseHolds) {
  MouseState state;
  state.working.activeProfile = 3;
  state.working.profiles[2].slots[4].events = {{0x81, 0x04, 0x00, 0x10}};
  state.working.profiles[0].sensor[0] = 0xAB;
  state.storeCount = 7;
  // The second argument is the plug state and the third is the faults. Both appear in the dump
  // next to the mouse state.
  const std::string json = StateToJson(state, false, Faults{.dropReplies = 2});
  for (const char* part : {"{\"plugged\":false,\"updateMode\":false,\"working\":{\"activeProfile\":3,",
                           "\"events\":[\"81040010\"]", "\"sensor\":\"ab00000000000000000",
                           "\"storeCount\":7", "\"dropReplies\":2", "\"calibration\":\"idle\""}) {
    EXPECT_NE(json.find(part), std::string::npos) << part;
  }
  int depth = 0;
  for (char c : json) {
    // Opening brackets add one and closing brackets take one away. The depth must never go below 0
    // and must end at 0.
    depth += (c == '{' || c == '[') - (c == '}' || c == ']');
    ASSERT_GE(depth, 0);
  }
  EXPECT_EQ(depth, 0) << "brackets balance";
}

TEST(StateFile, CommittedFlashSurvivesTheRoundTrip) {
  test::TempFolder folder;
  const std::string path = (folder.Path() / "mouse.state").string();
  FlashSettings flash = FactorySettings();
  flash.activeProfile = 2;
  flash.profiles[4].name[0] = 'Q';
  // Slot 19 of profile 1 is filled to kMaxSlotEvents, the largest count a slot holds, and byte 59
  // is the last one of the 60-byte user block.
  flash.profiles[1].slots[19].events.assign(kMaxSlotEvents, DeviceEvent{1, 2, 3, 4});
  flash.userBlock0[59] = 0x5A;
  ASSERT_TRUE(SaveFlash(path, flash));
  EXPECT_EQ(LoadFlash(path), flash);
}

TEST(StateFile, DamagedFilesAreNotTaken) {
  test::TempFolder folder;
  const std::string path = (folder.Path() / "mouse.state").string();
  EXPECT_FALSE(LoadFlash(path)) << "missing";
  ASSERT_TRUE(SaveFlash(path, FactorySettings()));
  const std::string whole = test::ReadBytes(path);
  auto write = [&](const std::string& bytes) {
    // Truncates the file first, so it holds exactly the given bytes.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  };
  write(whole.substr(0, whole.size() - 1));
  EXPECT_FALSE(LoadFlash(path)) << "cut short";
  write(whole + "x");
  EXPECT_FALSE(LoadFlash(path)) << "trailing bytes";
  // The first eight bytes are replaced with a different tag, and everything after them is kept.
  write("VMFLASH2" + whole.substr(8));
  EXPECT_FALSE(LoadFlash(path)) << "another layout";
  std::string tooManyEvents = whole;
  // 8 + 1 + 60 + 18 + 2 + 1 + 60 = 150 is the offset of the two-byte event count of the first
  // slot. Setting both bytes to 0xFF gives 65535 in either byte order.
  const std::size_t firstEventCount = 8 + 1 + 60 + 9 * 2 + 2 + 1 + 60;
  tooManyEvents[firstEventCount] = static_cast<char>(0xFF);
  tooManyEvents[firstEventCount + 1] = static_cast<char>(0xFF);
  write(tooManyEvents);
  EXPECT_FALSE(LoadFlash(path)) << "an event count past what a slot holds";
}

}  // namespace
}  // namespace vespera::vmouse

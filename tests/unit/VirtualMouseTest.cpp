// The virtual mouse: its device model answered report by report, the mouse's own buttons,
// flash and power, calibration and reset, and the timing and faults around the model.
#include "vmouse/VirtualMouse.h"
#include "vmouse/model/DeviceModel.h"

#include <gtest/gtest.h>

#include <atomic>

namespace vespera::vmouse {
namespace {

// Builds a full report from its leading bytes; the report is value-initialised first, so every
// byte after the given ones is 0. For example, {0x52, 0x00} becomes a read with both index bytes
// and the whole payload at zero.
Report Request(std::initializer_list<std::uint8_t> bytes) {
  Report report{};
  std::copy(bytes.begin(), bytes.end(), report.begin());
  return report;
}

// The one reply of a request, or an all-zero report with byte 0 = 0xEE when there is none.
Report Answer(DeviceModel& model, std::initializer_list<std::uint8_t> bytes) {
  const std::vector<Report> replies = model.HandleRequest(Request(bytes));
  // Any count other than exactly one, whether no reply or several notices, becomes this marker.
  // The marker is 0xEE followed by zeros, which no test expects as a real reply.
  if (replies.size() != 1) return Request({0xEE});
  return replies[0];
}

// Sends the event-reporting setup that button notices need. With pending set, a second request
// follows. After it, each button press yields an extra report, and the notice stays flagged until
// the host acknowledges it, as the profile-button test checks.
void EnableEvents(DeviceModel& model, bool pending) {
  Answer(model, {0x42, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01, 0x01});
  if (pending) Answer(model, {0x42, 0x00, 0x40, 0x00, 0x01});
}

TEST(DeviceModel, RepliesRepeatTheRequestKey) {
  DeviceModel model;
  const std::initializer_list<std::uint8_t> requests[] = {
      {0x40, 0x20}, {0x40, 0x63}, {0x41, 0x80}, {0x42, 0x10, 0x40, 0, 1}, {0x51, 0x00, 0, 0, 2},
      {0x52, 0x01, 3, 0}, {0x52, 0x18, 0x13, 0}, {0x53, 0x10, 15, 0}, {0x80, 0x00}, {0x12, 0x25},
  };
  for (const auto& request : requests) {
    const Report reply = Answer(model, request);
    // Only the first four bytes are compared: command, subcommand and the two bytes after them.
    // The payload from byte 4 on differs from command to command.
    EXPECT_TRUE(std::equal(reply.begin(), reply.begin() + 4, Request(request).begin()))
        << "request " << int(Request(request)[0]) << " " << int(Request(request)[1]);
  }
}

TEST(DeviceModel, UnknownCommandsGetNoReply) {
  DeviceModel model;
  const std::initializer_list<std::uint8_t> unknown[] = {
      {0x00, 0x00}, {0x40, 0x21}, {0x50, 0x11}, {0x51, 0x99}, {0x52, 0x03}, {0x53, 0x02}, {0x12, 0x02}, {0xFF, 0xAA},
  };
  // Calls HandleRequest directly rather than Answer, so a true empty reply is not confused with
  // the 0xEE marker.
  for (const auto& request : unknown) EXPECT_TRUE(model.HandleRequest(Request(request)).empty());
}

TEST(DeviceModel, ReadsOfWhatTheMouseDoesNotHaveReadAsErasedFlash) {
  DeviceModel model;
  const std::initializer_list<std::uint8_t> reads[] = {
      {0x52, 0x01, 5, 0},     // profile 5
      {0x52, 0x19, 20, 0},    // device index 20
      {0x52, 0x20, 0xB7, 0},  // no button has slot code 0xB7
      {0x52, 0x02, 1, 0},     // user block 1
      {0x12, 0x22},           // info block 2
  };
  for (const auto& request : reads) {
    const Report reply = Answer(model, request);
    // Bytes 0 to 3 echo the key. Every payload byte after them must be 0xFF, the value the model
    // uses for flash that was never written.
    EXPECT_TRUE(std::all_of(reply.begin() + 4, reply.end(), [](auto b) { return b == 0xFF; }))
        << int(Request(request)[1]);
  }
}

TEST(DeviceModel, ProfileSettingsBelongToTheActiveProfile) {
  DeviceModel model;
  Answer(model, {0x51, 0x00, 0, 0, 3});
  // Subcommands other than 0x00 go to the active profile: after the line above, this interval
  // lands in profile 3 rather than profile 0.
  Answer(model, {0x51, 0xF0, 0, 0, 4});
  Answer(model, {0x51, 0x41, 0, 0, 2});
  Answer(model, {0x51, 0x00, 0, 0, 7});  // no such profile: nothing changes
  EXPECT_EQ(model.State().working.activeProfile, 3);
  EXPECT_EQ(model.State().working.profiles[3].reportInterval, 4);
  EXPECT_EQ(model.State().working.profiles[3].wheelFlags, 2);
  // Profile 0 keeps its factory interval of 1 because nothing was written while it was active.
  EXPECT_EQ(model.State().working.profiles[0].reportInterval, 1);
  Answer(model, {0x51, 0x00, 0, 0, 0});
  // Switching back to profile 0 makes reads follow too: the 0xF0 read now returns profile 0's
  // interval of 1, not 4.
  EXPECT_EQ(Answer(model, {0x52, 0xF0})[4], 1);
}

TEST(DeviceModel, NamesCarryExactlyTheNameLength) {
  DeviceModel model;
  model.MutableState().identity.nameLength = 4;
  // The payload carries six name bytes, but only nameLength (4) are stored: 'a', 0, 'b', 0. The
  // trailing 'c', 0 is ignored.
  Answer(model, {0x51, 0x01, 2, 0, 'a', 0, 'b', 0, 'c', 0});
  const Report reply = Answer(model, {0x52, 0x01, 2, 0});
  // The reply fills exactly nameLength bytes and then zeros. It does not read back the stored 0xFF
  // beyond the name.
  EXPECT_EQ(std::vector<std::uint8_t>(reply.begin() + 4, reply.begin() + 10),
            (std::vector<std::uint8_t>{'a', 0, 'b', 0, 0, 0}));
  EXPECT_EQ(model.State().working.profiles[2].name[4], 0xFF) << "the rest of the stored name stays";
}

TEST(DeviceModel, SlotEventsGoToTheDeviceIndexLastNamed) {
  DeviceModel model;
  // Writing subcommand 0x19 names device index 12. The binding and event writes below address that
  // index without carrying it themselves.
  Answer(model, {0x51, 0x19, 12, 0, 'M', 0});
  Answer(model, {0x51, 0x18, 12, 0, 0x05, 0x3D});
  // Byte 2 counts the 4-byte events (2 here), so only bytes 4 to 11 are taken and the 0x99 bytes
  // are ignored.
  Answer(model, {0x53, 0x00, 2, 0, 0x04, 0x3C, 0x10, 0x00, 0x04, 0x5C, 0x01, 0x00, 0x99, 0x99, 0x99, 0x99});
  // Subcommand 0x01 appends to the events already written: 2 + 1 gives the three events checked
  // below.
  Answer(model, {0x53, 0x01, 1, 0, 0x00, 0xFC, 0x00, 0x00});
  const SlotData& slot = model.State().working.profiles[0].slots[12];
  EXPECT_EQ(slot.bindingValue, 0x105);
  EXPECT_EQ(slot.playMode, 1);
  ASSERT_EQ(slot.events.size(), 3u) << "only the counted events are taken";
  EXPECT_EQ(slot.events[2], (DeviceEvent{0x00, 0xFC, 0x00, 0x00}));

  // Naming the index through a read also selects it for the event reads that follow.
  Answer(model, {0x52, 0x19, 12, 0});
  // With count 2, 0x10 returns events 0 and 1 and 0x11 returns events 2 and 3. Here first[4] is
  // event 0's first byte, first[9] is event 1's second byte, and rest[5] is event 2's second byte.
  const Report first = Answer(model, {0x53, 0x10, 2, 0});
  const Report rest = Answer(model, {0x53, 0x11, 2, 0});
  EXPECT_EQ(first[4], 0x04);
  EXPECT_EQ(first[9], 0x5C);
  EXPECT_EQ(rest[5], 0xFC);
  // Event 3 was never written, so its bytes read 0xFF. The count of 2 covers bytes 4 to 11, and
  // the zeros from byte 12 on come from the reply's own fill.
  EXPECT_EQ(rest[8], 0xFF) << "past the last event the flash reads erased";
  EXPECT_EQ(rest[12], 0x00) << "bytes past the count are 0";

  // Index 25 does not exist, so the naming is refused. The event write after it must not fall back
  // to index 12.
  Answer(model, {0x51, 0x18, 25, 0, 0x01, 0x1C});  // no such device index
  Answer(model, {0x53, 0x00, 1, 0, 0x04, 0x3C, 0x00, 0x00});
  EXPECT_EQ(model.State().working.profiles[0].slots[12].events.size(), 3u) << "not the slot named before";
}

TEST(DeviceModel, ProfileButtonStepsThroughTheProfilesAndTellsTheHost) {
  DeviceModel model;
  // This press still moves the mouse to profile 1; it only produces no notice. That is why the
  // loop below starts at 2.
  EXPECT_TRUE(model.PressProfileButton().empty()) << "no notices before event reporting is set up";
  EnableEvents(model, /*pending=*/true);
  // Profiles 2, 3 and 4, then a wrap back to 0 after the fifth profile.
  for (int expected : {2, 3, 4, 0}) {
    const std::vector<Report> notices = model.PressProfileButton();
    ASSERT_EQ(notices.size(), 2u);
    // Byte 5 of the first notice carries the profile just chosen.
    EXPECT_EQ(notices[0], Request({0x42, 0x20, 0, 0, 1, static_cast<std::uint8_t>(expected), 0, 0, 0}));
    EXPECT_EQ(notices[1], Request({0x42, 0x20, 0x40, 0, 1}));
    EXPECT_EQ(model.State().committed.activeProfile, expected) << "the mouse stores its own choice";
  }
  // Byte 7 of the 0x40 0x63 status stays 1 while a notice is unacknowledged. The 0x42 0x10 0x40
  // request below acknowledges it and clears the flag.
  EXPECT_EQ(Answer(model, {0x40, 0x63})[7], 1) << "an event waits for its acknowledgement";
  Answer(model, {0x42, 0x10, 0x40, 0, 1});
  EXPECT_EQ(Answer(model, {0x40, 0x63})[7], 0);
}

TEST(DeviceModel, CpiButtonCyclesTheStagesOfTheActiveProfile) {
  DeviceModel model;
  EnableEvents(model, /*pending=*/false);
  std::vector<std::uint8_t> stages;
  for (int press = 0; press < 3; ++press) {
    const std::vector<Report> notices = model.PressCpiButton();
    ASSERT_EQ(notices.size(), 1u);
    // Byte 6 carries the new stage. Bytes 4 and 7 hold the fixed values 0 and 1 on every press.
    EXPECT_EQ(notices[0][4], 0);
    EXPECT_EQ(notices[0][7], 1);
    stages.push_back(notices[0][6]);
  }
  // The factory profile 0 has two stages (sensor[1] = 2) and starts at stage 0, so the presses
  // alternate 1, 0, 1.
  EXPECT_EQ(stages, (std::vector<std::uint8_t>{1, 0, 1}));
  // Byte 5 of the status read reports the stage now in use, which is 1 after three presses.
  EXPECT_EQ(Answer(model, {0x40, 0x63})[5], 1);

  model.MutableState().working.profiles[0].sensor[1] = 1;  // a single stage
  model.MutableState().working.profiles[0].sensor[0] = 0;
  // With one stage there is nothing to cycle to, so no notice goes out.
  EXPECT_TRUE(model.PressCpiButton().empty());
}

TEST(DeviceModel, UnstoredChangesAreLostWhenPowerGoes) {
  DeviceModel model;
  EnableEvents(model, true);
  // Value bytes are taken low byte first: 0x34, 0x12 stores 0x1234 in key function 0 (subcommand
  // 0xB0).
  Answer(model, {0x51, 0x20, 0xB0, 0, 0x34, 0x12});
  // A store that copies working into committed, counted once in storeCount. The two writes after
  // it exist only in working.
  Answer(model, {0x50, 0x55});
  Answer(model, {0x51, 0x20, 0xB1, 0, 0x78, 0x56});
  Answer(model, {0x51, 0x02, 0, 0, 0x51, 4, 4, 4, 4, 4});
  // Power loss brings working back to committed: key function 0 survives the store, while key
  // function 1 returns to its factory 0x00FF and user block 0 returns to 0.
  model.PowerOff();
  const MouseState& state = model.State();
  EXPECT_EQ(state.working.profiles[0].keyFunctions[0], 0x1234);
  EXPECT_EQ(state.working.profiles[0].keyFunctions[1], 0x00FF);
  EXPECT_EQ(state.working.userBlock0[0], 0);
  EXPECT_EQ(state.events, EventConfig{}) << "the host sets event reporting up again";
  EXPECT_EQ(state.storeCount, 1);
}

TEST(DeviceModel, ResetWritesTheFactorySettingsAtOnce) {
  DeviceModel model;
  Answer(model, {0x51, 0x00, 0, 0, 2});
  Answer(model, {0x51, 0x41, 0, 0, 3});
  Answer(model, {0x50, 0x10, 0, 0, 0});  // byte 4 must be 1
  // The refused reset leaves profile 2's wheel flags as written.
  EXPECT_EQ(model.State().working.profiles[2].wheelFlags, 3);
  Answer(model, {0x50, 0x10, 0, 0, 1});
  // Reset sets both the working and the committed copy, so it needs no separate store to survive
  // power loss.
  EXPECT_EQ(model.State().working, FactorySettings());
  EXPECT_EQ(model.State().committed, FactorySettings());
  const FlashSettings factory = FactorySettings();
  const ProfileData& profile = factory.profiles[4];
  // Spot checks of the factory profile 4, so that a change to FactorySettings shows up here and
  // not only as an equality elsewhere.
  EXPECT_EQ(profile.sensor, (std::array<std::uint8_t, 10>{0, 2, 8, 16, 8, 16, 0, 0, 240, 0}));
  EXPECT_EQ(profile.keyFunctions[8], 0x00FF);
  EXPECT_EQ(profile.slots[19].bindingValue, 0x3FF);
  EXPECT_EQ(profile.extraSettings[8], 0xFF);
  EXPECT_EQ(profile.extraSettings[12], 2);
}

TEST(DeviceModel, CalibrationEndsWithTheSurfaceResult) {
  const struct {
    const char* name;
    bool fails;
    std::uint8_t result;
    std::uint8_t liftCode;
  } cases[] = {{"measured", false, 0x12, 0x03}, {"unmeasurable", true, 0x13, 0x00}};
  for (const auto& c : cases) {
    DeviceModel model;
    model.MutableState().calibrationFails = c.fails;
    // Manual lift-off bits are preset so that the test can see whether calibration clears them.
    model.MutableState().working.profiles[0].sensor[7] = 0x07;
    EXPECT_EQ(Answer(model, {0x80, 0x00})[4], 0x00) << c.name << ": idle";
    EXPECT_EQ(Answer(model, {0x80, 0x01, 0, 0, 1})[4], 0x11) << c.name;
    // The run stays busy (0x11) for ten polls. The eleventh poll below gives the result.
    for (int poll = 0; poll < 10; ++poll) EXPECT_EQ(Answer(model, {0x80, 0x00})[4], 0x11) << c.name;
    EXPECT_EQ(Answer(model, {0x80, 0x00})[4], c.result) << c.name;
    // The result stays readable on later polls and does not fall back to idle.
    EXPECT_EQ(Answer(model, {0x80, 0x00})[4], c.result) << c.name << ": repeated";
    const auto& sensor = model.State().working.profiles[0].sensor;
    // A measured surface writes its lift code into sensor[9]. A failed run leaves 0 there and
    // keeps the manual bits in sensor[7].
    EXPECT_EQ(sensor[9], c.liftCode) << c.name;
    EXPECT_EQ(sensor[7], c.fails ? 0x07 : 0x01) << c.name << ": manual lift-off bits cleared";
    // Stopping with byte 4 = 0 ends the run and reports idle.
    EXPECT_EQ(Answer(model, {0x80, 0x01, 0, 0, 0})[4], 0x00) << c.name << ": ended";
  }
}

TEST(DeviceModel, UpdateModeAnswersNothing) {
  DeviceModel model;
  model.SetUpdateMode(true);
  // In update mode requests get no reply, and button presses send no notices.
  EXPECT_TRUE(model.HandleRequest(Request({0x40, 0x20})).empty());
  EXPECT_TRUE(model.PressProfileButton().empty());
}

// --- the mouse around the model ---

struct Traffic {
  // The input listener takes this lock before appending, and Delivered takes it before copying, so
  // reports can arrive while the test reads them.
  std::mutex mutex;
  std::vector<Report> reports;
  // Each plug event as the product id with arrived true or false, in the order the plug listener
  // ran.
  std::vector<std::pair<std::uint16_t, bool>> plugs;
};

class VirtualMouseTest : public ::testing::Test {
 protected:
  VirtualMouseTest() {
    // Every report the mouse sends is kept, whichever interface id it came on.
    mouse_.SetInputListener([this](std::uint16_t, const Report& report) {
      std::lock_guard lock(traffic_.mutex);
      traffic_.reports.push_back(report);
    });
    mouse_.SetPlugListener([this](const MouseInterface& interface, bool arrived) {
      traffic_.plugs.emplace_back(interface.productId, arrived);
    });
  }

  std::vector<Report> Delivered() {
    // Waits out replies still under way before copying, so a delayed reply is counted rather than
    // missed.
    mouse_.WaitUntilIdle();
    std::lock_guard lock(traffic_.mutex);
    return traffic_.reports;
  }

  Traffic traffic_;
  VirtualMouse mouse_{std::chrono::microseconds(0)};
};

TEST_F(VirtualMouseTest, LogsWhatItReceivedAndSent) {
  // An unknown command is still logged as received, even though nothing is sent back.
  EXPECT_TRUE(mouse_.Write(kNormalInterfaceId, Request({0x51, 0x99})));  // unknown: no reply
  EXPECT_TRUE(mouse_.Write(kNormalInterfaceId, Request({0x52, 0x00})));
  ASSERT_EQ(Delivered().size(), 1u);
  const std::vector<LoggedReport> log = mouse_.Log();
  // Two received reports and one sent reply. The unknown command adds no sent entry.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].direction, LoggedReport::Direction::Received);
  EXPECT_EQ(log[1].direction, LoggedReport::Direction::Received);
  EXPECT_EQ(log[2].direction, LoggedReport::Direction::Sent);
  EXPECT_EQ(log[2].bytes[0], 0x52);
}

TEST_F(VirtualMouseTest, WritesReachOnlyThePresentInterface) {
  // At the start only the normal interface is present, so the update interface refuses writes.
  EXPECT_FALSE(mouse_.Write(kUpdateInterfaceId, Request({0x52, 0x00})));
  mouse_.EnterUpdateMode();
  EXPECT_FALSE(mouse_.Write(kNormalInterfaceId, Request({0x52, 0x00})));
  EXPECT_TRUE(mouse_.Write(kUpdateInterfaceId, Request({0x52, 0x00})));
  mouse_.Unplug();
  EXPECT_FALSE(mouse_.Write(kNormalInterfaceId, Request({0x52, 0x00})));
  EXPECT_TRUE(mouse_.PresentInterfaces().empty());
  mouse_.Plug();
  // Entering update mode removes 0x4227 and brings 0x4228. Unplugging removes 0x4228. Plugging
  // back brings 0x4227, not 0x4228.
  EXPECT_EQ(traffic_.plugs, (std::vector<std::pair<std::uint16_t, bool>>{
                                {0x4227, false}, {0x4228, true}, {0x4228, false}, {0x4227, true}}))
      << "update mode ends with the power";
  // The write accepted in update mode produced no reply.
  EXPECT_TRUE(Delivered().empty());
}

TEST_F(VirtualMouseTest, FaultsStrikeTheNextRepliesAndAreUsedUp) {
  // Each count strikes one reply, taken in this order: first a drop, then a wrong key, then
  // garbage.
  mouse_.SetFaults({.dropReplies = 1, .wrongKeyReplies = 1, .garbageReplies = 1});
  for (int i = 0; i < 4; ++i) mouse_.Write(kNormalInterfaceId, Request({0x52, 0x00}));
  const std::vector<Report> delivered = Delivered();
  ASSERT_EQ(delivered.size(), 3u) << "the first was dropped";
  EXPECT_EQ(delivered[0][2], 1) << "wrong key: index one higher";
  EXPECT_NE(delivered[1][0], 0x52) << "garbage never carries the key";
  // The fourth reply comes after every count is used up and arrives unchanged.
  EXPECT_EQ(delivered[2], Request({0x52, 0x00, 0, 0, 0}));
  // Counts go down as they strike and read 0 once spent.
  EXPECT_EQ(mouse_.CurrentFaults().dropReplies, 0);
}

TEST_F(VirtualMouseTest, RefusedWritesReachNothing) {
  mouse_.SetFaults({.refuseWrites = true});
  // A refused write returns false before the model or the log sees it.
  EXPECT_FALSE(mouse_.Write(kNormalInterfaceId, Request({0x51, 0x00, 0, 0, 3})));
  EXPECT_EQ(mouse_.State().working.activeProfile, 0);
  EXPECT_TRUE(mouse_.Log().empty());
}

TEST_F(VirtualMouseTest, PullingTheCableDropsRepliesStillUnderWay) {
  // 200 ms of latency keeps the reply pending while the cable is pulled.
  mouse_.SetLatency(std::chrono::milliseconds(200));
  mouse_.Write(kNormalInterfaceId, Request({0x52, 0x00}));
  mouse_.Unplug();
  mouse_.Plug();
  // Plugging back in does not revive the reply that was lost.
  EXPECT_TRUE(Delivered().empty());
}

TEST_F(VirtualMouseTest, UnplugAfterCommandsPullsTheCableAtTheNextWrite) {
  mouse_.SetFaults({.unplugAfterCommands = 2});
  EXPECT_TRUE(mouse_.Write(kNormalInterfaceId, Request({0x52, 0x00})));
  EXPECT_TRUE(mouse_.Write(kNormalInterfaceId, Request({0x52, 0x00})));
  // Two writes are let through. The third write pulls the cable and fails itself.
  EXPECT_FALSE(mouse_.Write(kNormalInterfaceId, Request({0x52, 0x00})));
  EXPECT_FALSE(mouse_.IsPlugged());
  // Once it has fired, the fault reads -1 rather than 0.
  EXPECT_EQ(mouse_.CurrentFaults().unplugAfterCommands, -1);
}

TEST_F(VirtualMouseTest, ReplacedListenerNeverRunsAgain) {
  // The listener may run away from the test thread, so the count is kept atomically.
  std::atomic<int> calls{0};
  mouse_.SetInputListener([&](std::uint16_t, const Report&) { ++calls; });
  mouse_.FloodNotices(200);
  mouse_.SetInputListener(nullptr);
  const int seen = calls.load();
  mouse_.FloodNotices(50);
  mouse_.WaitUntilIdle();
  // No call may land once SetInputListener(nullptr) has returned, even with notices still queued
  // from the first flood.
  EXPECT_EQ(calls.load(), seen);
}

}  // namespace
}  // namespace vespera::vmouse

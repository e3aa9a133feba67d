// The main window's decisions against the virtual mouse: the greeting when the mouse
// arrives, its leaving, the mouse's own profile and CPI buttons, profile selection, the
// profile auto-switch, and the command line.
#include "common/FileWriteQueue.h"
#include "config_app/core/CommandLine.h"
#include "settings/BackupFiles.h"
#include "unit/MainWindowFixture.h"

namespace vespera::test {
namespace {

// Path of a firmware package fixture: the build-defined folder, the given name, and ".pkg".
std::u16string FixturePackage(const char* name) {
  return Utf8ToUtf16(std::string(VESPERA_FIRMWARE_FIXTURES) + "/" + name + ".pkg");
}

class MainWindowCoreTest : public MainWindowTest {
 protected:
  // Both the working and the committed state get the profile, so the mouse reports it on arrival
  // whichever copy is read.
  void SetMouseProfile(std::uint8_t profile) {
    mouse_.ChangeState([profile](vmouse::MouseState& state) {
      state.working.activeProfile = profile;
      state.committed.activeProfile = profile;
    });
  }
  // Two stages on every profile of the mouse, so its CPI button has somewhere to go.
  void GiveEveryProfileTwoStages() {
    mouse_.ChangeState([](vmouse::MouseState& state) {
      for (vmouse::ProfileData& profile : state.working.profiles) profile.sensor[vmouse::kSensorStageCount] = 2;
    });
  }
  // Searches every recorded call, including the pumps and waits that Shown leaves out.
  bool Called(const std::string& call) const {
    return std::find(window_.calls.begin(), window_.calls.end(), call) != window_.calls.end();
  }
};

// On arrival the core adopts the mouse's profile 3 instead of its own default. It switches on the
// mouse's notices, runs the loading window to 100, shows profile 3 and starts the auto-switch.
TEST_F(MainWindowCoreTest, TheGreetingFollowsTheMousesActiveProfile) {
  SetMouseProfile(3);
  Arrive();
  EXPECT_EQ(core_.ActiveProfile(), 3);
  EXPECT_EQ(core_.DeviceActiveProfile(), 3);
  EXPECT_EQ(MouseState().working.activeProfile, 3);
  const vmouse::EventConfig events = MouseState().events;
  EXPECT_EQ(events.mask, 0x01000001u);
  EXPECT_EQ(events.flags, 1);
  EXPECT_TRUE(events.pendingNotices);
  EXPECT_EQ(window_.Shown(),
            (std::vector<std::string>{"message Can not open Program file!\n", "firmware V1.02",
                                      "close warnings", "loading window", "loading 10", "loading 10", "loading 26",
                                      "loading 42", "loading 58", "loading 74", "loading 100", "loading window closed",
                                      "stop page timers", "show profile 3", "close warnings", "front",
                                      "auto-switch on", "connected"}));
  EXPECT_FALSE(core_.Busy());
  // Settings writes go through a queue, so the file is checked only after the queue drains.
  FileWriteQueue::WaitForAll();
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(NativeSeparators(AllSettingsFilePath()))))
      << "the backup file is rewritten at every arrival";
}

TEST_F(MainWindowCoreTest, TheFirmwareTipShowsOnceWhenAskedForOrWhenTheUpdaterIsNewer) {
  const struct {
    const char* package;
    bool askedFor;
    std::vector<std::string> tips;
  } cases[] = {
      {"newer", false, {"tip V1.02 build 6"}},
      {"equal", false, {}},
      {"equal", true, {"tip V1.02 build 5"}},
  };
  // The cases share one core: only the first opens the driver, and later cases unplug and replug
  // it so that each gets a fresh arrival. Tips are gathered from that arrival's calls alone.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.package);
    core_.SetFirmwarePackage(FixturePackage(c.package));
    core_.SetFirmwareTip(c.askedFor);
    window_.calls.clear();
    if (driver_.IsOpen()) {
      mouse_.Unplug();
      DeliverDeviceMessages();
      mouse_.Plug();
      DeliverDeviceMessages();
    } else {
      Arrive();
    }
    std::vector<std::string> tips;
    for (const std::string& call : window_.calls) {
      if (call.starts_with("tip ")) tips.push_back(call);
    }
    EXPECT_EQ(tips, c.tips);
  }
}

TEST_F(MainWindowCoreTest, LeavingAndUpdateModeArrivals) {
  Arrive();
  window_.calls.clear();
  mouse_.Unplug();
  DeliverDeviceMessages();
  EXPECT_EQ(window_.Shown(), (std::vector<std::string>{"auto-switch off", "disconnected"}));
  EXPECT_FALSE(core_.Connected());

  const struct {
    std::uintptr_t wParam;
    bool arrived;
    std::vector<std::string> shown;
  } cases[] = {
      {0x0001, true, {"update-mode warning"}},
      {0x0001, false, {}},
      {0x0000, false, {"auto-switch off", "disconnected"}},
  };
  // Plug messages are handed straight to the core. wParam 1 with an arrival warns about update
  // mode, and wParam 1 without one does nothing. wParam 0 without an arrival repeats the leaving
  // steps even though the mouse is already gone.
  for (const auto& c : cases) {
    window_.calls.clear();
    core_.OnDevicePlug(c.wParam, c.arrived);
    EXPECT_EQ(window_.Shown(), c.shown) << c.wParam << " " << c.arrived;
  }
}

TEST_F(MainWindowCoreTest, TheMousesProfileButtonSwitchesThePages) {
  Arrive();
  window_.calls.clear();
  mouse_.PressProfileButton();
  // The press is handled on the mouse's side; waiting for it to go idle ensures its notice has
  // been posted before the messages are delivered.
  mouse_.WaitUntilIdle();
  DeliverDeviceMessages();
  // The press moves from profile 0 to 1 and shows that page, without the performance refresh a
  // stage change brings.
  EXPECT_EQ(core_.ActiveProfile(), 1);
  EXPECT_EQ(core_.DeviceActiveProfile(), 1);
  EXPECT_EQ(core_.Snapshot().currentProfile, 1);
  EXPECT_TRUE(Called("show profile 1"));
  EXPECT_FALSE(Called("refresh performance"));
}

TEST_F(MainWindowCoreTest, TheMousesCpiButtonChangesOnlyTheStage) {
  GiveEveryProfileTwoStages();
  Arrive();
  ASSERT_EQ(core_.Profiles().profiles[0].selectedStage, 0);
  window_.calls.clear();
  mouse_.PressCpiButton();
  mouse_.WaitUntilIdle();
  DeliverDeviceMessages();
  // The stage changes in both the profiles and the snapshot, and the only page work is the
  // performance refresh.
  EXPECT_EQ(core_.Profiles().profiles[0].selectedStage, 1);
  EXPECT_EQ(core_.Snapshot().profiles[0].selectedStage, 1);
  EXPECT_EQ(window_.Shown(), std::vector<std::string>{"refresh performance"});

  // A notice that reports the stage already shown changes nothing on the pages.
  window_.calls.clear();
  core_.OnDeviceNotice(0);
  EXPECT_TRUE(window_.Shown().empty());
}

TEST_F(MainWindowCoreTest, NoticesWaitWhileATransferRuns) {
  GiveEveryProfileTwoStages();
  Arrive();
  // While the core is busy, both notices reach it, yet neither changes the profile, the stage or
  // the window.
  core_.SetBusy(true);
  window_.calls.clear();
  mouse_.PressProfileButton();
  mouse_.PressCpiButton();
  mouse_.WaitUntilIdle();
  DeliverDeviceMessages();
  EXPECT_TRUE(window_.Shown().empty());
  EXPECT_EQ(core_.ActiveProfile(), 0);
  EXPECT_EQ(core_.Profiles().profiles[1].selectedStage, 0);
  EXPECT_FALSE(MouseState().events.eventPending) << "the notices were acknowledged all the same";
}

TEST_F(MainWindowCoreTest, SelectingAProfile) {
  Arrive();
  const struct {
    int asked;
    int selected;
    std::vector<std::string> shown;
  } cases[] = {
      {2, 2, {"stop page timers", "show profile 2"}},
      {-1, 2, {"stop page timers", "show profile 2"}},
      {0, 0, {"stop page timers", "show profile 0"}},
      {5, 0, {}},
  };
  for (const auto& c : cases) {
    window_.calls.clear();
    mouse_.ClearLog();
    // -1 re-sends and re-shows the current profile (2). 5 is outside the profiles, so nothing is
    // sent or shown. Each case clears the mouse's log first, so Requests shows only this
    // selection.
    core_.SelectProfile(c.asked);
    EXPECT_EQ(core_.ActiveProfile(), c.selected) << c.asked;
    EXPECT_EQ(MouseState().working.activeProfile, c.selected) << c.asked;
    EXPECT_EQ(window_.Shown(), c.shown) << c.asked;
    EXPECT_EQ(Requests().empty(), c.shown.empty()) << "the profile is sent again, " << c.asked;
  }
}

TEST_F(MainWindowCoreTest, TheAutoSwitchSelectsTheProfileOfTheProgramInFront) {
  Arrive();
  core_.Profiles().profiles[1].linkName = u"C:\\Games\\Other.exe";
  // Only the file name is compared, without case and whatever the folder. Profiles 2 and 4 both
  // link game.exe.
  core_.Profiles().profiles[2].linkName = u"C:\\Games\\Game.EXE";
  core_.Profiles().profiles[4].linkName = u"D:\\game.exe";
  const struct {
    const char* what;
    std::optional<std::u16string> foreground;
    bool busy;
    int expected;
  } cases[] = {
      {"no window in front", std::nullopt, false, 0},
      {"an unlinked program", u"notepad.exe", false, 0},
      {"busy", u"game.exe", true, 0},
      {"the lower of two linked profiles", u"game.exe", false, 2},
      {"the active profile's program", u"game.exe", false, 2},
      {"another linked program", u"OTHER.exe", false, 1},
  };
  // The cases run in order on shared state. "The active profile's program" relies on the case
  // before it having made profile 2 active, so that it sends nothing.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    window_.foreground = c.foreground;
    core_.SetBusy(c.busy);
    mouse_.ClearLog();
    const int before = core_.ActiveProfile();
    core_.OnAutoSwitchTimer();
    EXPECT_EQ(core_.ActiveProfile(), c.expected);
    EXPECT_EQ(MouseState().working.activeProfile, c.expected);
    EXPECT_EQ(Requests().empty(), before == c.expected) << "a switch sends the profile, no switch sends nothing";
  }
  // Leaves the core not busy after the last case, which set it busy.
  core_.SetBusy(false);
}

TEST_F(MainWindowCoreTest, AnArrivalDuringTheGreetingIsGreetedAfterIt) {
  int greetingsInside = 0;
  // The hook fires inside the first loading window only; firing on every window would start a new
  // arrival at each greeting without end.
  window_.duringLoading = [&] {
    if (greetingsInside++ == 0) core_.OnDevicePlug(0, true);
  };
  Arrive();
  std::vector<std::string> loadings;
  for (const std::string& call : window_.calls) {
    if (call.starts_with("loading window")) loadings.push_back(call);
  }
  EXPECT_EQ(loadings, (std::vector<std::string>{"loading window", "loading window closed", "loading window",
                                                "loading window closed"}))
      << "one after the other, never one inside the other";
  EXPECT_TRUE(core_.Connected());
}

TEST(CommandLine, TrueAndDebugInAnyCaseAndOrder) {
  const struct {
    std::vector<std::u16string> arguments;
    ConfigOptions expected;
  } cases[] = {
      {{}, {}},
      {{u"true"}, {true, false}},
      {{u"DEBUG"}, {false, true}},
      {{u"debug", u"TRUE"}, {true, true}},
      {{u"x", u"True", u"dEbUg"}, {true, true}},
      {{u"-debug", u"/true", u"debug2", u"true "}, {false, false}},
  };
  for (const auto& c : cases) {
    // Only the exact words "true" and "debug" count, in any case and order, and other arguments
    // are ignored. Prefixes, suffixes and a trailing space stop a word from matching.
    EXPECT_EQ(ParseCommandLine(c.arguments), c.expected) << c.arguments.size();
  }
}

}  // namespace
}  // namespace vespera::test

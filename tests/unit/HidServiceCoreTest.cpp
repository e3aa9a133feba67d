// The device service's handlers against the virtual mouse, with its settings in a data
// folder of the test's own.
#include "service/HidServiceCore.h"

#include "common/Folders.h"
#include "common/TraySetting.h"
#include "settings/ProfileFiles.h"
#include "support/DeviceFixture.h"
#include "support/TempFolder.h"
#include "unit/FolderOverrides.h"

namespace vespera::test {
namespace {

// Records what the service asks of its host: whether the auto-switch timer runs, how often the
// tray program is started and how often the foreground program is queried. ForegroundProgram
// answers with foreground, which tests set, and ResolveShortcut always fails.
class RecordingHost : public ServiceHost {
 public:
  void StartAutoSwitchTimer() override { timerRunning = true; }
  void StopAutoSwitchTimer() override { timerRunning = false; }
  void StartTrayProgram() override { ++trayStarts; }
  std::optional<std::u16string> ForegroundProgram() override {
    ++foregroundQueries;
    return foreground;
  }
  bool ResolveShortcut(std::u16string_view, std::u16string&) override { return false; }

  bool timerRunning = false;
  int trayStarts = 0;
  int foregroundQueries = 0;
  std::optional<std::u16string> foreground;
};

class ServiceTest : public DeviceTest {
 protected:
  // The constructor body runs after every member is built, so EnsureDataFolder and SaveAllProfiles
  // already write into appData_ through overrides_. The saved set starts at profile 2, with
  // profiles 1 and 3 linked to the same program name in different folders and letter case.
  ServiceTest() {
    EnsureDataFolder(kDataFolderRelative);
    ProfileSet saved;
    ValidateProfileSet(saved);
    saved.currentProfile = 2;
    saved.profiles[1].linkName = u"C:\\Games\\Arena\\Arena.exe";
    saved.profiles[3].linkName = u"D:\\arena.EXE";
    SaveAllProfiles(saved);
  }

  // Starts the service and lets the mouse's arrival reach it, as its window would.
  void StartAndGreet() {
    // Start opens the device, but the arrival reaches the core only as a posted WM_DEVICE_PLUG,
    // where a nonzero lParam means an arrival. The log is cleared afterwards so each test sees
    // only its own requests.
    core_.Start();
    for (const WindowMessage& message : owner_.Pump()) {
      if (message.message == WM_DEVICE_PLUG) core_.OnDevicePlug(message.lParam != 0);
    }
    mouse_.ClearLog();
  }

  // Gives the first bytes of each logged request, two by default, which is enough to tell the
  // request kinds apart. Every request must be at least that long.
  std::vector<std::vector<std::uint8_t>> RequestKeys(std::size_t bytes = 2) const {
    std::vector<std::vector<std::uint8_t>> keys;
    for (const vmouse::Report& request : Requests()) keys.emplace_back(request.begin(), request.begin() + bytes);
    return keys;
  }

  TempFolder appData_;
  ScopedFolderOverrides overrides_{{.appData = appData_.Path().u16string(), .desktop = std::nullopt}};
  RecordingHost host_;
  HidServiceCore core_{driver_, host_};
};

TEST_F(ServiceTest, StartLoadsTheSettingsStartsTheTrayAndGreetsTheMouse) {
  core_.Start();
  EXPECT_EQ(core_.Profiles().currentProfile, 2);
  EXPECT_EQ(core_.Profiles().profiles[1].linkName, u"C:\\Games\\Arena\\Arena.exe");
  EXPECT_EQ(host_.trayStarts, 1);
  EXPECT_TRUE(std::filesystem::is_directory(appData_.Path() / "KALDOREX" / "VESPERA CONTROL 2.2" / "Profiles"));
  EXPECT_TRUE(driver_.IsOpen());

  // Start alone sends nothing to the mouse. The one posted message brings the greeting: three
  // requests, the last of them checked in full.
  const std::vector<WindowMessage> posted = owner_.Pump();
  ASSERT_EQ(posted.size(), 1u);
  core_.OnDevicePlug(posted[0].lParam != 0);
  EXPECT_EQ(RequestKeys(), (std::vector<std::vector<std::uint8_t>>{{0x40, 0x20}, {0x40, 0x63}, {0x42, 0x00}}));
  EXPECT_EQ(Requests()[2], (vmouse::Report{0x42, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01, 0x01}));
  EXPECT_TRUE(host_.timerRunning);
  EXPECT_EQ(host_.trayStarts, 2) << "every arrival starts the tray program again";
  EXPECT_EQ(mouse_.State().events.mask, 0x01000001u);
}

TEST_F(ServiceTest, TrayProgramIsLeftAloneWhenSwitchedOff) {
  WriteEnableTray(0);
  StartAndGreet();
  EXPECT_EQ(host_.trayStarts, 0);
}

TEST_F(ServiceTest, RemovalStopsTheTimerAndSendsNothing) {
  StartAndGreet();
  core_.OnDevicePlug(false);
  EXPECT_FALSE(host_.timerRunning);
  EXPECT_TRUE(Requests().empty());
}

TEST_F(ServiceTest, NoticeIsAcknowledgedAndTheMouseProfileKept) {
  StartAndGreet();
  mouse_.ChangeState([](vmouse::MouseState& state) { state.working.activeProfile = 4; });
  // The notice is acknowledged first. Then the mouse's state is asked for, and its active profile,
  // 4, becomes the service's current profile.
  core_.OnDeviceNotice();
  EXPECT_EQ(RequestKeys(4), (std::vector<std::vector<std::uint8_t>>{{0x42, 0x10, 0x40, 0x00}, {0x40, 0x63, 0, 0}}));
  EXPECT_EQ(core_.Profiles().currentProfile, 4);

  mouse_.ClearLog();
  mouse_.SetFaults({.dropReplies = 6});
  core_.OnDeviceNotice();
  EXPECT_EQ(Requests().size(), 6u) << "the acknowledgement and five tries of the state";
  EXPECT_EQ(core_.Profiles().currentProfile, 4) << "no reply: the profile stays";
}

TEST_F(ServiceTest, AutoSwitchSelectsTheLowestLinkedProfileOnce) {
  StartAndGreet();
  // Program names match the links by file name, without regard to case or folder. ARENA.exe
  // matches both profile 1 and profile 3, and the lower one is selected and sent to the mouse with
  // a 0x51 request.
  host_.foreground = u"ARENA.exe";
  core_.OnAutoSwitchTimer();
  EXPECT_EQ(core_.Profiles().currentProfile, 1);
  EXPECT_EQ(mouse_.State().working.activeProfile, 1);
  EXPECT_EQ(Requests().front()[0], 0x51);

  mouse_.ClearLog();
  core_.OnAutoSwitchTimer();
  EXPECT_TRUE(Requests().empty()) << "the linked profile is already active";

  host_.foreground = u"notepad.exe";
  core_.OnAutoSwitchTimer();
  host_.foreground.reset();
  core_.OnAutoSwitchTimer();
  EXPECT_TRUE(Requests().empty()) << "an unlinked program, or none, changes nothing";
  EXPECT_EQ(core_.Profiles().currentProfile, 1);
}

TEST_F(ServiceTest, WithoutLinkedApplicationsNoProcessIsLookedAt) {
  // With every link empty, the timer does not even ask for the foreground program. Once profile 4
  // gets a link and OnLinkChanged reports it, the next tick asks once and switches to profile 4.
  for (int i = 0; i < 5; ++i) WriteLinkName(i, u"");
  StartAndGreet();
  host_.foreground = u"arena.exe";
  core_.OnAutoSwitchTimer();
  EXPECT_EQ(host_.foregroundQueries, 0);
  WriteLinkName(4, u"C:\\x\\Arena.exe");
  core_.OnLinkChanged(4);
  core_.OnAutoSwitchTimer();
  EXPECT_EQ(host_.foregroundQueries, 1);
  EXPECT_EQ(core_.Profiles().currentProfile, 4);
}

TEST_F(ServiceTest, AutoSwitchNeedsAnAttachedMouse) {
  StartAndGreet();
  mouse_.Unplug();
  // The posted removal is drained here and not handed to the core. Even so, the switch does not
  // happen and profile 2 stays.
  owner_.Pump();
  host_.foreground = u"arena.exe";
  core_.OnAutoSwitchTimer();
  EXPECT_EQ(core_.Profiles().currentProfile, 2);
}

TEST_F(ServiceTest, PausedServiceMovesOnlyItsOwnProfileAndReloadsWhenResumed) {
  StartAndGreet();
  mouse_.ChangeState([](vmouse::MouseState& state) { state.working.activeProfile = 0; });
  // Pausing takes the mouse's active profile, 0, as the service's own.
  core_.OnConfigActive(true);
  EXPECT_TRUE(core_.Paused());
  EXPECT_EQ(core_.Profiles().currentProfile, 0) << "the mouse's profile is taken";

  mouse_.ClearLog();
  host_.foreground = u"arena.exe";
  // While paused, a match still moves the service's profile to 1, but nothing goes to the mouse.
  core_.OnAutoSwitchTimer();
  EXPECT_EQ(core_.Profiles().currentProfile, 1);
  EXPECT_TRUE(Requests().empty()) << "nothing is sent while paused";

  // Profile 1's link is cleared in the file before resuming. Resuming rereads the files and gives
  // back profile 2, so the next tick finds only profile 3 linked to arena.exe and sends it.
  WriteLinkName(1, u"");
  core_.OnConfigActive(false);
  EXPECT_FALSE(core_.Paused());
  EXPECT_EQ(core_.Profiles().currentProfile, 2) << "the files are read again";
  EXPECT_EQ(core_.Profiles().profiles[1].linkName, u"");
  EXPECT_TRUE(Requests().empty()) << "resuming writes nothing to the mouse";
  core_.OnAutoSwitchTimer();
  EXPECT_EQ(core_.Profiles().currentProfile, 3);
  EXPECT_EQ(mouse_.State().working.activeProfile, 3);
}

TEST_F(ServiceTest, LinkChangesReloadOneProfileOrAll) {
  StartAndGreet();
  for (int i = 0; i < 5; ++i) WriteLinkName(i, u"C:\\new" + std::u16string(1, static_cast<char16_t>(u'0' + i)) + u".exe");
  // Passing 3 reloads profile 3 alone. Each of 0, 5 and ~0u reloads every profile: profile 4, left
  // stale by the first call, then reads C:\new4.exe. ~0u is an unsigned int, so where uintptr_t is
  // 64 bits it widens to 0xFFFFFFFF rather than to all ones.
  core_.OnLinkChanged(3);
  EXPECT_EQ(core_.Profiles().profiles[3].linkName, u"C:\\new3.exe");
  EXPECT_EQ(core_.Profiles().profiles[1].linkName, u"C:\\Games\\Arena\\Arena.exe");
  EXPECT_EQ(core_.Profiles().profiles[0].linkName, u"");
  for (const std::uintptr_t all : {std::uintptr_t{0}, std::uintptr_t{5}, std::uintptr_t{~0u}}) {
    WriteLinkName(0, u"C:\\again.exe");
    core_.OnLinkChanged(all);
    EXPECT_EQ(core_.Profiles().profiles[0].linkName, u"C:\\again.exe") << all;
    EXPECT_EQ(core_.Profiles().profiles[4].linkName, u"C:\\new4.exe") << all;
  }
}

}  // namespace
}  // namespace vespera::test

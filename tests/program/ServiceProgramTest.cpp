// "VesperaControl HID.exe" itself, under Wine, against a virtual mouse served by the test:
// the greeting, the notices, the auto-switch with a "game" in the foreground, the pause
// while the configuration program runs, link changes, unplugging and bad input.
#include "common/Folders.h"
#include "common/ProgramWindows.h"
#include "common/TraySetting.h"
#include "platform/win32/WideText.h"
#include "program/ProgramDriver.h"
#include "settings/ProfileFiles.h"
#include "support/TempFolder.h"
#include "unit/FolderOverrides.h"
#include "unit/TestFiles.h"
#include "vmouse/server/MouseServer.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace vespera::test {
namespace {

constexpr UINT kComeToFront = WM_APP + 1;
// A link path for profiles; the game the test starts comes from TestProgramFolder, not from this
// folder.
const std::u16string kGame = u"C:\\Games\\Arena\\ArenaGame.exe";

class ServiceProgramTest : public ::testing::Test {
 protected:
  // The environment points the service at the temporary app data folder and at the server's
  // loopback port; programs started afterwards inherit both.
  ServiceProgramTest() {
    server_.Attach(mouse_);
    SetEnvironmentVariableW(L"VESPERA_APPDATA", win32::Wide(appData_.Path().u16string()));
    SetEnvironmentVariableA("VESPERA_VMOUSE", ("127.0.0.1:" + std::to_string(server_.Port())).c_str());
    EnsureDataFolder(kDataFolderRelative);
    WriteEnableTray(0);
  }

  ~ServiceProgramTest() override {
    // A tray window is sent the same command the replug test uses to close it and waited out; the
    // game gets WM_CLOSE.
    if (HWND tray = FindWindowW(nullptr, win32::Wide(std::u16string(kTrayWindowTitleText)))) {
      PostMessageW(tray, WM_COMMAND, 6006, 0);
      WaitForNoWindow(kTrayWindowTitleText);
    }
    if (HWND game = FindWindowW(nullptr, L"Arena")) PostMessageW(game, WM_CLOSE, 0, 0);
    // Cleared so later tests in this process do not inherit the values.
    SetEnvironmentVariableW(L"VESPERA_APPDATA", nullptr);
    SetEnvironmentVariableW(L"VESPERA_VMOUSE", nullptr);
  }

  // The profile files the service reads: the current profile and the five links.
  void SaveProfiles(int current, const std::array<std::u16string, 5>& links) {
    ProfileSet set;
    ValidateProfileSet(set);
    set.currentProfile = static_cast<std::uint8_t>(current);
    // Missing entries are empty: {u"", kGame} links only profile 1, and {} leaves all five empty.
    for (std::size_t i = 0; i < links.size(); ++i) set.profiles[i].linkName = links[i];
    // In a void helper an ASSERT failure returns from the helper only, not from the test.
    ASSERT_TRUE(SaveAllProfiles(set));
  }

  // Starts the service and waits until it has greeted the mouse.
  HWND StartService() {
    // EXPECT, as ASSERT cannot be used in a function returning HWND; a failed start shows as a
    // nullptr window.
    EXPECT_TRUE(service_.Start(BuildProgramFolder() + u"VesperaControl HID.exe"));
    const HWND window = WaitForWindow(kServiceWindowTitle);
    EXPECT_TRUE(WaitForRequest({0x42, 0x00})) << "the greeting ends with the event configuration";
    return window;
  }

  HWND StartGameInFront() {
    EXPECT_TRUE(game_.Start(TestProgramFolder() + u"ArenaGame.exe"));
    const HWND game = WaitForWindow(u"Arena");
    // Posted, so the test thread never blocks on the game.
    PostMessageW(game, kComeToFront, 0, 0);
    return game;
  }

  // True once the mouse has received a request that begins with these bytes.
  bool WaitForRequest(std::vector<std::uint8_t> begin, std::chrono::milliseconds wait = 10s) const {
    return WaitUntil([&] { return CountRequests(begin) > 0; }, wait);
  }

  int CountRequests(const std::vector<std::uint8_t>& begin) const {
    int count = 0;
    for (const vmouse::LoggedReport& logged : mouse_.Log()) {
      if (logged.direction == vmouse::LoggedReport::Direction::Received &&
          std::equal(begin.begin(), begin.end(), logged.bytes.begin())) {
        ++count;
      }
    }
    return count;
  }

  // Read from the virtual mouse's working state, so it reflects what the service actually sent.
  int ActiveProfile() const { return mouse_.State().working.activeProfile; }
  bool WaitForActiveProfile(int profile) const {
    return WaitUntil([&] { return ActiveProfile() == profile; }, 10s);
  }

  vmouse::VirtualMouse mouse_{std::chrono::milliseconds(1)};
  vmouse::MouseServer server_{0};
  TempFolder appData_;
  // Gives the test's own folder lookups the same app data folder the service gets through
  // VESPERA_APPDATA.
  ScopedFolderOverrides overrides_{{.appData = appData_.Path().u16string(), .desktop = std::nullopt}};
  // Declared after the mouse and server, so these processes are ended first, while the server
  // still runs.
  ProgramProcess service_;
  ProgramProcess game_;
};

TEST_F(ServiceProgramTest, GreetsTheMouseAndAnswersItsNotices) {
  SaveProfiles(0, {});
  ASSERT_NE(StartService(), nullptr);
  std::vector<vmouse::Report> requests;
  // Keeps received reports in order, so requests[0] to requests[2] are the first three the service
  // sent.
  for (const vmouse::LoggedReport& logged : mouse_.Log()) {
    if (logged.direction == vmouse::LoggedReport::Direction::Received) requests.push_back(logged.bytes);
  }
  ASSERT_GE(requests.size(), 3u);
  EXPECT_EQ(requests[0][0], 0x40);
  EXPECT_EQ(requests[0][1], 0x20);
  EXPECT_EQ(requests[1][1], 0x63);
  EXPECT_EQ(requests[2], (vmouse::Report{0x42, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01, 0x01}));

  // Cleared so the waits and the count below see only what the button press caused.
  mouse_.ClearLog();
  mouse_.PressProfileButton();
  EXPECT_TRUE(WaitForRequest({0x42, 0x10, 0x40, 0x00, 0x01}));
  EXPECT_TRUE(WaitForRequest({0x40, 0x63}));
  EXPECT_EQ(CountRequests({0x51}), 0) << "a notice never writes to the mouse";
}

TEST_F(ServiceProgramTest, SecondCopyEndsAtOnce) {
  SaveProfiles(0, {});
  ASSERT_NE(StartService(), nullptr);
  ProgramProcess second;
  ASSERT_TRUE(second.Start(BuildProgramFolder() + u"VesperaControl HID.exe"));
  // The second copy must exit on its own, with code 0, within the default 10 seconds.
  EXPECT_TRUE(second.WaitForExit());
  EXPECT_EQ(second.ExitCode(), 0u);
  EXPECT_EQ(CountWindows(kServiceWindowTitle), 1);
  EXPECT_TRUE(service_.Running());
}

TEST_F(ServiceProgramTest, LowestLinkedProfileFollowsTheGameToTheFrontOnce) {
  // Profiles 1 and 3 both link to the game, profile 1 through another folder and an upper-case
  // name; the test expects the lower profile to win, matching by file name whatever the folder or
  // case.
  SaveProfiles(0, {u"", u"D:\\elsewhere\\ARENAGAME.EXE", u"", kGame});
  ASSERT_NE(StartService(), nullptr);
  StartGameInFront();
  ASSERT_TRUE(WaitForActiveProfile(1));
  EXPECT_TRUE(WaitForRequest({0x51, 0x00, 0x00, 0x00, 0x01}));
  mouse_.ClearLog();
  // 2.5 seconds with a cleared log show that the switch is not repeated while the game stays in
  // front.
  std::this_thread::sleep_for(2500ms);
  EXPECT_EQ(CountRequests({0x51, 0x00}), 0) << "the linked profile is active already";
}

TEST_F(ServiceProgramTest, NothingIsSentForTheActiveProfileOrAnEmptyLink) {
  // Profile 2 is both current and the only linked one, so no switch is expected.
  SaveProfiles(2, {u"", u"", kGame, u"", u""});
  ASSERT_NE(StartService(), nullptr);
  StartGameInFront();
  std::this_thread::sleep_for(2500ms);
  EXPECT_EQ(CountRequests({0x51, 0x00}), 0);
}

TEST_F(ServiceProgramTest, PausedWhileTheConfigurationProgramRunsAndReloadedAfter) {
  SaveProfiles(0, {u"", kGame});
  const HWND service = StartService();
  ASSERT_NE(service, nullptr);
  // Sent, not posted, so the service has taken the pause before the game comes to the front.
  SendMessageW(service, WM_CONFIG_ACTIVE, 0, 1);
  StartGameInFront();
  std::this_thread::sleep_for(2500ms);
  EXPECT_EQ(CountRequests({0x51, 0x00}), 0) << "no switch while paused";
  EXPECT_EQ(ActiveProfile(), 0);

  PostMessageW(service, WM_CONFIG_ACTIVE, 0, 0);  // reloads profile 0 as current from the files
  EXPECT_TRUE(WaitForActiveProfile(1)) << "switching resumes";
}

TEST_F(ServiceProgramTest, LinkChangesAreReadAgainForOneProfileOrAll) {
  SaveProfiles(4, {});
  const HWND service = StartService();
  ASSERT_NE(service, nullptr);
  StartGameInFront();
  // The file changes first; the service is told afterwards, with the profile index in wParam.
  WriteLinkName(3, kGame);
  PostMessageW(service, WM_LINK_CHANGED, 3, 0);
  EXPECT_TRUE(WaitForActiveProfile(3));

  WriteLinkName(0, kGame);
  PostMessageW(service, WM_LINK_CHANGED, 0, 0);
  EXPECT_TRUE(WaitForActiveProfile(0)) << "all links read again; the lower profile wins";
}

TEST_F(ServiceProgramTest, ReplugGreetsAgainAndStartsTheTrayProgram) {
  WriteEnableTray(1);
  SaveProfiles(0, {});
  ASSERT_NE(StartService(), nullptr);
  const HWND tray = WaitForWindow(kTrayWindowTitleText);
  ASSERT_NE(tray, nullptr) << "started with the service";
  // Closes the tray program so the test can see it come back after the replug.
  PostMessageW(tray, WM_COMMAND, 6006, 0);
  ASSERT_TRUE(WaitForNoWindow(kTrayWindowTitleText));

  mouse_.Unplug();
  mouse_.ClearLog();
  // Gives the service time to see the unplug before the mouse returns.
  std::this_thread::sleep_for(500ms);
  mouse_.Plug();
  EXPECT_TRUE(WaitForRequest({0x42, 0x00}));
  EXPECT_NE(WaitForWindow(kTrayWindowTitleText), nullptr) << "and the tray program with it";
}

TEST_F(ServiceProgramTest, MouseThatStopsAnsweringMidGreetingNeverHangsTheService) {
  SaveProfiles(0, {});
  // The mouse unplugs after its first command, partway through the greeting.
  mouse_.SetFaults({.unplugAfterCommands = 1});
  ASSERT_TRUE(service_.Start(BuildProgramFolder() + u"VesperaControl HID.exe"));
  const HWND service = WaitForWindow(kServiceWindowTitle);
  ASSERT_NE(service, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return !mouse_.IsPlugged(); }));
  DWORD_PTR result = 0;
  // SMTO_ABORTIFHUNG and a 10-second limit give 0 when the window is hung or slow, so non-zero
  // shows its message loop still runs.
  EXPECT_NE(SendMessageTimeoutW(service, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, &result), 0);
  mouse_.SetFaults({});
  mouse_.ClearLog();
  mouse_.Plug();
  EXPECT_TRUE(WaitForRequest({0x42, 0x00})) << "the next arrival is served";
}

TEST_F(ServiceProgramTest, BrokenSettingsFilesStillLetItServe) {
  // A config.ini cut off after 7 bytes and a profile file of 4096 filler bytes.
  WriteBytes(appData_.Path() / "KALDOREX" / "VESPERA CONTROL 2.2" / "config.ini", std::string("\xFF\xFE[Set", 7));
  WriteBytes(appData_.Path() / "KALDOREX" / "VESPERA CONTROL 2.2" / "Profile1.Prf", std::string(4096, '\x07'));
  // One link that is no path and one to a shortcut that does not exist.
  WriteLinkName(2, u"not a path at all");
  WriteLinkName(3, u"C:\\nowhere\\gone.lnk");
  ASSERT_NE(StartService(), nullptr);
  StartGameInFront();
  std::this_thread::sleep_for(1500ms);
  EXPECT_TRUE(service_.Running());
  EXPECT_EQ(CountRequests({0x51, 0x00}), 0);
}

}  // namespace
}  // namespace vespera::test

namespace vespera::test {
namespace {

std::optional<std::wstring> AutostartEntry() {
  wchar_t value[1024] = {};
  DWORD size = sizeof value;
  // The size is in bytes; a missing value or one of another type fails, giving nullopt.
  if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", L"VESPERA CONTROL HID",
                   RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return std::wstring(value);
}

bool RunAutostartScript(const std::vector<std::u16string>& arguments) {
  ProgramProcess script;
  // cmd.exe from the system folder runs the script with /c, followed by the test's arguments.
  std::vector<std::u16string> commandLine = {u"/c", BuildProgramFolder() + u"VesperaControlAutostart.cmd"};
  commandLine.insert(commandLine.end(), arguments.begin(), arguments.end());
  wchar_t system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  // True only when the script started, ended within 30 seconds and exited with 0.
  return script.Start(win32::FromWide(system) + u"\\cmd.exe", commandLine) && script.WaitForExit(30s) &&
         script.ExitCode() == 0;
}

TEST(ServiceAutostart, ScriptAddsAndRemovesTheSignInEntry) {
  ASSERT_TRUE(RunAutostartScript({}));
  const std::optional<std::wstring> entry = AutostartEntry();
  ASSERT_TRUE(entry.has_value());
  // The entry must be the quoted full path of the service executable, with no arguments.
  EXPECT_EQ(*entry, L"\"" + std::wstring(win32::Wide(BuildProgramFolder())) + L"VesperaControl HID.exe\"");
  ASSERT_TRUE(RunAutostartScript({u"/remove"}));
  EXPECT_FALSE(AutostartEntry().has_value());
}

}  // namespace
}  // namespace vespera::test

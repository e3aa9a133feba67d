// VesperaControlTrayIcon.exe itself, under Wine: one copy, its commands, the configuration
// program it opens and closes, and its menu on screen.
#include "common/Folders.h"
#include "common/ProgramWindows.h"
#include "common/TraySetting.h"
#include "platform/win32/WideText.h"
#include "program/ProgramDriver.h"
#include "support/TempFolder.h"
#include "unit/FolderOverrides.h"

#include <gtest/gtest.h>

#include <shellapi.h>

namespace vespera::test {
namespace {

// Message the tests post to the tray window as its notification-area callback: wParam is 0 and
// lParam carries the mouse message, as in the double-click and right-click tests.
constexpr UINT kTrayNotify = 2025;
// Menu item identifiers sent as the wParam of WM_COMMAND; they must equal the identifiers the tray
// program handles, or the commands below reach no item.
constexpr UINT kLaunch = 6001;
constexpr UINT kExecute = 6004;
constexpr UINT kExit = 6006;

// Members are built in declaration order, so appData_ exists before overrides_ reads its path, and
// both exist before the constructor body sets the environment variable.
class TrayProgramTest : public ::testing::Test {
 protected:
  // Set before any test body starts a program, so every tray or configuration process started by
  // the fixture points at this test's empty data folder.
  TrayProgramTest() { SetEnvironmentVariableW(L"VESPERA_APPDATA", win32::Wide(appData_.Path().u16string())); }
  ~TrayProgramTest() override {
    // The window is looked up again after each close because more than one configuration window
    // may be open; if one does not vanish within 5 s the loop stops instead of posting to it
    // forever.
    for (HWND window = FindWindowW(nullptr, win32::Wide(std::u16string(kConfigWindowTitle))); window != nullptr;
         window = FindWindowW(nullptr, win32::Wide(std::u16string(kConfigWindowTitle)))) {
      PostMessageW(window, WM_CLOSE, 0, 0);
      if (!WaitForNoWindow(kConfigWindowTitle, 5s)) break;
    }
    // Passing nullptr removes the variable, so later tests do not use a folder that appData_
    // deletes.
    SetEnvironmentVariableW(L"VESPERA_APPDATA", nullptr);
  }

  // Starts the tray program from the folder and waits for its hidden window.
  HWND StartTray(const std::vector<std::u16string>& arguments = {}, const std::u16string& folder = BuildProgramFolder()) {
    // EXPECT rather than ASSERT because an ASSERT cannot be used in a function that returns a
    // value; callers check the returned handle against null instead.
    EXPECT_TRUE(tray_.Start(folder + u"VesperaControlTrayIcon.exe", arguments));
    return WaitForWindow(kTrayWindowTitleText);
  }

  // Starts config_standin.exe from the test programs folder; its window has the configuration
  // program's title, and the tests look for it by that title alone.
  HWND StartConfigStandIn(const std::vector<std::u16string>& arguments = {}) {
    EXPECT_TRUE(config_.Start(TestProgramFolder() + u"config_standin.exe", arguments));
    return WaitForWindow(kConfigWindowTitle);
  }

  TempFolder appData_;
  ScopedFolderOverrides overrides_{{.appData = appData_.Path().u16string(), .desktop = std::nullopt}};
  ProgramProcess tray_;
  ProgramProcess config_;
};

// The second copy must end with exit code 0 while the first keeps running and there is still only
// one tray window.
TEST_F(TrayProgramTest, SecondCopyEndsAtOnceAndLeavesOneIcon) {
  const HWND window = StartTray();
  ASSERT_NE(window, nullptr);
  ProgramProcess second;
  ASSERT_TRUE(second.Start(BuildProgramFolder() + u"VesperaControlTrayIcon.exe"));
  EXPECT_TRUE(second.WaitForExit());
  EXPECT_EQ(second.ExitCode(), 0u);
  EXPECT_EQ(CountWindows(kTrayWindowTitleText), 1);
  EXPECT_TRUE(tray_.Running());
  // With uFlags left 0, NIM_MODIFY changes nothing, so it succeeds only if an icon with this
  // window and this ID is already registered.
  NOTIFYICONDATAW icon{};
  icon.cbSize = sizeof icon;
  icon.hWnd = window;
  icon.uID = 129;
  EXPECT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &icon)) << "the notification area holds the icon";
  EXPECT_TRUE(std::filesystem::is_directory(appData_.Path() / "KALDOREX" / "VESPERA CONTROL 2.2"))
      << "the data folder is made at start";
}

// SendMessageW returns only after the tray has handled the command, so the setting can be read
// straight after it without waiting.
TEST_F(TrayProgramTest, ExecuteItemTogglesTheSettingBackAndForth) {
  const HWND window = StartTray();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(ReadEnableTray(), 1);
  SendMessageW(window, WM_COMMAND, kExecute, 0);
  EXPECT_EQ(ReadEnableTray(), 0);
  SendMessageW(window, WM_COMMAND, kExecute, 0);
  EXPECT_EQ(ReadEnableTray(), 1);
  EXPECT_TRUE(tray_.Running());
}

// The configuration window is started first, so it is already open when the tray handles the exit
// command.
TEST_F(TrayProgramTest, ExitClosesTheConfigurationProgramToo) {
  ASSERT_NE(StartConfigStandIn(), nullptr);
  const HWND window = StartTray();
  ASSERT_NE(window, nullptr);
  PostMessageW(window, WM_COMMAND, kExit, 0);
  EXPECT_TRUE(tray_.WaitForExit());
  EXPECT_EQ(tray_.ExitCode(), 0u);
  EXPECT_TRUE(config_.WaitForExit());
}

// WaitForNoWindow confirms that the hidden tray window is gone too, not only the process.
TEST_F(TrayProgramTest, ExitWithoutTheConfigurationProgramEndsOnlyTheTray) {
  const HWND window = StartTray();
  ASSERT_NE(window, nullptr);
  PostMessageW(window, WM_COMMAND, kExit, 0);
  EXPECT_TRUE(tray_.WaitForExit());
  EXPECT_TRUE(WaitForNoWindow(kTrayWindowTitleText));
}

TEST_F(TrayProgramTest, DoubleClickRestoresTheMinimisedConfigurationProgram) {
  const HWND config = StartConfigStandIn({u"minimized"});
  ASSERT_NE(config, nullptr);
  // The test waits until the window is really minimised, so any restore that follows can only come
  // from the double-click.
  ASSERT_TRUE(WaitUntil([&] { return IsIconic(config) != FALSE; }));
  const HWND window = StartTray();
  ASSERT_NE(window, nullptr);
  PostMessageW(window, kTrayNotify, 0, WM_LBUTTONDBLCLK);
  EXPECT_TRUE(WaitUntil([&] { return IsIconic(config) == FALSE; }));
  // A count of 1 shows that the tray restored the open window instead of starting another copy.
  EXPECT_EQ(CountWindows(kConfigWindowTitle), 1) << "not started a second time";
}

// The tray is copied into an empty folder next to the configuration program renamed
// VesperaControl.exe, so the window that appears can only be the one the tray started from its own
// folder.
TEST_F(TrayProgramTest, DoubleClickAndLaunchStartTheConfigurationProgramWhenItIsNotRunning) {
  TempFolder programFolder;
  const std::u16string folder = programFolder.Path().u16string() + u"\\";
  ASSERT_TRUE(CopyInto(BuildProgramFolder() + u"VesperaControlTrayIcon.exe", folder));
  ASSERT_TRUE(CopyInto(TestProgramFolder() + u"config_standin.exe", folder, u"VesperaControl.exe"));
  const HWND window = StartTray({}, folder);
  ASSERT_NE(window, nullptr);
  // Each trigger must open the window, which is then closed and waited out, so the next
  // WaitForWindow cannot find the previous one.
  for (const auto& [message, wParam, lParam] :
       {std::tuple{kTrayNotify, WPARAM{0}, LPARAM{WM_LBUTTONDBLCLK}}, std::tuple{UINT{WM_COMMAND}, WPARAM{kLaunch}, LPARAM{0}}}) {
    PostMessageW(window, message, wParam, lParam);
    const HWND config = WaitForWindow(kConfigWindowTitle);
    ASSERT_NE(config, nullptr);
    PostMessageW(config, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitForNoWindow(kConfigWindowTitle));
  }
}

TEST_F(TrayProgramTest, RightClickShowsTheMenuInTheChosenLanguage) {
  const HWND window = StartTray({u"german"});
  ASSERT_NE(window, nullptr);
  SetCursorPos(24, 40);  // on the notification area, where the user clicks
  PostMessageW(window, kTrayNotify, 0, WM_RBUTTONDOWN);
  // "#32768" is the system window class of popup menus, so this finds the tray's menu once it is
  // open.
  const auto menuShown = [] { return FindWindowW(L"#32768", nullptr) != nullptr; };
  ASSERT_TRUE(WaitUntil(menuShown));
  // Gives the menu time to paint before the screenshot is taken.
  std::this_thread::sleep_for(300ms);
  // The result is ignored: the call fails harmlessly when the folder already exists.
  CreateDirectoryW(VESPERA_SCREENSHOT_FOLDER_W, nullptr);
  EXPECT_TRUE(SaveScreenshot(win32::FromWide(VESPERA_SCREENSHOT_FOLDER_W L"\\tray_menu_german.bmp")));
  // WM_CANCELMODE ends the menu's modal loop inside the tray process.
  PostMessageW(window, WM_CANCELMODE, 0, 0);
  EXPECT_TRUE(WaitUntil([&] { return !menuShown(); }));
  DWORD_PTR result = 0;
  // A nonzero result within 5000 ms shows that the tray's thread left the menu loop and still
  // processes messages.
  EXPECT_NE(SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result), 0) << "the tray still answers";
}

}  // namespace
}  // namespace vespera::test

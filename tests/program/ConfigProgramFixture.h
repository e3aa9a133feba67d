#pragma once
// What the tests of "VesperaControl.exe" share: a virtual mouse served on the loopback
// network, data and desktop folders of the test's own, the program started (on one of its
// pages) and ended; the input and window helpers they drive it with are in PageDriving.h.

#include "common/Folders.h"
#include "common/ProgramWindows.h"
#include "platform/win32/WideText.h"
#include "program/PageDriving.h"
#include "program/ProgramDriver.h"
#include "support/PointerInput.h"
#include "support/TempFolder.h"
#include "unit/FolderOverrides.h"
#include "vmouse/server/MouseServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace vespera::test {

inline constexpr std::u16string_view kFirmwareTip = u"A newer firmware is available for your mouse: V1.02 build 6!!";
inline constexpr UINT kTrayExitCommand = 6006;

class ConfigProgramFixture : public ::testing::Test {
 protected:
  ConfigProgramFixture() {
    server_.Attach(mouse_);
    SetEnvironmentVariableW(L"VESPERA_APPDATA", win32::Wide(appData_.Path().u16string()));
    SetEnvironmentVariableW(L"VESPERA_DESKTOP", win32::Wide(desktop_.Path().u16string()));
    SetEnvironmentVariableA("VESPERA_VMOUSE", ("127.0.0.1:" + std::to_string(server_.Port())).c_str());
    EnsureDataFolder(kDataFolderRelative);
  }

  ~ConfigProgramFixture() override {
    if (HWND window = FindWindowW(nullptr, win32::Wide(std::u16string(kConfigWindowTitle)))) {
      CloseMessageBoxes();
      PostMessageW(window, WM_CLOSE, 0, 0);
      config_.WaitForExit();
    }
    // The configuration program starts the tray program whenever its window opens.
    if (HWND tray = FindWindowW(nullptr, win32::Wide(std::u16string(kTrayWindowTitleText)))) {
      PostMessageW(tray, WM_COMMAND, kTrayExitCommand, 0);
      WaitForNoWindow(kTrayWindowTitleText);
    }
    for (const wchar_t* name : {L"VESPERA_APPDATA", L"VESPERA_DESKTOP", L"VESPERA_VMOUSE"}) {
      SetEnvironmentVariableW(name, nullptr);
    }
  }

  // Starts the program and waits until its main window shows.
  HWND StartConfig(const std::vector<std::u16string>& arguments = {}) {
    EXPECT_TRUE(config_.Start(BuildProgramFolder() + u"VesperaControl.exe", arguments));
    const HWND window = WaitForWindow(kConfigWindowTitle);
    EXPECT_TRUE(WaitUntil([&] { return window != nullptr && IsWindowVisible(window); }));
    return window;
  }

  // The greeting shows the firmware tip (the shipped updater offers a newer firmware than
  // the virtual mouse runs); OK lets it go on.
  void AcceptFirmwareTip() {
    const HWND box = WaitForWindow(kWarningCaption, 20s);
    ASSERT_NE(box, nullptr) << "the firmware tip";
    EXPECT_EQ(MessageBoxText(box), kFirmwareTip);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitForNoWindow(kWarningCaption));
  }

  // Starts the program, answers the firmware tip, waits for the greeting and shows the page
  // with this title prefix by clicking its tab (see ShowTab).
  void StartOnPage(std::u16string_view titlePrefix, std::u16string_view tabKey, int tabAttempts,
                   std::chrono::milliseconds tabWait) {
    window_ = StartConfig();
    ASSERT_NE(window_, nullptr);
    ASSERT_NO_FATAL_FAILURE(AcceptFirmwareTip());
    ASSERT_TRUE(WaitForPageState(window_, titlePrefix, u"Connected"));
    page_ = FindPage(window_, titlePrefix);
    ASSERT_TRUE(ShowTab(window_, tabKey, page_, tabAttempts, tabWait));
    SetForegroundWindow(window_);
    mouse_.ClearLog();
  }

  // Closes the message boxes a test left open.
  static void CloseMessageBoxes() {
    while (HWND box = FindWindowW(nullptr, win32::Wide(std::u16string(kWarningCaption)))) {
      PostMessageW(box, WM_COMMAND, IDOK, 0);
      if (!WaitForNoWindow(kWarningCaption, 5s)) break;
    }
  }

  // Requests of one class and sub-command the mouse has received.
  long Requests(std::uint8_t commandClass, std::uint8_t sub) const {
    const auto log = mouse_.Log();
    return std::count_if(log.begin(), log.end(), [&](const vmouse::LoggedReport& report) {
      return report.direction == vmouse::LoggedReport::Direction::Received && report.bytes[0] == commandClass &&
             report.bytes[1] == sub;
    });
  }

  void SaveScreen(const std::u16string& name) const {
    CreateDirectoryW(VESPERA_SCREENSHOT_FOLDER_W, nullptr);
    EXPECT_TRUE(SaveScreenshot(win32::FromWide(VESPERA_SCREENSHOT_FOLDER_W L"\\") + name + u".bmp"));
  }

  vmouse::VirtualMouse mouse_{std::chrono::milliseconds(1)};
  vmouse::MouseServer server_{0};
  TempFolder appData_;
  TempFolder desktop_;
  ScopedFolderOverrides overrides_{{.appData = appData_.Path().u16string(), .desktop = std::nullopt}};
  ProgramProcess config_;
  HWND window_ = nullptr;  // the main window, once started on a page
  HWND page_ = nullptr;    // the page it was started on
};

}  // namespace vespera::test

// "VesperaControl.exe" itself, under Wine, against a virtual mouse served by the test: the
// pause of the service around the main window, one copy at a time, the command line, the
// greeting, the mouse's own profile button, unplugging, firmware-update mode, the tabs and
// the title strip driven by clicks, and what a screen reader hears of the window.
#include "common/Folders.h"
#include "common/ProgramWindows.h"
#include "device/WireCommands.h"
#include "platform/win32/WideText.h"
#include "program/ConfigProgramFixture.h"
#include "program/ProbeProcess.h"
#include "program/ProgramDriver.h"
#include "settings/ProfileFiles.h"
#include "support/PointerInput.h"
#include "support/TempFolder.h"
#include "unit/FolderOverrides.h"
#include "vmouse/server/MouseServer.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace vespera::test {
namespace {

constexpr std::u16string_view kUpdateModeWarning = u"The mouse is in firmware-update mode.";

// The message box with the caption, once it shows; its text is its static control's.
HWND WaitForMessageBox(std::u16string_view caption, std::chrono::milliseconds wait = 20s) {
  return WaitForWindow(caption, wait);
}

// The main window's three pages, by their title ("Buttons: ..."), which is the window text a
// screen reader reads with the mouse's state.
struct Pages {
  HWND performance = nullptr;
  HWND macros = nullptr;
  HWND buttons = nullptr;
};

Pages FindPages(HWND mainWindow) {
  return {.performance = FindPage(mainWindow, u"Performance:"),
          .macros = FindPage(mainWindow, u"Macros:"),
          .buttons = FindPage(mainWindow, u"Buttons:")};
}

// A window titled like the service's on a thread of its own: it records WM_CONFIG_ACTIVE
// and whether the configuration program's window existed at that moment, or, when told to
// hang, never takes another message after its creation.
class ServiceStandIn {
 public:
  struct Call {
    LPARAM lParam;
    bool configWindowExisted;
  };

  explicit ServiceStandIn(bool hang) : hang_(hang), thread_([this] { Run(); }) {
    WaitUntil([&] { return ready_.load(); });
  }
  ~ServiceStandIn() {
    if (thread_id_ != 0) PostThreadMessageW(thread_id_, WM_QUIT, 0, 0);
    quit_ = true;
    thread_.join();
  }
  std::vector<Call> Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CONFIG_ACTIVE) {
      auto* self = reinterpret_cast<ServiceStandIn*>(GetWindowLongPtrW(window, GWLP_USERDATA));
      const bool existed = FindWindowW(nullptr, win32::Wide(std::u16string(kConfigWindowTitle))) != nullptr;
      std::lock_guard lock(self->mutex_);
      self->calls_.push_back({lParam, existed});
      return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }

  void Run() {
    thread_id_ = GetCurrentThreadId();
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"VesperaServiceStandIn";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, win32::Wide(std::u16string(kServiceWindowTitle)),
                                  WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, windowClass.hInstance, nullptr);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ready_ = true;
    if (hang_) {
      while (!quit_) std::this_thread::sleep_for(50ms);  // a service that never answers
    } else {
      MSG message;
      while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    }
    DestroyWindow(window);
  }

  bool hang_;
  std::atomic<bool> ready_{false};
  std::atomic<bool> quit_{false};
  std::atomic<DWORD> thread_id_{0};
  mutable std::mutex mutex_;
  std::vector<Call> calls_;
  std::thread thread_;
};

class ConfigProgramTest : public ConfigProgramFixture {
 protected:
  // True once every page says what the condition expects of its text.
  static bool WaitForPages(HWND window, std::u16string_view expected, std::chrono::milliseconds wait = 20s) {
    return WaitUntil(
        [&] {
          const Pages pages = FindPages(window);
          for (HWND page : {pages.performance, pages.macros, pages.buttons}) {
            if (page == nullptr || WindowText(page).find(expected) == std::u16string::npos) return false;
          }
          return true;
        },
        wait);
  }

  // Starts the program and waits until it has greeted the mouse.
  HWND StartGreeted() {
    const HWND window = StartConfig();
    EXPECT_NE(window, nullptr);
    AcceptFirmwareTip();
    EXPECT_TRUE(WaitForPages(window, u"Connected")) << "greeted";
    return window;
  }

  int MouseProfile() const { return mouse_.State().working.activeProfile; }

  // The program folder in `copy`, its updater offering the mouse's own firmware: no tip,
  // whose caption is a language text, waits for an answer.
  static void CopyProgramFolderOfferingNoNewerFirmware(const TempFolder& copy) {
    std::u16string folder = BuildProgramFolder();
    folder.pop_back();  // the trailing backslash
    std::error_code error;
    std::filesystem::copy(std::filesystem::path(folder), copy.Path(), std::filesystem::copy_options::recursive, error);
    ASSERT_FALSE(error) << error.message();
    ASSERT_TRUE(CopyInto(TestProgramFolder() + u"firmware\\equal.pkg", (copy.Path() / "FWUpdate").u16string() + u"\\",
                         u"FWUpdate.exe"));
  }

};

TEST_F(ConfigProgramTest, PausesTheServiceBeforeItsWindowAndResumesItAfter) {
  const ServiceStandIn service(false);
  mouse_.Unplug();
  const HWND window = StartConfig();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(service.Calls().size(), 1u);
  EXPECT_EQ(service.Calls()[0].lParam, 1);
  EXPECT_FALSE(service.Calls()[0].configWindowExisted) << "paused before the window is made";

  PostMessageW(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(config_.WaitForExit());
  ASSERT_TRUE(WaitUntil([&] { return service.Calls().size() == 2; }));
  EXPECT_EQ(service.Calls()[1].lParam, 0);
  EXPECT_FALSE(service.Calls()[1].configWindowExisted) << "resumed once the window has gone";
}

TEST_F(ConfigProgramTest, AServiceThatNeverAnswersDoesNotKeepItFromStarting) {
  const ServiceStandIn hungService(true);
  mouse_.Unplug();
  EXPECT_NE(StartConfig(), nullptr);
}

TEST_F(ConfigProgramTest, ASecondCopyEndsWithoutAWindow) {
  mouse_.Unplug();
  ASSERT_NE(StartConfig(), nullptr);
  ProgramProcess second;
  ASSERT_TRUE(second.Start(BuildProgramFolder() + u"VesperaControl.exe"));
  EXPECT_TRUE(second.WaitForExit());
  EXPECT_EQ(CountWindows(kConfigWindowTitle), 1);
  EXPECT_TRUE(config_.Running());
}

TEST_F(ConfigProgramTest, OnlyTheDebugArgumentWritesTheDebugLog) {
  struct Case {
    std::vector<std::u16string> arguments;
    bool logs;
  };
  const Case cases[] = {
      {{u"DEBUG"}, true},
      {{u"true", u"debug"}, true},
      {{u"-debug"}, false},
      {{}, false},
  };
  mouse_.Unplug();
  const std::filesystem::path log = desktop_.Path() / "TQ7 debug.log";
  for (const Case& item : cases) {
    std::filesystem::remove(log);
    const HWND window = StartConfig(item.arguments);
    ASSERT_NE(window, nullptr);
    ClickAt(ControlCentre(window, u"MAIN", u"BUTTON_CLOSE"));
    ASSERT_TRUE(config_.WaitForExit()) << "the close button ends the program";
    ASSERT_EQ(std::filesystem::exists(log), item.logs) << item.arguments.size() << " arguments";
    if (!item.logs) continue;
    std::ifstream file(log, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::u16string text(bytes.size() / 2, u'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * 2);
    EXPECT_NE(text.find(u"App Init"), std::u16string::npos);
    EXPECT_NE(text.find(u"Ready Init"), std::u16string::npos);
    EXPECT_NE(text.find(u"Destroy App"), std::u16string::npos);
  }
}

// A first run without the service: the program makes its own data folders, which the
// slot files and the macro folder are written into.
TEST_F(ConfigProgramTest, WithoutAServiceItGreetsTheMouseOnItsActiveProfile) {
  ASSERT_EQ(FindWindowW(nullptr, win32::Wide(std::u16string(kServiceWindowTitle))), nullptr);
  mouse_.ChangeState([](vmouse::MouseState& state) { state.working.activeProfile = 3; });
  const HWND window = StartGreeted();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(WaitForPages(window, u"Profile 4")) << "the fourth profile, index 3";
  EXPECT_EQ(MouseProfile(), 3);
  const std::filesystem::path data = appData_.Path() / "KALDOREX" / "VESPERA CONTROL 2.2";
  EXPECT_TRUE(WaitUntil([&] { return std::filesystem::exists(data / "All.prf"); }))
      << "the backup is written at every arrival";
  for (const char* folder : {"Macros", "Profiles", "MousePads"}) {
    EXPECT_TRUE(std::filesystem::is_directory(data / folder)) << folder;
  }
}

// Setup and the tray program end the program with WM_CLOSE: an open firmware tip must not
// hold it until someone clicks the tip.
TEST_F(ConfigProgramTest, AskedToCloseWhileTheFirmwareTipIsOpenItEnds) {
  const HWND window = StartConfig();
  ASSERT_NE(window, nullptr);
  ASSERT_NE(WaitForMessageBox(kWarningCaption), nullptr) << "the firmware tip";
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_TRUE(config_.WaitForExit());
  EXPECT_TRUE(WaitForNoWindow(kWarningCaption));
}

TEST_F(ConfigProgramTest, TheMousesProfileButtonSwitchesTheWindowsProfile) {
  const HWND window = StartGreeted();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitForPages(window, u"Profile 1"));
  mouse_.PressProfileButton();
  EXPECT_TRUE(WaitForPages(window, u"Profile 2"));
  EXPECT_EQ(MouseProfile(), 1);
}

// An updater that offers nothing newer greets without the tip; the mouse's CPI button then
// changes the stage the window holds, so the next apply keeps the stage the user chose on
// the mouse instead of writing the old one back.
TEST_F(ConfigProgramTest, WithoutNewerFirmwareNoTipAndTheCpiButtonChangesTheStage) {
  const TempFolder copy;
  CopyProgramFolderOfferingNoNewerFirmware(copy);
  ProgramProcess program;
  ASSERT_TRUE(program.Start((copy.Path() / "VesperaControl.exe").u16string()));
  const HWND window = WaitForWindow(kConfigWindowTitle);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(WaitForPages(window, u"Connected")) << "greeted without a tip to answer";
  EXPECT_EQ(FindWindowW(nullptr, win32::Wide(std::u16string(kWarningCaption))), nullptr);

  const auto stage = [this] { return mouse_.State().working.profiles[0].sensor[vmouse::kSensorSelectedStage]; };
  const std::uint8_t before = stage();
  const long performanceReads = Requests(kReadSettingClass, kPerformanceSub);
  mouse_.PressCpiButton();
  ASSERT_NE(stage(), before);
  ASSERT_TRUE(WaitUntil([&] { return Requests(kReadSettingClass, kPerformanceSub) > performanceReads; }))
      << "the program reads the stage the mouse tells of";
  const int commits = mouse_.State().storeCount;
  PostMessageW(window, 1274, 0, 1);  // apply the active profile
  EXPECT_TRUE(WaitUntil([&] { return mouse_.State().storeCount > commits; }, 30s));
  EXPECT_TRUE(WaitForPages(window, u"Connected"));
  EXPECT_NE(stage(), before) << "the apply kept the stage chosen on the mouse";
  ProfileRecord saved;
  LoadProfile(ProfileFilePath(0), saved, u"");
  EXPECT_EQ(saved.selectedStage, stage());

  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_TRUE(program.WaitForExit());
  if (HWND tray = FindWindowW(nullptr, win32::Wide(std::u16string(kTrayWindowTitleText)))) {
    PostMessageW(tray, WM_COMMAND, kTrayExitCommand, 0);
    WaitForNoWindow(kTrayWindowTitleText);
  }
}

TEST_F(ConfigProgramTest, UnplugDisablesThePagesAndPlugGreetsAgain) {
  const HWND window = StartGreeted();
  ASSERT_NE(window, nullptr);
  mouse_.Unplug();
  EXPECT_TRUE(WaitForPages(window, u"No mouse"));
  mouse_.ClearLog();
  mouse_.Plug();
  AcceptFirmwareTip();
  EXPECT_TRUE(WaitForPages(window, u"Connected")) << "all profiles read again";
  int profileReads = 0;
  for (const vmouse::LoggedReport& logged : mouse_.Log()) {
    if (logged.direction == vmouse::LoggedReport::Direction::Received && logged.bytes[0] == 0x51 &&
        logged.bytes[1] == 0x00) {
      ++profileReads;
    }
  }
  EXPECT_GE(profileReads, 5) << "each of the five profiles selected to be read";
}

TEST_F(ConfigProgramTest, AnArrivalInFirmwareUpdateModeOnlyWarns) {
  const HWND window = StartGreeted();
  ASSERT_NE(window, nullptr);
  mouse_.EnterUpdateMode();
  const HWND box = WaitForMessageBox(kWarningCaption);
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(MessageBoxText(box).starts_with(kUpdateModeWarning));
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(WaitForPages(window, u"No mouse")) << "the normal-mode mouse has gone";
}

// Each tab clicked shows its page, connected and without a mouse; the screenshots go to the
// build's screenshot folder for review.
TEST_F(ConfigProgramTest, EachTabShowsItsPage) {
  struct Tab {
    std::u16string_view key;
    HWND Pages::*page;
    std::u16string_view name;
  };
  const Tab tabs[] = {
      {u"BUTTON_BTN_SET", &Pages::performance, u"performance"},
      {u"BUTTON_SCRIPT_SET", &Pages::macros, u"macros"},
      {u"BUTTON_CPI_SET", &Pages::buttons, u"buttons"},
  };
  const HWND window = StartGreeted();
  ASSERT_NE(window, nullptr);
  const Pages pages = FindPages(window);
  ASSERT_TRUE(IsWindowVisible(pages.buttons)) << "the button page first";
  for (bool connected : {true, false}) {
    if (!connected) {
      mouse_.Unplug();
      ASSERT_TRUE(WaitForPages(window, u"No mouse"));
    }
    for (const Tab& tab : tabs) {
      ClickAt(ControlCentre(window, u"MAIN", tab.key));
      EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(pages.*tab.page) != FALSE; }, 5s)) << win32::Wide(
          std::u16string(tab.name));
      for (HWND page : {pages.performance, pages.macros, pages.buttons}) {
        if (page != pages.*tab.page) {
          EXPECT_FALSE(IsWindowVisible(page));
        }
      }
      MoveTo({5, 1075});  // no hover left on the tab
      std::this_thread::sleep_for(300ms);
      SaveScreen(u"main_" + std::u16string(tab.name) + (connected ? u"_connected" : u"_no_mouse"));
    }
  }
}

// What the pages ask of the main window by message reaches the mouse: applying all profiles
// or the active one, the revert of the active profile (profile 1, so all five are written
// again) and the factory reset, which writes 20 empty macros into every profile and reads
// everything back.
TEST_F(ConfigProgramTest, ApplyRevertAndFactoryResetReachTheMouse) {
  const HWND window = StartGreeted();
  ASSERT_NE(window, nullptr);
  const auto commits = [&] { return mouse_.State().storeCount; };
  const auto progressHidden = [] {
    const HWND progress = FindWindowW(nullptr, L"QV914 APPLY_DLG");
    return progress == nullptr || !IsWindowVisible(progress);
  };
  const struct {
    const char* what;
    UINT message;
    LPARAM lParam;
    int commits;
  } cases[] = {
      {"apply all", 1274, 0, 5},
      {"apply the active one", 1274, 1, 1},
      {"revert profile 1", 21505, 0, 5},
      {"factory reset", 2927, 0, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int before = commits();
    PostMessageW(window, c.message, 0, c.lParam);
    EXPECT_TRUE(WaitUntil([&] { return commits() >= before + c.commits; }, 30s));
    EXPECT_TRUE(WaitUntil(progressHidden, 30s));
    EXPECT_TRUE(WaitForPages(window, u"Connected"));
    EXPECT_EQ(commits(), before + c.commits);
  }
  const vmouse::MouseState state = mouse_.State();
  EXPECT_EQ(state.resetCount, 1);
  for (int p = 0; p < vmouse::kProfileCount; ++p) {
    for (const vmouse::SlotData& slot : state.committed.profiles[p].slots) {
      EXPECT_EQ(slot.bindingValue, 255) << "profile " << p + 1;
      EXPECT_EQ(slot.events.size(), 1u) << "profile " << p + 1;
    }
  }
  for (int p = 0; p < 5; ++p) {
    EXPECT_TRUE(std::filesystem::exists(appData_.Path() / "KALDOREX" / "VESPERA CONTROL 2.2" /
                                        ("Profile" + std::to_string(p) + ".Prf")));
  }
}

// Damaged settings files give a working window on a profile the mouse has, and the next
// apply leaves whole files behind.
TEST_F(ConfigProgramTest, DamagedSettingsFilesStillGiveAWorkingWindow) {
  const std::filesystem::path data = appData_.Path() / "KALDOREX" / "VESPERA CONTROL 2.2";
  const auto store = [&](const char* name, const std::string& bytes) {
    std::ofstream(data / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  };
  // UTF-16LE with its byte-order mark, as the programs write their files.
  const auto text = [](std::u16string_view units) {
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : units) {
      bytes += static_cast<char>(unit & 0xFF);
      bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
  };
  std::string noise(64 * 1024, '\0');
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919) >> 3);
  store("config.ini", text(u"[Setting]\r\nProfile=9\r\n"));
  store("Profile0.Prf", noise);
  store("Profile1.Prf", text(u"[BUTTON]\r\nBTN_1=01020"));
  const HWND window = StartGreeted();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(WaitForPages(window, u"Profile 1"));
  const int before = mouse_.State().storeCount;
  PostMessageW(window, 1274, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return mouse_.State().storeCount >= before + 5; }, 30s));
  for (const char* name : {"Profile0.Prf", "Profile1.Prf"}) {
    std::array<std::uint8_t, 3> stage{};
    EXPECT_TRUE(WaitUntil([&] {
      return GetPrivateProfileStructW(L"DPI_SETTING", L"DPI_1", stage.data(), 3,
                                      (data / name).wstring().c_str()) != FALSE;
    }, 10s)) << name << " written whole";
  }
}

// A program folder that lacks a skin picture or a language file still gives a window that
// opens, greets the mouse and closes.
TEST_F(ConfigProgramTest, AMissingSkinPictureOrLanguageFileDoesNotStopIt) {
  const char* missing[] = {"Skins\\1920x1080\\main_normal.bmp", "Skins\\1920x1080\\main_mask_other.bmp",
                           "Lang\\EN\\Strings.xml", "Strings.xml"};
  const std::filesystem::path backup = appData_.Path() / "KALDOREX" / "VESPERA CONTROL 2.2" / "All.prf";
  for (const char* file : missing) {
    SCOPED_TRACE(file);
    std::filesystem::remove(backup);
    const TempFolder copy;
    CopyProgramFolderOfferingNoNewerFirmware(copy);
    ASSERT_TRUE(std::filesystem::remove(copy.Path() / file));
    ProgramProcess program;
    ASSERT_TRUE(program.Start((copy.Path() / "VesperaControl.exe").u16string()));
    const HWND window = WaitForWindow(kConfigWindowTitle);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(window) != FALSE; }));
    RECT frame{};
    GetWindowRect(window, &frame);
    EXPECT_GE(frame.right - frame.left, 800);
    EXPECT_GE(frame.bottom - frame.top, 600) << "the whole page shows";
    EXPECT_TRUE(WaitUntil([&] { return std::filesystem::exists(backup); }, 30s)) << "greeted: the backup written";
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(program.WaitForExit());
    EXPECT_EQ(program.ExitCode(), 0u);
    if (HWND tray = FindWindowW(nullptr, win32::Wide(std::u16string(kTrayWindowTitleText)))) {
      PostMessageW(tray, WM_COMMAND, kTrayExitCommand, 0);
      WaitForNoWindow(kTrayWindowTitleText);
    }
  }
}

TEST_F(ConfigProgramTest, TheTitleStripButtonsAndTabsAreNamedToAScreenReader) {
  mouse_.Unplug();
  const HWND window = StartConfig();
  ASSERT_NE(window, nullptr);
  ProbeProcess probe;
  ASSERT_TRUE(probe.Start(L"accessibility_probe.exe", L"list " + std::to_wstring(reinterpret_cast<UINT_PTR>(window))));
  std::string listing;
  while (const std::optional<std::string> line = probe.ReadLine(10000)) listing += *line + "\n";
  for (const char* name : {"\tClose\t", "\tMinimise\t", "\tWebsite\t", "\tPerformance\t", "\tMacros\t", "\tButtons\t",
                           "\tSoftware 2.2.0 / Firmware ----\t"}) {
    EXPECT_NE(listing.find(name), std::string::npos) << name << " in\n" << listing;
  }
}

// Tab reaches every button of the title strip, and Space presses the focused tab.
TEST_F(ConfigProgramTest, TabWalksTheTitleStripAndSpacePressesATab) {
  mouse_.Unplug();
  const HWND window = StartConfig();
  ASSERT_NE(window, nullptr);
  SetForegroundWindow(window);
  const HWND macroTab = WindowFromPoint(ControlCentre(window, u"MAIN", u"BUTTON_SCRIPT_SET"));
  ASSERT_NE(macroTab, window);
  std::set<HWND> reached;
  HWND focus = FocusOf(window);
  for (int press = 0; press < 8; ++press) {
    PressKey(VK_TAB);
    WaitUntil([&] { return FocusOf(window) != focus; }, 2s);
    focus = FocusOf(window);
    reached.insert(focus);
  }
  EXPECT_EQ(reached.size(), 7u) << "minimise, close, link, version and the three tabs";
  EXPECT_TRUE(reached.contains(macroTab));

  for (int press = 0; press < 8 && FocusOf(window) != macroTab; ++press) {
    PressKey(VK_TAB);
    WaitUntil([&] { return FocusOf(window) == macroTab; }, 1s);
  }
  ASSERT_EQ(FocusOf(window), macroTab);
  PressKey(VK_SPACE);
  const Pages pages = FindPages(window);
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(pages.macros) != FALSE; }, 5s));
  EXPECT_FALSE(IsWindowVisible(pages.buttons));
}

// The keyboard is made hidden; it shows under the window, centred on the page, while the
// macro page shows, and hides again with the other pages.
constexpr UINT kShowPageMessage = 2928;  // what the pages post to show another page

TEST_F(ConfigProgramTest, ShowsTheOnScreenKeyboardUnderTheWindowWithTheMacroPage) {
  mouse_.Unplug();
  const HWND window = StartConfig();
  ASSERT_NE(window, nullptr);
  HWND keyboard = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (keyboard = FindWindowW(nullptr, L"QV914 KEYBOARD")) != nullptr; }));
  EXPECT_FALSE(IsWindowVisible(keyboard));
  EXPECT_EQ(GetWindow(keyboard, GW_OWNER), window);
  PostMessageW(window, kShowPageMessage, 1, 0);
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(keyboard) != FALSE; }));
  RECT main{}, placed{}, area{};
  GetWindowRect(window, &main);
  GetWindowRect(keyboard, &placed);
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  EXPECT_EQ(placed.top, main.bottom);
  EXPECT_LE(placed.bottom, area.bottom) << "the window made room for it";
  EXPECT_EQ(placed.left - main.left, (main.right - main.left - (placed.right - placed.left)) / 2);
  PostMessageW(window, kShowPageMessage, 2, 0);
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(keyboard) == FALSE; }));
}

}  // namespace
}  // namespace vespera::test

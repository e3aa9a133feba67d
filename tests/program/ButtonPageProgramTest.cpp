// The button page of "VesperaControl.exe" under Wine, driven with clicks and keys against a
// virtual mouse served by the test: the function menu and what the mouse then holds and
// does, the question about the only left click, the wheel pair, renaming a profile,
// linking a program to it (with and without the service), and the mouse going away.
#include "common/ProgramWindows.h"
#include "program/ConfigProgramFixture.h"
#include "program/ProgramDriver.h"
#include "settings/MacroFiles.h"
#include "settings/MacroModel.h"
#include "settings/ProfileFiles.h"
#include "vmouse/model/ButtonPress.h"
// After the virtual mouse: the accessibility headers define "interface".
#include "program/AccessibleCalls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace vespera::test {
namespace {

constexpr std::u16string_view kTitlePrefix = u"Buttons:";
constexpr std::u16string_view kSection = u"BUTTON_SETTING";
constexpr std::u16string_view kPickTitle = u"Choose the program for this profile";
constexpr std::u16string_view kMacroText = u"Macro ";
constexpr UINT kComeToFront = WM_APP + 1;
// The function menu's items, top to bottom.
constexpr int kDefaultItem = 0, kDisableItem = 1, kMacroItem = 2;
constexpr int kScrollDownSubItem = 6;

// Types the text as characters, all at once, as a fast typist or an input method does.
void TypeTextAtOnce(std::u16string_view text) {
  std::vector<INPUT> inputs;
  for (char16_t unit : text) {
    for (DWORD up : {0ul, static_cast<DWORD>(KEYEVENTF_KEYUP)}) {
      INPUT input{};
      input.type = INPUT_KEYBOARD;
      input.ki.wScan = unit;
      input.ki.dwFlags = KEYEVENTF_UNICODE | up;
      inputs.push_back(input);
    }
  }
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  Pause(100ms);
}

void PutOnClipboard(std::u16string_view text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  auto* units = static_cast<char16_t*>(GlobalLock(memory));
  std::copy(text.begin(), text.end(), units);
  units[text.size()] = 0;
  GlobalUnlock(memory);
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
}

// What a screen reader hears of a control.
std::u16string SpokenName(HWND control) {
  const win32::ComPtr<IAccessible> object = AccessibleOf(control);
  if (!object) return {};
  BSTR name = nullptr;
  if (FAILED(object->get_accName(ChildId(CHILDID_SELF), &name)) || name == nullptr) return {};
  std::u16string text = win32::FromWide(name);
  SysFreeString(name);
  return text;
}

class ButtonPageProgramTest : public ConfigProgramFixture {
 protected:
  ButtonPageProgramTest() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    EnsureDataFolder(u"\\KALDOREX\\VESPERA CONTROL 2.2\\Profiles\\");
  }

  ~ButtonPageProgramTest() override {
    CloseConfig();
    if (HWND tray = FindWindowW(nullptr, win32::Wide(std::u16string(kTrayWindowTitleText)))) {
      PostMessageW(tray, WM_COMMAND, kTrayExitCommand, 0);
      WaitForNoWindow(kTrayWindowTitleText);
    }
    if (HWND game = FindWindowW(nullptr, L"Arena")) PostMessageW(game, WM_CLOSE, 0, 0);
    if (HWND service = FindWindowW(nullptr, win32::Wide(std::u16string(kServiceWindowTitle)))) {
      PostMessageW(service, WM_CLOSE, 0, 0);
      service_.WaitForExit();
    }
    CoUninitialize();
  }

  void CloseConfig() {
    if (HWND window = FindWindowW(nullptr, win32::Wide(std::u16string(kConfigWindowTitle)))) {
      CloseMessageBoxes();
      PostMessageW(window, WM_CLOSE, 0, 0);
      config_.WaitForExit();
    }
  }

  // Starts the program, accepts the firmware tip and waits until the mouse is greeted.
  HWND StartGreeted() {
    EXPECT_TRUE(config_.Start(BuildProgramFolder() + u"VesperaControl.exe"));
    window_ = WaitForWindow(kConfigWindowTitle);
    EXPECT_NE(window_, nullptr);
    EXPECT_TRUE(AnswerMessageBox(IDOK)) << "the firmware tip";
    EXPECT_TRUE(WaitForPage(u"Connected")) << "greeted";
    return window_;
  }

  HWND Page() const { return FindPage(window_, kTitlePrefix); }
  bool WaitForPage(std::u16string_view state) const { return WaitForPageState(window_, kTitlePrefix, state); }

  // The centre of a control of the page, from the layout document the program reads.
  POINT Centre(std::u16string_view key) const { return ControlCentre(Page(), kSection, key); }
  HWND Control(std::u16string_view key) const { return ControlAt(Page(), kSection, key, CWP_ALL); }
  static std::u16string Numbered(std::u16string_view format, int n) {
    std::u16string key(format);
    key += static_cast<char16_t>(u'0' + n);
    return key;
  }

  // The program's visible menus, from left to right: the menu, its sub-menu.
  std::vector<HWND> OpenMenus() const { return ProgramMenus(config_.Id(), window_); }
  bool WaitForMenus(std::size_t count) const {
    return WaitUntil([&] { return OpenMenus().size() == count; }, 5s);
  }

  // Opens row n's menu with a click on its function button.
  void OpenRowMenu(int row) {
    ClickAt(Centre(Numbered(u"BUTTON_BTN_SET_", row)));
    ASSERT_TRUE(WaitForMenus(1)) << "the menu of row " << row;
  }
  // Rests on an item until its sub-menu shows, then clicks one of the sub-menu's items.
  void ChooseSubItem(int item, int subItem) {
    const std::vector<HWND> menus = OpenMenus();
    ASSERT_FALSE(menus.empty());
    ASSERT_TRUE(HoverUntil(MenuItemCentre(menus[0], item), [&] { return OpenMenus().size() == 2; }))
        << "the sub-menu of item " << item;
    // One jump into the sub-menu: a path across the other items would open theirs.
    ClickAt(MenuItemCentre(OpenMenus()[1], subItem));
    EXPECT_TRUE(WaitForMenus(0));
  }

  // Profile k's link button, and the program typed into the file dialog it opens.
  void PickProgram(int profile, std::u16string_view path) {
    ClickAt(Centre(Numbered(u"BUTTON_LAUNCH_", profile)));
    ASSERT_NE(WaitForWindow(kPickTitle), nullptr);
    Pause(500ms);
    TypeTextAtOnce(path);
    PressKey(VK_RETURN);
    ASSERT_TRUE(WaitForNoWindow(kPickTitle));
  }

  // Requests of the mouse that begin with these bytes.
  int Requests(std::initializer_list<std::uint8_t> begin) const {
    int count = 0;
    for (const vmouse::LoggedReport& logged : mouse_.Log()) {
      if (logged.direction == vmouse::LoggedReport::Direction::Received &&
          std::equal(begin.begin(), begin.end(), logged.bytes.begin())) {
        ++count;
      }
    }
    return count;
  }
  bool WaitForCommits(int count) const {
    return WaitUntil([&] { return mouse_.State().storeCount >= count; }, 20s);
  }
  vmouse::ProfileData MouseProfile(int profile = 0) const { return mouse_.State().working.profiles[profile]; }
  std::filesystem::path DataFile(const char* name) const {
    return appData_.Path() / "KALDOREX" / "VESPERA CONTROL 2.2" / name;
  }

  ProgramProcess service_;
  ProgramProcess game_;
};

// A macro in slot `slot` (0-based) of the data folder: Left Ctrl + C, pressed and released.
MacroRecord StoreCopyMacro(int slot, std::u16string name) {
  MacroRecord record;
  record.name = std::move(name);
  const std::uint8_t keys[] = {0xE0, 0x06};
  record.events[0] = {0, keys[0], 0, 10, 0};
  record.events[1] = {0, keys[1], 0, 10, 0};
  record.events[2] = {1, keys[1], 0, 10, 0};
  record.events[3] = {1, keys[0], 0, 10, 0};
  SaveProfileMacro(record, slot / kSlotsPerGroup, slot % kSlotsPerGroup + kFirstSlotDeviceIndex, kMacroText);
  return record;
}

TEST_F(ButtonPageProgramTest, TheOnlyLeftClickIsAskedAboutAndNoSendsNothing) {
  ASSERT_NE(StartGreeted(), nullptr);
  mouse_.ClearLog();
  OpenRowMenu(1);
  ClickAt(MenuItemCentre(OpenMenus()[0], kDisableItem));
  std::u16string question;
  ASSERT_TRUE(AnswerMessageBox(IDNO, &question));
  EXPECT_TRUE(question.starts_with(u"This is the only button with a left click"));
  EXPECT_TRUE(WaitForMenus(0));
  Pause(300ms);
  EXPECT_EQ(Requests({0x51}), 0) << "No sends nothing";
  EXPECT_EQ(MouseProfile().keyFunctions[0], 0x00FF) << "still its own left click";

  const int commits = mouse_.State().storeCount;
  OpenRowMenu(1);
  ClickAt(MenuItemCentre(OpenMenus()[0], kDisableItem));
  ASSERT_TRUE(AnswerMessageBox(IDYES));
  ASSERT_TRUE(WaitForCommits(commits + 1));
  EXPECT_EQ(MouseProfile().keyFunctions[0], 0x0000) << "DISABLE";
  EXPECT_EQ(SpokenName(Control(u"BUTTON_BTN_SET_1")), u"Disabled");
}

TEST_F(ButtonPageProgramTest, TwoLeftClicksAskNothingAndTheSameFunctionSendsNothing) {
  mouse_.ChangeState([](vmouse::MouseState& state) { state.working.profiles[0].keyFunctions[3] = 0x00B0; });
  ASSERT_NE(StartGreeted(), nullptr);
  const int commits = mouse_.State().storeCount;
  OpenRowMenu(1);
  ClickAt(MenuItemCentre(OpenMenus()[0], kDisableItem));
  ASSERT_TRUE(WaitForCommits(commits + 1)) << "written without a question";
  EXPECT_EQ(FindWindowW(nullptr, win32::Wide(std::u16string(kWarningCaption))), nullptr);
  EXPECT_EQ(MouseProfile().keyFunctions[0], 0x0000);

  mouse_.ClearLog();
  OpenRowMenu(2);
  ChooseSubItem(kDefaultItem, 1);  // Right click, which button 2 already is
  Pause(300ms);
  EXPECT_EQ(Requests({0x51}), 0);
  EXPECT_EQ(Requests({0x50}), 0);
}

TEST_F(ButtonPageProgramTest, ScrollDownOnTheWheelUpStepWritesTheWheelPair) {
  ASSERT_NE(StartGreeted(), nullptr);
  const int commits = mouse_.State().storeCount;
  mouse_.ClearLog();
  OpenRowMenu(8);
  ChooseSubItem(kDefaultItem, kScrollDownSubItem);
  ASSERT_TRUE(WaitForCommits(commits + 1));
  EXPECT_EQ(MouseProfile().wheelFlags, 1) << "bit 0 set, bit 1 clear";
  EXPECT_EQ(Requests({0x51, 0x41}), 1);
  EXPECT_EQ(Requests({0x51, 0x18, 0x08}), 2) << "button 9 cleared, then bound to its native step";
  EXPECT_EQ(Requests({0x51, 0x18, 0x07}), 2) << "button 8 cleared, then bound to its one step";
  const vmouse::ButtonPress press = vmouse::PressButton(MouseProfile(), 7);
  ASSERT_EQ(press.kind, vmouse::ButtonPress::Kind::Macro);
  ASSERT_FALSE(press.events.empty());
  EXPECT_EQ(press.events[0][0], 0xFF) << "one step down";
  EXPECT_EQ(vmouse::PressButton(MouseProfile(), 8).kind, vmouse::ButtonPress::Kind::NativeScroll);
  EXPECT_EQ(SpokenName(Control(u"BUTTON_BTN_SET_8")), u"Scroll down");
}

TEST_F(ButtonPageProgramTest, AMacroChosenFromTheSubMenuPlaysOnTheMouse) {
  const MacroRecord copy = StoreCopyMacro(0, u"Copy");
  StoreCopyMacro(1, u"Reload");
  StoreCopyMacro(4, u"Grenade jump");
  ASSERT_NE(StartGreeted(), nullptr);
  const int commits = mouse_.State().storeCount;
  OpenRowMenu(4);
  ASSERT_TRUE(HoverUntil(MenuItemCentre(OpenMenus()[0], kMacroItem), [&] { return OpenMenus().size() == 2; }));
  Pause(300ms);
  SaveScreen(u"button_page_function_menu");
  ChooseSubItem(kMacroItem, 0);
  ASSERT_TRUE(WaitForCommits(commits + 1));
  const vmouse::ButtonPress press = vmouse::PressButton(MouseProfile(), 3);
  ASSERT_EQ(press.kind, vmouse::ButtonPress::Kind::Macro);
  const std::vector<DeviceEventBytes> expected = EncodeDeviceEvents(copy);
  ASSERT_EQ(press.events.size(), expected.size()) << "Ctrl down, C down, C up, Ctrl up, end";
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_TRUE(std::equal(expected[i].begin(), expected[i].end(), press.events[i].begin())) << "event " << i;
  }
  EXPECT_EQ(SpokenName(Control(u"BUTTON_BTN_SET_4")), u"Copy");
}

// With no macro stored, the MACRO item leads to the macro page and the button keeps its
// function.
TEST_F(ButtonPageProgramTest, TheMacroItemWithoutMacrosOpensTheMacroPage) {
  ASSERT_NE(StartGreeted(), nullptr);
  mouse_.ClearLog();
  OpenRowMenu(5);
  ClickAt(MenuItemCentre(OpenMenus()[0], kMacroItem));
  EXPECT_TRUE(WaitUntil([&] {
    const HWND macroPage = FindPage(window_, u"Macros:");
    return macroPage != nullptr && IsWindowVisible(macroPage);
  })) << "the macro page shows";
  EXPECT_FALSE(IsWindowVisible(Page()));
  EXPECT_EQ(Requests({0x51}), 0) << "the button keeps its function";
}

TEST_F(ButtonPageProgramTest, ALinkShowsTheProgramAndARightClickClearsIt) {
  const std::u16string program = u"C:\\Games\\Foo.exe";
  CreateDirectoryW(L"C:\\Games", nullptr);
  std::ofstream(std::filesystem::path(program)).put('x');
  ASSERT_NE(StartGreeted(), nullptr);
  PickProgram(1, program);
  EXPECT_TRUE(WaitUntil([&] { return ReadLinkName(0) == program; }));
  EXPECT_TRUE(WaitUntil([&] { return SpokenName(Control(u"BUTTON_LAUNCH_1")) == u"Foo.exe"; }));

  ClickAt(Centre(u"BUTTON_LAUNCH_1"), true);
  EXPECT_TRUE(WaitUntil([&] { return ReadLinkName(0).empty(); }));
  EXPECT_TRUE(WaitUntil([&] { return SpokenName(Control(u"BUTTON_LAUNCH_1")) == u"Link a program"; }));
}

TEST_F(ButtonPageProgramTest, RenamingWritesOnlyANewNameOfAtMostSixteenCharacters) {
  ASSERT_NE(StartGreeted(), nullptr);
  const std::filesystem::path file = DataFile("Profile1.Prf");
  const auto rename = [&](const std::function<void()>& type) {
    DoubleClickAt(Centre(u"BUTTON_PROFILE_2"));
    ASSERT_TRUE(WaitUntil([&] { return WindowText(GetForegroundWindow()) == kConfigWindowTitle; }));
    Pause(300ms);
    type();
    Pause(300ms);
  };
  rename([] { PressKey(VK_RETURN); });  // "Profile 2" as it was
  EXPECT_FALSE(std::filesystem::exists(file)) << "the same name writes nothing";
  rename([] {
    TypeTextAtOnce(u"Sniper");
    PressKey(VK_ESCAPE);
  });
  EXPECT_FALSE(std::filesystem::exists(file)) << "a cancelled rename writes nothing";
  rename([] {
    TypeTextAtOnce(u"Twenty characters!!!");
    PressKey(VK_RETURN);
  });
  ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(file); }));
  ProfileRecord saved;
  LoadProfile(ProfileFilePath(1), saved, u"");
  EXPECT_EQ(saved.name, u"Twenty character") << "16 characters typed in one go";
  EXPECT_EQ(SpokenName(Control(u"BUTTON_PROFILE_2")), u"Twenty character");
  const vmouse::ProfileData mouse = MouseProfile(1);
  EXPECT_EQ(mouse.name[0], 'T');
  EXPECT_EQ(mouse.name[30], 'r');

  PutOnClipboard(std::u16string(300, u'p'));
  rename([] {
    Key(VK_CONTROL, false);
    PressKey('V');
    Key(VK_CONTROL, true);
    PressKey(VK_RETURN);
  });
  EXPECT_TRUE(WaitUntil([&] {
    ProfileRecord again;
    LoadProfile(ProfileFilePath(1), again, u"");
    return again.name == std::u16string(16, u'p');
  })) << "a pasted text is cut to 16 characters";
}

TEST_F(ButtonPageProgramTest, TheMouseGoingAwayClosesTheMenuAndDisablesThePage) {
  ASSERT_NE(StartGreeted(), nullptr);
  OpenRowMenu(3);
  mouse_.Unplug();
  EXPECT_TRUE(WaitForPage(u"No mouse"));
  EXPECT_TRUE(WaitForMenus(0)) << "the menu closes with the mouse";
  EXPECT_FALSE(IsWindowEnabled(Control(u"BUTTON_BTN_SET_3")));
  ClickAt(Centre(u"BUTTON_BTN_SET_3"));
  EXPECT_FALSE(WaitForMenus(1)) << "a disabled row opens nothing";

  mouse_.Plug();
  ASSERT_TRUE(AnswerMessageBox(IDOK));
  ASSERT_TRUE(WaitForPage(u"Connected"));
  const int commits = mouse_.State().storeCount;
  OpenRowMenu(3);
  ClickAt(MenuItemCentre(OpenMenus()[0], kDisableItem));
  ASSERT_TRUE(WaitForCommits(commits + 1));
  EXPECT_EQ(MouseProfile().keyFunctions[2], 0x0000);
}

// With the service running, a link made on the page switches the mouse once the program
// of that name comes to the front after the configuration program has closed.
TEST_F(ButtonPageProgramTest, ALinkMadeWhileTheServiceRunsSwitchesTheMouse) {
  const std::u16string game = TestProgramFolder() + u"ArenaGame.exe";
  ASSERT_TRUE(service_.Start(BuildProgramFolder() + u"VesperaControl HID.exe"));
  ASSERT_NE(WaitForWindow(kServiceWindowTitle), nullptr);
  ASSERT_NE(StartGreeted(), nullptr);
  PickProgram(3, game);
  ASSERT_TRUE(WaitUntil([&] { return ReadLinkName(2) == game; }));
  CloseConfig();
  ASSERT_TRUE(game_.Start(game));
  const HWND arena = WaitForWindow(u"Arena");
  ASSERT_NE(arena, nullptr);
  PostMessageW(arena, kComeToFront, 0, 0);
  EXPECT_TRUE(WaitUntil([&] { return mouse_.State().working.activeProfile == 2; }, 15s));
}

// By keyboard alone: Tab reaches a row's function button, Space opens its menu with the
// focus on its first item, Down and Enter choose DISABLE.
TEST_F(ButtonPageProgramTest, TheKeyboardReachesARowAndChoosesFromItsMenu) {
  ASSERT_NE(StartGreeted(), nullptr);
  SetForegroundWindow(window_);
  const HWND row = Control(u"BUTTON_BTN_SET_3");
  const auto focus = [&] { return FocusOf(window_); };
  for (int presses = 0; presses < 80 && focus() != row; ++presses) PressKey(VK_TAB);
  ASSERT_EQ(focus(), row) << "Tab reaches row 3's function button";
  const int commits = mouse_.State().storeCount;
  PressKey(VK_SPACE);
  ASSERT_TRUE(WaitForMenus(1));
  EXPECT_TRUE(WaitUntil([&] { return GetAncestor(focus(), GA_ROOT) == OpenMenus()[0]; }, 5s)) << "the menu has the focus";
  PressKey(VK_DOWN);
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitForCommits(commits + 1));
  EXPECT_EQ(MouseProfile().keyFunctions[2], 0x0000);
}

TEST_F(ButtonPageProgramTest, TheFirstPageShowsTheProfilesAndTheirButtons) {
  ASSERT_NE(StartGreeted(), nullptr);
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(SpokenName(Control(Numbered(u"BUTTON_PROFILE_", k))), Numbered(u"Profile ", k));
  }
  EXPECT_EQ(SpokenName(Control(u"BUTTON_BTN_SET_1")), u"Left click");
  EXPECT_EQ(SpokenName(Control(u"BUTTON_BTN_SET_7")), u"Next profile");
  EXPECT_EQ(SpokenName(Control(u"BUTTON_BTN_PIC_4")), u"Button 4");
  MoveTo(Centre(u"BUTTON_BTN_PIC_2"));  // the row lit up together
  Pause(400ms);
  SaveScreen(u"button_page");
}

}  // namespace
}  // namespace vespera::test

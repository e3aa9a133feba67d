// The button page's decisions against the virtual mouse: the function menu's items and
// choice rules, what a choice sends and what the mouse's button then does, renaming a
// profile and linking a program to it.
#include "common/IniFile.h"
#include "config_app/core/ButtonPageCore.h"
#include "config_app/core/ConfigMessages.h"
#include "platform/FileReplace.h"
#include "settings/FunctionCatalogue.h"
#include "settings/ProfileFiles.h"
#include "unit/SettingsSessionFixture.h"
#include "vmouse/model/ButtonPress.h"

namespace vespera {
namespace {

using test::kMacroText;

constexpr std::uint16_t kTop = 0;  // the item code of a choice at the top of the menu

// Stands in for the page's host. It records every callback as a string, in call order, and answers
// the left-click question with answerYes.
class RecordingPageHost : public ButtonPageHost {
 public:
  bool ConfirmNoLeftClick() override {
    calls.push_back("ask");
    return answerYes;
  }
  void PostToMainWindow(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
    // wParam and lParam are printed in decimal after the message number, so "post 2926 0 3" means
    // message 2926 with lParam 3.
    calls.push_back("post " + std::to_string(message) + " " + std::to_string(wParam) + " " + std::to_string(lParam));
  }
  void TellServiceLinkChanged(int profile) override { calls.push_back("link " + std::to_string(profile)); }

  bool answerYes = false;
  std::vector<std::string> calls;
};

// Builds a language document holding only the FUNCTION names and the macro string these tests look
// up. The document is parsed after loading, before any lookup uses it.
MarkupDoc Language() {
  MarkupDoc language;
  language.LoadBytes(
      "<?xml version=\"1.0\"?><STRINGS><FUNCTION>"
      "<DISABLE>Disabled</DISABLE><MACRO>Macro</MACRO><MOUSE_LEFT>Left click</MOUSE_LEFT>"
      "<MOUSE_RIGHT>Right click</MOUSE_RIGHT><MOUSE_WHEEL>Middle click</MOUSE_WHEEL>"
      "<MOUSE_FORWARD>Forward</MOUSE_FORWARD><MOUSE_BACK>Back</MOUSE_BACK><SCROLL_UP>Scroll up</SCROLL_UP>"
      "<SCROLL_DOWN>Scroll down</SCROLL_DOWN><DPI_CYCLE_ADD>DPI cycle up</DPI_CYCLE_ADD>"
      "<PROFILE_CYCLE_ADD>Next profile</PROFILE_CYCLE_ADD></FUNCTION>"
      "<SCRIPT_SETTING><STR_MACRO>Macro</STR_MACRO></SCRIPT_SETTING></STRINGS>");
  language.Parse();
  return language;
}

// ResolveMenuChoice turns a group code and an item code into the function to store, falling back
// to the row's default. kTop under DEFAULT gives the default, and kTop under MACRO gives no
// function but asks for the macro page. 0x2137 is the last macro code accepted, so 0x2138 falls
// back.
TEST(FunctionMenuTest, ChoicesGiveTheirFunctions) {
  // Every row that falls back expects this value, which is passed in as the row's own default.
  const std::uint16_t ownDefault = 0x2013;  // button 3's
  const struct {
    const char* what;
    std::uint16_t group, item;
    std::optional<std::uint16_t> function;
    bool macroPage;
  } cases[] = {
      {"DISABLE", 0x2000, kTop, 0x2000, false},
      {"the DEFAULT item itself", 0x2001, kTop, ownDefault, false},
      {"a function under DEFAULT", 0x2001, 0x2017, 0x2017, false},
      {"DPI_CYCLE_ADD under DEFAULT", 0x2001, 0x2067, 0x2067, false},
      {"a macro", 0x2100, 0x2105, 0x2105, false},
      {"the last macro", 0x2100, 0x2137, 0x2137, false},
      {"a code past the last macro", 0x2100, 0x2138, ownDefault, false},
      {"the MACRO heading opens the macro page and keeps the button", 0x2100, kTop, std::nullopt, true},
      {"an unknown group", 0x2050, 0x2051, ownDefault, false},
      {"no group at all", 0, kTop, ownDefault, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // An empty function means the button keeps what it already holds.
    const MenuChoice choice = ResolveMenuChoice(c.group, c.item, ownDefault);
    EXPECT_EQ(choice.function, c.function);
    EXPECT_EQ(choice.openMacroPage, c.macroPage);
  }
}

// LinkLabel keeps what follows the last backslash or slash. It drops only a trailing dot ("Foo."
// gives "Foo"), so dots in directories and inside the file name stay.
TEST(ButtonPageTextTest, LinkLabels) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"C:\\Games\\Foo.exe", u"Foo.exe"},
      {u"C:\\Games\\Foo", u"Foo"},
      {u"C:\\Games\\Foo.", u"Foo"},
      {u"C:\\My.Games\\Foo.Bar.exe", u"Foo.Bar.exe"},
      {u"Foo.exe", u"Foo.exe"},
      {u"/home/me/foo.exe", u"foo.exe"},
  };
  // The path is streamed as UTF-8 so a failing case is readable in the test output.
  for (const auto& [path, label] : cases) EXPECT_EQ(LinkLabel(path), label) << Utf16ToUtf8(path);
}

// With no name, the label is the prefix followed by the profile index plus one, so index 1 reads
// "Profile 2".
TEST(ButtonPageTextTest, ProfileLabelsFallBackToTheProfileNumber) {
  ProfileRecord record;
  EXPECT_EQ(ProfileLabel(record, 1, u"Profile "), u"Profile 2");
  record.name = u"Work";
  EXPECT_EQ(ProfileLabel(record, 1, u"Profile "), u"Work");
}

// Opens a settings session against the virtual mouse and hands the page core the session's
// profiles. It then clears the mouse's log so that each test sees only its own requests.
class ButtonPageCoreTest : public test::SettingsSessionTest {
 protected:
  ButtonPageCoreTest() {
    OpenAndGreet();
    core_.SetProfiles(&profiles_);
    // Cleared last so the greeting's requests are not counted by any test.
    mouse_.ClearLog();
  }

  ProfileRecord& Record() { return profiles_.profiles[0]; }
  std::uint16_t Code(int row) { return Record().buttons[static_cast<std::size_t>(row)].FunctionCode(); }
  // Asks the virtual mouse what its button does under working profile 0, so it checks what reached
  // the device rather than the record.
  vmouse::ButtonPress Press(int button) const {
    return vmouse::PressButton(mouse_.State().working.profiles[0], button);
  }
  // Opens the row's menu first, because Choose with no open row returns NoRow. The EXPECT fails if
  // ToggleMenu closed a menu instead of opening it.
  ChoiceOutcome Choose(int row, std::uint16_t group, std::uint16_t item) {
    EXPECT_TRUE(core_.ToggleMenu(row));
    return core_.Choose(group, item);
  }
  // Reduces each logged request to its first two bytes, which the tests compare as command pairs
  // such as 0x51 0x41.
  std::vector<std::pair<int, int>> Commands() const {
    std::vector<std::pair<int, int>> commands;
    for (const vmouse::Report& report : Requests()) commands.emplace_back(report[0], report[1]);
    return commands;
  }

  RecordingPageHost pageHost_;
  // Declared after pageHost_, so the host is already built when the core is given it; members
  // initialise in declaration order.
  ButtonPageCore core_{driver_, pageHost_, std::u16string(kMacroText)};
  MarkupDoc language_ = Language();
};

// Slot 0 holds a named macro with events, slot 2 an unnamed one, and slot 4 a named macro with no
// events. Row 2's menu holds exactly DEFAULT, DISABLE and MACRO. Macro codes are 0x2100 plus the
// slot plus one, so slot 0 gives 0x2101 and slot 2 gives 0x2103.
TEST_F(ButtonPageCoreTest, TheMenuHoldsTheRowsDefaultDisableAndTheMacrosWithEvents) {
  StoreSlotFile(0, test::KeyMacro(u"Jump", 2));
  StoreSlotFile(2, test::KeyMacro(u"", 1));
  StoreSlotFile(4, test::KeyMacro(u"Empty", 0));
  const std::vector<FunctionMenuItem> menu = BuildFunctionMenu(language_, 2, kMacroText);
  ASSERT_EQ(menu.size(), 3u);
  EXPECT_EQ(menu[0].text, u"Middle click") << "DEFAULT says the row's own function";
  EXPECT_EQ(menu[0].code, 0x2001);
  std::vector<std::int32_t> defaults;
  for (const FunctionMenuItem& item : menu[0].subItems) defaults.push_back(item.code);
  // Seven codes from 0x2011 to 0x2017, then DPI cycle up. Index 6 is therefore 0x2017, scroll
  // down.
  EXPECT_EQ(defaults, (std::vector<std::int32_t>{0x2011, 0x2012, 0x2013, 0x2014, 0x2015, 0x2016, 0x2017, 0x2067}));
  EXPECT_EQ(menu[0].subItems[6].text, u"Scroll down");
  EXPECT_EQ(menu[1].text, u"Disabled");
  EXPECT_TRUE(menu[1].subItems.empty());
  EXPECT_EQ(menu[2].code, 0x2100);
  ASSERT_EQ(menu[2].subItems.size(), 2u) << "the empty slot is left out";
  EXPECT_EQ(menu[2].subItems[0].text, u"Jump");
  EXPECT_EQ(menu[2].subItems[0].code, 0x2101);
  EXPECT_EQ(menu[2].subItems[1].text, u"Macro3") << "an unnamed macro by its number";
  EXPECT_EQ(menu[2].subItems[1].code, 0x2103);
}

TEST_F(ButtonPageCoreTest, ADamagedSlotFileIsLeftOutOfTheMenu) {
  StoreSlotFile(0, test::KeyMacro(u"Jump", 2));
  StoreSlotFile(1, test::KeyMacro(u"Run", 2));
  // The list holds macro numbers, which are the slot plus one, so slots 0 and 1 give 1 and 2.
  ASSERT_EQ(MacrosWithEvents(kMacroText), (std::vector<int>{1, 2}));
  // The second slot's file cut off in the middle of its events.
  const std::filesystem::path damaged(NativeSeparators(SlotFilePath(0, 1 + kFirstSlotDeviceIndex, kMacroText)));
  std::string bytes = test::ReadBytes(damaged);
  ASSERT_FALSE(bytes.empty());
  // Halving the file leaves it present but with its events cut off, so only macro 1 still counts
  // as having events.
  bytes.resize(bytes.size() / 2);
  test::WriteBytes(damaged, bytes);
  EXPECT_EQ(MacrosWithEvents(kMacroText), std::vector<int>{1});
}

// Row 0 holds the only left click. Choosing DISABLE there asks the host first. No refuses, sends
// nothing and keeps 0x2011. Yes writes the choice, posts 2926, and leaves button 1 giving device
// code 0.
TEST_F(ButtonPageCoreTest, TheOnlyLeftClickIsAskedAbout) {
  for (bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    pageHost_.calls.clear();
    pageHost_.answerYes = yes;
    mouse_.ClearLog();
    const ChoiceOutcome outcome = Choose(0, 0x2000, kTop);
    if (!yes) {
      EXPECT_EQ(outcome, ChoiceOutcome::Refused);
      EXPECT_EQ(pageHost_.calls, std::vector<std::string>{"ask"});
      EXPECT_TRUE(Requests().empty()) << "No sends nothing";
      EXPECT_EQ(Code(0), 0x2011);
    } else {
      EXPECT_EQ(outcome, ChoiceOutcome::Written);
      EXPECT_EQ(pageHost_.calls, (std::vector<std::string>{"ask", "post 2926 0 0"}));
      EXPECT_EQ(Code(0), 0x2000);
      EXPECT_EQ(Press(0).kind, vmouse::ButtonPress::Kind::Function);
      EXPECT_EQ(Press(0).code, 0x0000) << "the button does nothing";
    }
    // -1 means no row is open, so either answer closes the menu.
    EXPECT_EQ(core_.MenuRow(), -1);
  }
}

TEST_F(ButtonPageCoreTest, ASecondLeftClickMakesTheQuestionNeedless) {
  // Button 4 now also clicks left, so disabling row 0 still leaves a left click and no question is
  // asked.
  Record().buttons[3].SetFunctionCode(function::kMouseLeft);
  EXPECT_EQ(Choose(0, 0x2000, kTop), ChoiceOutcome::Written);
  EXPECT_EQ(pageHost_.calls, std::vector<std::string>{"post 2926 0 0"});
  EXPECT_EQ(Code(0), 0x2000);
}

TEST_F(ButtonPageCoreTest, TheSameFunctionAgainSendsNothing) {
  // Row 1 already holds 0x2012, so picking it again, or picking the DEFAULT heading on it, gives
  // Unchanged. Neither sends a request nor calls the host.
  EXPECT_EQ(Choose(1, 0x2001, 0x2012), ChoiceOutcome::Unchanged);
  EXPECT_EQ(Choose(1, 0x2001, kTop), ChoiceOutcome::Unchanged) << "DEFAULT on a row that has it";
  EXPECT_TRUE(Requests().empty());
  EXPECT_TRUE(pageHost_.calls.empty());
}

TEST_F(ButtonPageCoreTest, TheMacroHeadingOpensTheMacroPageAndKeepsTheButton) {
  Record().buttons[2].SetFunctionCode(0x2031);
  EXPECT_EQ(Choose(2, 0x2100, kTop), ChoiceOutcome::Unchanged);
  // The macro page is opened by posting 2928 with wParam 1, and the row's 0x2031 is not touched.
  EXPECT_EQ(pageHost_.calls, std::vector<std::string>{"post 2928 1 0"});
  EXPECT_EQ(Code(2), 0x2031);
  EXPECT_TRUE(Requests().empty());
}

// Row 7 is button 8, the wheel-up step. Putting scroll down there rewrites button 9 and then
// button 8, and ends with the flags request (0x51 0x41) and the commit (0x50 0x55).
TEST_F(ButtonPageCoreTest, ScrollDownOnTheWheelUpStepWritesBothStepsAndTheFlags) {
  EXPECT_EQ(Choose(7, 0x2001, 0x2017), ChoiceOutcome::Written);
  const auto commands = Commands();
  // Button 9 then button 8, each cleared first, then the flags and the commit.
  ASSERT_GE(commands.size(), 4u);
  EXPECT_EQ(commands[commands.size() - 2], (std::pair<int, int>{0x51, 0x41}));
  EXPECT_EQ(commands.back(), (std::pair<int, int>{0x50, 0x55}));
  const auto requests = Requests();
  const vmouse::Report& flags = requests[requests.size() - 2];
  // Bit 0 marks the wheel-up step as remapped and bit 1 the wheel-down step, so the result here is
  // 1.
  EXPECT_EQ(flags[4] & 1, 1) << "button 8 no longer scrolls up";
  EXPECT_EQ(flags[4] & 2, 0) << "button 9 still scrolls down";
  int firstBinding = -1;
  for (std::size_t i = 0; i < requests.size(); ++i) {
    // Each 0x51 0x18 binding request carries the button index in byte 2, so the first one found
    // names the first button written.
    if (requests[i][0] == 0x51 && requests[i][1] == 0x18) {
      firstBinding = requests[i][2];
      break;
    }
  }
  EXPECT_EQ(firstBinding, 8) << "button 9 is written first";
  EXPECT_EQ(mouse_.State().working.profiles[0].wheelFlags, 1);
  // The committed copy matching the working one shows that the commit reached the mouse.
  EXPECT_EQ(mouse_.State().committed.profiles[0].wheelFlags, 1) << "stored";
  EXPECT_EQ(Press(8).kind, vmouse::ButtonPress::Kind::NativeScroll) << "button 9 scrolls down natively";
  EXPECT_EQ(Press(7).kind, vmouse::ButtonPress::Kind::Macro) << "button 8 plays a one-step scroll down";
}

TEST_F(ButtonPageCoreTest, AMacroChoicePlaysTheSlotsMacro) {
  // Slot 4 is macro 5, so the choice under MACRO is 0x2105.
  StoreSlotFile(4, test::KeyMacro(u"Combo", 3));
  EXPECT_EQ(Choose(3, 0x2100, 0x2105), ChoiceOutcome::Written);
  EXPECT_EQ(Code(3), 0x2105);
  const vmouse::ButtonPress press = Press(3);
  EXPECT_EQ(press.kind, vmouse::ButtonPress::Kind::Macro);
  // Three strokes of two events each, plus one end event: 3 × 2 + 1 = 7.
  EXPECT_EQ(press.events.size(), 7u) << "three strokes and the end";
  EXPECT_EQ(mouse_.State().committed.profiles[0].keyFunctions, mouse_.State().working.profiles[0].keyFunctions);
  // A macro row is labelled with the macro's name, not its code.
  EXPECT_EQ(RowLabel(language_, Record(), 3), u"Combo");
}

TEST_F(ButtonPageCoreTest, AChoiceWithoutAnOpenRowDoesNothing) {
  EXPECT_EQ(core_.Choose(0x2000, kTop), ChoiceOutcome::NoRow);
  EXPECT_TRUE(core_.ToggleMenu(4));
  // A second ToggleMenu on the same row closes it, so Choose again finds no row.
  EXPECT_FALSE(core_.ToggleMenu(4)) << "a second click closes the menu";
  EXPECT_EQ(core_.Choose(0x2000, kTop), ChoiceOutcome::NoRow);
  EXPECT_TRUE(Requests().empty());
}

// The mouse goes in the middle of a long macro: the page keeps the choice, and the mouse,
// which never got the commit, powers up with what it had stored before.
TEST_F(ButtonPageCoreTest, AMouseGoneDuringAWriteKeepsTheChoiceAndNothingHalfStored) {
  StoreSlotFile(4, test::KeyMacro(u"Long", 99));
  const vmouse::ProfileData stored = mouse_.State().committed.profiles[0];
  vmouse::Faults faults;
  // The mouse goes away after five commands, well before a 99-stroke macro and its commit are
  // through.
  faults.unplugAfterCommands = 5;
  mouse_.SetFaults(faults);
  EXPECT_EQ(Choose(3, 0x2100, 0x2105), ChoiceOutcome::Written);
  EXPECT_EQ(Code(3), 0x2105);
  // The log stops at five, showing the write was cut short rather than finished.
  EXPECT_EQ(Requests().size(), 5u) << "nothing reached the mouse after it went";
  EXPECT_TRUE(mouse_.State().committed.profiles[0] == stored) << "no commit of half a macro";
}

// Rename(profile, text, committed, current label) is true only for a committed, non-empty name
// that differs from the label and fits a name field. Only then does it write the profile file and
// send one request. The new name comes last, so the file cannot exist before that case.
TEST_F(ButtonPageCoreTest, RenamingWritesOnlyANewName) {
  const std::u16string file = ProfileFilePath(1);
  profiles_.profiles[1].name = u"Work";
  const struct {
    const char* what;
    std::u16string text;
    bool committed;
    bool renamed;
  } cases[] = {
      {"the same name", u"Work", true, false},
      {"an empty name", u"", true, false},
      {"a cancelled rename", u"Play", false, false},
      {"a name longer than a name field", std::u16string(300, u'x'), true, false},
      {"a new name", u"Sniper", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mouse_.ClearLog();
    EXPECT_EQ(core_.Rename(1, c.text, c.committed, u"Work"), c.renamed);
    // This works only because no earlier case has created the file.
    EXPECT_EQ(platform::FileExists(file), c.renamed);
    EXPECT_EQ(Requests().size(), c.renamed ? 1u : 0u);
  }
  EXPECT_EQ(profiles_.profiles[1].name, u"Sniper");
  EXPECT_EQ(IniFile(file).ReadString(u"NAME", u"PROFILE_NAME", u""), u"Sniper");
  const auto name = mouse_.State().working.profiles[1].name;
  EXPECT_EQ(name[0], 'S');
  EXPECT_EQ(name[1], 0);
}

TEST_F(ButtonPageCoreTest, TheNumberLabelOfAnUnnamedProfileIsNoNewName) {
  // Typing back an unnamed profile's number label is not a rename, but a different number is.
  EXPECT_FALSE(core_.Rename(2, u"Profile 3", true, u"Profile 3"));
  EXPECT_FALSE(platform::FileExists(ProfileFilePath(2)));
  EXPECT_TRUE(core_.Rename(2, u"Profile 9", true, u"Profile 3"));
}

TEST_F(ButtonPageCoreTest, LinksAreStoredWrittenAndToldToTheService) {
  // 3 units for "C:\", then kMaxNameUnits − 9 letters, then 6 for "\b.exe", which adds up to
  // exactly kMaxNameUnits.
  const std::u16string longest = u"C:\\" + std::u16string(kMaxNameUnits - 9, u'a') + u"\\b.exe";
  ASSERT_EQ(longest.size(), kMaxNameUnits);
  EXPECT_TRUE(core_.SetLink(2, u"C:\\Games\\Foo.exe"));
  EXPECT_FALSE(core_.SetLink(2, u"C:\\Games\\Foo.exe")) << "a cancelled pick returns the same path";
  EXPECT_FALSE(core_.SetLink(2, longest + u"x")) << "longer than a link holds";
  EXPECT_EQ(ReadLinkName(2), u"C:\\Games\\Foo.exe");
  EXPECT_TRUE(core_.SetLink(2, longest));
  EXPECT_EQ(ReadLinkName(2), longest);
  core_.ClearLink(2);
  EXPECT_EQ(profiles_.profiles[2].linkName, u"");
  EXPECT_EQ(ReadLinkName(2), u"");
  core_.ClearLink(3);
  EXPECT_TRUE(platform::FileExists(ProfileFilePath(3))) << "an empty link is written even when there was none";
  // Only the two accepted SetLink calls and the two ClearLink calls tell the service. A refused
  // SetLink tells it nothing.
  EXPECT_EQ(pageHost_.calls, (std::vector<std::string>{"link 2", "link 2", "link 2", "link 3"}));
}

TEST_F(ButtonPageCoreTest, ChoosingAProfileTellsTheMainWindow) {
  // Only the first call takes effect: 5 and -1 leave the current profile at 3 and post nothing.
  core_.SelectProfile(3);
  core_.SelectProfile(5);
  core_.SelectProfile(-1);
  EXPECT_EQ(profiles_.currentProfile, 3);
  EXPECT_EQ(pageHost_.calls, std::vector<std::string>{"post 2926 0 3"});
}

}  // namespace
}  // namespace vespera

// Storing a macro slot: the slot file, the mouse's slot memory, the buttons of every profile
// that play the slot, the profile selections around them and the progress shown meanwhile.
#include "settings/ButtonTransfer.h"
#include "settings/FunctionCatalogue.h"
#include "settings/SlotStore.h"
#include "unit/SettingsSessionFixture.h"
#include "vmouse/model/ButtonPress.h"

#include <filesystem>

namespace vespera {
namespace {

using test::kMacroText;
using vmouse::ButtonPress;

// The requests as "command sub-command [argument]" texts: profile selections, commits and
// the slot or key a write is for.
std::vector<std::string> Outline(const std::vector<vmouse::Report>& requests) {
  std::vector<std::string> outline;
  for (const vmouse::Report& r : requests) {
    const int command = r[0] << 8 | r[1];
    if (command == 0x5100) outline.push_back("select " + std::to_string(r[4]));
    else if (command == 0x5055) outline.push_back("store");
    else if (command == 0x5118) outline.push_back("binding " + std::to_string(r[2]));
    else if (command == 0x5120) outline.push_back("key " + std::to_string(r[2] - 0xB0));
  }
  return outline;
}

class SlotStoreTest : public test::SettingsSessionTest {
 protected:
  SlotStoreTest() { OpenAndGreet(); }
  void PlayFromButton(int profile, int button, int slot) {
    profiles_.profiles[profile].buttons[button].SetFunctionCode(static_cast<std::uint16_t>(0x2101 + slot));
  }
  // The button as the button page would have sent it to the mouse.
  void Download(int profile, int button) {
    driver_.SetActiveProfile(static_cast<std::uint8_t>(profile));
    WriteButton(driver_, button, profiles_.profiles[profile], false, kMacroText);
  }
  vmouse::MouseState State() const { return mouse_.State(); }
};

TEST_F(SlotStoreTest, AnEmptiedSlotGivesItsButtonsTheirDefaultsInEveryProfile) {
  const int slot = 23;  // group 2, device index 10
  StoreSlotFile(slot, test::KeyMacro(u"Old", 4));
  PlayFromButton(3, 1, slot);
  PlayFromButton(3, 5, slot);
  PlayFromButton(0, 2, slot);
  profiles_.currentProfile = 1;
  for (const auto& [profile, button] : {std::pair{3, 1}, {3, 5}, {0, 2}}) Download(profile, button);
  driver_.SetActiveProfile(1);
  ASSERT_EQ(vmouse::PressButton(State().working.profiles[3], 5).kind, ButtonPress::Kind::Macro);
  mouse_.ClearLog();

  EXPECT_TRUE(StoreSlot(session_, MacroRecord{}, slot, true));

  EXPECT_EQ(profiles_.profiles[3].buttons[1].FunctionCode(), 0x2012);
  EXPECT_EQ(profiles_.profiles[3].buttons[5].FunctionCode(), 0x2067);
  EXPECT_EQ(profiles_.profiles[0].buttons[2].FunctionCode(), 0x2013);
  const std::vector<std::string> expected = {
      "select 2", "binding 10",                                      // the slot itself
      "store", "select 0", "binding 2", "key 2",                     // profile 1's button 3
      "store", "select 3", "binding 1", "key 1", "binding 5", "key 5",  // profile 4's buttons 2 and 6
      "store", "select 1"};
  EXPECT_EQ(Outline(Requests()), expected);

  const vmouse::MouseState state = State();
  EXPECT_EQ(state.working.activeProfile, 1);
  EXPECT_EQ(state.working.profiles[2].slots[10].events.size(), 1u) << "only the end event";
  const std::pair<int, int> played[] = {{3, 1}, {3, 5}, {0, 2}};
  for (const auto& [profile, button] : played) {
    const ButtonPress press = vmouse::PressButton(state.working.profiles[profile], button);
    EXPECT_EQ(press.kind, ButtonPress::Kind::Function) << profile << " " << button;
    EXPECT_EQ(press.code, vmouse::kOwnFunctionCodes[button]);
  }
  EXPECT_EQ(state.committed.profiles[3], state.working.profiles[3]) << "each profile was committed";
  EXPECT_EQ(SlotFile(slot), MacroRecord{});

  const std::vector<std::string> progress = {
      "dispatch", "busy 1", "show", "progress 10", "progress 14", "progress 28", "progress 46",
      "progress 64", "progress 66", "progress 74", "progress 82", "progress 100", "progress 100",
      "dispatch", "wait 1", "busy 0", "progress 100", "wait 100", "hide"};
  EXPECT_EQ(host_.calls, progress);
}

TEST_F(SlotStoreTest, AStoredMacroIsPlayedAgainByItsButtons) {
  const int slot = 2;  // group 0, device index 11
  PlayFromButton(0, 4, slot);
  PlayFromButton(4, 0, slot);
  const MacroRecord record = test::KeyMacro(u"Combo", 5, 1);
  mouse_.ClearLog();

  EXPECT_TRUE(StoreSlot(session_, record, slot, false));

  EXPECT_TRUE(host_.calls.empty()) << "without progress the main window is not asked";
  EXPECT_EQ(SlotFile(slot), record);
  const vmouse::MouseState state = State();
  EXPECT_EQ(state.working.activeProfile, 0);
  const vmouse::SlotData& stored = state.working.profiles[0].slots[11];
  EXPECT_EQ(stored.bindingValue, 0xFF);
  EXPECT_EQ(stored.events.size(), 11u);
  for (const auto& [profile, button] : {std::pair{0, 4}, {4, 0}}) {
    const ButtonPress press = vmouse::PressButton(state.working.profiles[profile], button);
    EXPECT_EQ(press.kind, ButtonPress::Kind::Macro);
    EXPECT_EQ(press.events, stored.events);
    EXPECT_EQ(state.working.profiles[profile].slots[button].name[0], slot + 1) << "the macro number";
  }
  EXPECT_EQ(profiles_.profiles[4].buttons[0].FunctionCode(), 0x2103);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(SlotFilePath(0, 11, kMacroText) + u".tmp")));
}

TEST_F(SlotStoreTest, SlotsOutsideTheStoreDoNothing) {
  mouse_.ClearLog();
  for (const int slot : {-1, 55, 1000}) {
    EXPECT_FALSE(StoreSlot(session_, test::KeyMacro(u"X", 1), slot, true)) << slot;
  }
  EXPECT_TRUE(Requests().empty());
  EXPECT_TRUE(host_.calls.empty());
  EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::path(SlotFilePath(0, 0, kMacroText)).parent_path()));
}

TEST_F(SlotStoreTest, WithoutAMouseTheSlotFileIsStillWritten) {
  mouse_.Unplug();
  owner_.Pump();
  const MacroRecord record = test::KeyMacro(u"Offline", 2);
  EXPECT_TRUE(StoreSlot(session_, record, 54, false));
  EXPECT_EQ(SlotFile(54), record);
}

// A slot file that cannot be written (its folder gone) is reported at once, not tried
// again; the mouse still gets the macro.
TEST_F(SlotStoreTest, ASlotFileThatCannotBeWrittenIsReportedAndTheMouseStillServed) {
  const std::filesystem::path folder = std::filesystem::path(SlotFilePath(0, 0, kMacroText)).parent_path();
  std::filesystem::remove_all(folder);
  const MacroRecord record = test::KeyMacro(u"Nowhere", 3);
  const int slot = 12;  // group 1, device index 10

  EXPECT_FALSE(StoreSlot(session_, record, slot, false));

  EXPECT_EQ(State().working.profiles[1].slots[10].events.size(), 7u) << "three keys down and up and the end";
  EXPECT_FALSE(std::filesystem::exists(folder)) << "no file and no temporary copy anywhere";
}

// A mouse that stops answering mid-store is not waited for at every remaining command: the
// store ends after the driver has given up on it, with the slot file whole and the emptied
// slot's buttons given their defaults in the profiles.
TEST_F(SlotStoreTest, AMouseThatStopsAnsweringIsNotWaitedForAtEveryCommand) {
  const int slot = 23;
  PlayFromButton(3, 1, slot);
  PlayFromButton(0, 2, slot);
  for (const MacroRecord& record : {test::KeyMacro(u"Long", 30), MacroRecord{}}) {
    mouse_.SetFaults({.dropReplies = 1000});
    mouse_.ClearLog();
    EXPECT_TRUE(StoreSlot(session_, record, slot, false));
    EXPECT_EQ(Requests().size(), static_cast<std::size_t>(kUnansweredLimit)) << (record.name.empty() ? "emptied" : "stored");
    EXPECT_EQ(SlotFile(slot), record);
    mouse_.SetFaults({});
    std::uint8_t profile = 0;
    driver_.GetActiveProfile(profile);  // answered: the driver talks to the mouse again
  }
  EXPECT_EQ(profiles_.profiles[3].buttons[1].FunctionCode(), 0x2012);
  EXPECT_EQ(profiles_.profiles[0].buttons[2].FunctionCode(), 0x2013);
}

}  // namespace
}  // namespace vespera

// The transfers of whole profiles against the virtual mouse: what an apply writes, the
// greeting reads back; the progress the user sees; the factory reset; the revert; and a
// mouse pulled out in the middle of each.
#include "config_app/core/DeviceSync.h"
#include "settings/ProfileFiles.h"
#include "unit/MainWindowFixture.h"

#include <numeric>

namespace vespera::test {
namespace {

// Decimal text of n in UTF-16: 3 gives u"3". It numbers the names of profiles, macros and runs.
std::u16string Number(int n) { return Utf8ToUtf16(std::to_string(n)); }

// Builds profile p from the default so that profiles read back can be told apart by name, the
// fourth button's code, the selected stage, stage 1, report rate and debounce. For p = 2 that is
// "Race 3", code 0x2101 + 22 = 0x2117, stage 0, both stage 1 bytes 22, rate 3 and debounce 6.
ProfileRecord DistinctProfile(int p) {
  ProfileRecord record = DefaultProfile();
  record.name = u"Race " + Number(p + 1);
  record.buttons[3].SetFunctionCode(static_cast<std::uint16_t>(0x2101 + 11 * p));  // a slot of group p
  // The fifth button gets the same code in every profile, so among the buttons only the fourth
  // tells profiles apart.
  record.buttons[4].SetFunctionCode(0x2062);
  // Alternates 0 and 1, so a stage read into the wrong profile shows.
  record.selectedStage = static_cast<std::uint8_t>(p % 2);
  record.stages[1] = CpiStage{0, static_cast<std::uint8_t>(20 + p), static_cast<std::uint8_t>(20 + p)};
  record.base[BaseSettings::kReportRate] = static_cast<std::uint8_t>(1 + p);
  record.base[BaseSettings::kDebounce] = static_cast<std::uint8_t>(2 * p + 2);
  return record;
}

// What the greeting can read back of a record: the mouse keeps no link and only 16 name units.
void ExpectSameOnMouse(const ProfileRecord& read, const ProfileRecord& written, int p) {
  // Failures name the profile counted from 1, as the user counts them.
  SCOPED_TRACE("profile " + std::to_string(p + 1));
  // Whole names can compare equal because "Race N" is far shorter than the 16 units the mouse
  // keeps.
  EXPECT_EQ(read.name, written.name);
  // Every button of the record is checked, not only the two DistinctProfile changes, but only by
  // its function code.
  for (int b = 0; b < kButtonCount; ++b) {
    EXPECT_EQ(read.buttons[b].FunctionCode(), written.buttons[b].FunctionCode()) << "button " << b + 1;
  }
  EXPECT_EQ(read.selectedStage, written.selectedStage);
  EXPECT_EQ(read.stages, written.stages);
  EXPECT_EQ(read.base[BaseSettings::kReportRate], written.base[BaseSettings::kReportRate]);
  EXPECT_EQ(read.base[BaseSettings::kDebounce], written.base[BaseSettings::kDebounce]);
}

// Builds on the window fixture. Its helpers make the edited set, open the mouse without leftover
// calls and replug it.
class DeviceSyncTest : public MainWindowTest {
 protected:
  // The set the user made: distinct profiles, their macros in the slot files, profile 3 active.
  ProfileSet EditedSet() {
    // Starting from the core's current set keeps every field the loop does not overwrite.
    ProfileSet set = core_.Profiles();
    for (int p = 0; p < kProfileCount; ++p) {
      set.profiles[p] = DistinctProfile(p);
      // Each profile p also gets a macro saved under index 9, built from KeyMacro with 2 + p, so
      // its size differs per profile.
      SaveProfileMacro(KeyMacro(u"Macro " + Number(p), 2 + p), p, 9, kMacroText);
    }
    set.currentProfile = 3;
    return set;
  }
  // The driver open on the mouse, greeted, with a clean slate of calls.
  void OpenQuietly() {
    Arrive();
    // Dropping the greeting's calls lets each test see only what its own step shows.
    window_.calls.clear();
  }
  void Replug() {
    // Each change is delivered before the next, so the core sees the removal before the arrival
    // and greets again.
    mouse_.Unplug();
    DeliverDeviceMessages();
    mouse_.Plug();
    DeliverDeviceMessages();
  }
  // Inclusive at both ends. Range(10, 90, 8) gives 10, 18, ..., 90, eleven values, and Range(10,
  // 50, 8) gives six.
  static std::vector<int> Range(int first, int last, int step) {
    std::vector<int> values;
    for (int v = first; v <= last; v += step) values.push_back(v);
    return values;
  }
};

TEST_F(DeviceSyncTest, WhatAnApplyWritesTheGreetingReadsBack) {
  OpenQuietly();
  const ProfileSet edited = EditedSet();
  // The set is replaced in memory. ApplyProfiles(false) writes every profile, and true writes only
  // the active one.
  core_.Profiles() = edited;
  core_.ApplyProfiles(false);
  // After a successful apply the snapshot equals what was written.
  EXPECT_EQ(core_.Snapshot(), core_.Profiles());
  EXPECT_EQ(MouseState().working.activeProfile, 3);

  // With memory wiped to defaults, only the greeting's read-back can bring the edited values back.
  for (ProfileRecord& record : core_.Profiles().profiles) record = DefaultProfile();
  core_.Profiles().currentProfile = 0;
  window_.calls.clear();
  Replug();

  for (int p = 0; p < kProfileCount; ++p) ExpectSameOnMouse(core_.Profiles().profiles[p], edited.profiles[p], p);
  EXPECT_EQ(core_.ActiveProfile(), MouseState().working.activeProfile);
  EXPECT_EQ(core_.Snapshot(), core_.Profiles());
  EXPECT_TRUE(core_.Connected());
  EXPECT_FALSE(core_.Busy());
  // The loading window shows 10 twice, then rises in steps of 16 to 74, and ends at 100.
  EXPECT_EQ(window_.Values("loading "), (std::vector<int>{10, 10, 26, 42, 58, 74, 100}));
  // The file of profile 3's button 4 holds the macro read back from the mouse.
  MacroRecord macro;
  LoadProfileMacro(macro, 2, 3, kMacroText);
  // The expected count is that of KeyMacro with 4, the size EditedSet used for profile index 2.
  EXPECT_EQ(CountDeviceEvents(macro), CountDeviceEvents(KeyMacro(u"", 4)));
}

TEST_F(DeviceSyncTest, ApplyShowsItsProgressAndSavesTheFilesWithOrWithoutTheMouse) {
  // Progress without the mouse stops at 50 in both forms. Only the attached apply of all profiles
  // reaches 90 in steps of 8.
  const struct {
    const char* what;
    bool onlyActive;
    bool attached;
    std::vector<int> progress;
  } cases[] = {
      {"all five", false, true, Range(10, 90, 8)},
      {"the active one", true, true, {10, 50, 90}},
      {"all five, no mouse", false, false, Range(10, 50, 8)},
      {"the active one, no mouse", true, false, {10, 50}},
  };
  int run = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Cases run in order. The first opens the mouse if needed, the third unplugs it, and the
    // fourth finds it already closed.
    if (c.attached && !driver_.IsOpen()) OpenQuietly();
    if (!c.attached && driver_.IsOpen()) {
      mouse_.Unplug();
      DeliverDeviceMessages();
    }
    core_.Profiles() = EditedSet();
    // A fresh name per run ("Run 1", "Run 2", ...) proves that the file loaded below was saved by
    // this run and not an earlier one.
    core_.Profiles().profiles[3].name = u"Run " + Number(++run);
    window_.calls.clear();

    core_.ApplyProfiles(c.onlyActive);

    std::vector<int> expected = c.progress;
    // Every run ends at 100, with or without the mouse.
    expected.push_back(100);
    EXPECT_EQ(window_.Values("progress "), expected);
    EXPECT_EQ(window_.Shown().front(), "show progress");
    EXPECT_EQ(window_.Shown().back(), "hide progress");
    EXPECT_FALSE(core_.Busy());
    // The snapshot takes the active profile even when nothing reached the mouse.
    EXPECT_EQ(core_.Snapshot().profiles[3], core_.Profiles().profiles[3]);
    ProfileSet saved;
    LoadAllProfiles(saved);
    EXPECT_EQ(saved.profiles[3].name, core_.Profiles().profiles[3].name);
  }
}

TEST_F(DeviceSyncTest, ApplyingOneProfileLeavesTheOthersOnTheMouseAndInTheSnapshot) {
  OpenQuietly();
  // Captured before the apply so the other profiles can be compared, both on the mouse and in the
  // snapshot.
  const vmouse::MouseState before = MouseState();
  const ProfileSet snapshotBefore = core_.Snapshot();
  core_.Profiles() = EditedSet();
  // Only the active profile is written, index 3 as EditedSet sets it.
  core_.ApplyProfiles(true);
  const vmouse::MouseState after = MouseState();
  for (int p = 0; p < kProfileCount; ++p) {
    if (p == 3) continue;
    EXPECT_EQ(after.committed.profiles[p].name, before.committed.profiles[p].name) << p;
    EXPECT_EQ(core_.Snapshot().profiles[p], snapshotBefore.profiles[p]) << p;
  }
  // Profile index 3's committed name changed, to "Race 4".
  EXPECT_NE(after.committed.profiles[3].name, before.committed.profiles[3].name);
  EXPECT_EQ(core_.Snapshot().profiles[3], core_.Profiles().profiles[3]);
}

TEST_F(DeviceSyncTest, FactoryResetEmptiesEverySlotAndReadsEverythingBack) {
  OpenQuietly();
  core_.Profiles() = EditedSet();
  core_.ApplyProfiles(false);
  window_.calls.clear();
  // Cleared so the checks below see only the reset's calls and commands.
  mouse_.ClearLog();

  core_.FactoryReset();

  const vmouse::MouseState state = MouseState();
  EXPECT_EQ(state.resetCount, 1);
  // After the reset the first user block holds sixty zeros.
  EXPECT_EQ(state.working.userBlock0, (std::array<std::uint8_t, 60>{}));
  for (int p = 0; p < kProfileCount; ++p) {
    for (int index = 0; index < vmouse::kDeviceIndexCount; ++index) {
      const vmouse::SlotData& slot = state.committed.profiles[p].slots[index];
      // Every committed slot of every profile holds binding 255 after the reset.
      EXPECT_EQ(slot.bindingValue, 255) << p << "/" << index;
      EXPECT_EQ(slot.events.size(), 1u) << "only the end event, " << p << "/" << index;
    }
    // Names come back empty and button 4 no longer holds DistinctProfile's code, so the core read
    // them from the mouse rather than keeping its own.
    EXPECT_EQ(core_.Profiles().profiles[p].name, u"") << p;
    EXPECT_NE(core_.Profiles().profiles[p].buttons[3].FunctionCode(), 0x2101 + 11 * p) << p;
  }
  EXPECT_EQ(core_.Snapshot(), core_.Profiles());
  const std::vector<int> progress = window_.Values("progress ");
  // Progress may repeat a value but never goes back.
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_EQ(progress.back(), 100);
  EXPECT_EQ(window_.Values("loading ").back(), 100) << "the loading window read everything back";
  EXPECT_NE(std::find(window_.calls.begin(), window_.calls.end(), "post 2926 0 0"), window_.calls.end());
  EXPECT_FALSE(core_.Busy());
  ProfileSet saved;
  LoadAllProfiles(saved);
  // The saved files follow the reset as well.
  for (int p = 0; p < kProfileCount; ++p) EXPECT_EQ(saved.profiles[p].buttons, core_.Profiles().profiles[p].buttons);
}

TEST_F(DeviceSyncTest, RevertWithProfileOneActiveRewritesAllFive) {
  OpenQuietly();
  ProfileSet edited = EditedSet();
  // Index 0 is active, so the revert below restores that profile and shows it.
  edited.currentProfile = 0;
  core_.Profiles() = edited;
  core_.ApplyProfiles(false);
  // Both names are edited after the apply, so both now differ from the snapshot.
  core_.Profiles().profiles[0].name = u"Changed";
  core_.Profiles().profiles[2].name = u"Also changed";
  window_.calls.clear();

  core_.RevertProfile();

  // The active profile, index 0, comes back from the snapshot.
  EXPECT_EQ(core_.Profiles().profiles[0], core_.Snapshot().profiles[0]);
  EXPECT_EQ(window_.Shown(), (std::vector<std::string>{"stop page timers", "show profile 0", "post 1274 0 0"}));
  core_.ApplyProfiles(false);  // the posted message: lParam 0 means all five
  EXPECT_EQ(core_.Snapshot(), core_.Profiles());
  // Index 2 keeps its edit through the revert. The apply therefore writes "Also changed", whose
  // first byte is 'A', where DistinctProfile had written "Race 3".
  const vmouse::NameBytes name = MouseState().committed.profiles[2].name;
  EXPECT_EQ(name[0], 'A');
}

// The greeting reads an erased timing block as "no ORBIT_FOCUS button": the left button
// keeps its click, and the next apply leaves it on the mouse.
TEST_F(DeviceSyncTest, AnErasedTimingBlockGivesNoButtonOrbitFocus) {
  // Read from the mouse's committed state before anything is erased.
  const std::uint16_t leftClickOnMouse = MouseState().committed.profiles[0].keyFunctions[0];
  mouse_.ChangeState([](vmouse::MouseState& state) {
    // Filling with 0xFF erases the extra settings of every working profile.
    for (vmouse::ProfileData& profile : state.working.profiles) profile.extraSettings.fill(0xFF);
  });
  Arrive();
  for (int p = 0; p < kProfileCount; ++p) {
    for (int b = 0; b < kButtonCount; ++b) {
      // No button of any profile comes back with code 0x2080.
      EXPECT_NE(core_.Profiles().profiles[p].buttons[b].FunctionCode(), 0x2080) << p << "/" << b;
    }
    EXPECT_EQ(core_.Profiles().profiles[p].buttons[0].FunctionCode(), 0x2011) << p;
  }
  core_.ApplyProfiles(false);
  for (int p = 0; p < kProfileCount; ++p) {
    // The apply leaves the left button's key function on the mouse as it was.
    EXPECT_EQ(MouseState().committed.profiles[p].keyFunctions[0], leftClickOnMouse) << p;
  }
}

// Pulled out in the middle: the transfer ends, nothing is left busy or half saved, and the
// next arrival greets again.
TEST_F(DeviceSyncTest, AMousePulledOutMidwayEndsTheTransferAndIsGreetedAgain) {
  // Each case runs one transfer with the fault armed. Replug stands for the greeting.
  const struct {
    const char* what;
    std::function<void()> run;
  } cases[] = {
      {"greeting", [this] { Replug(); }},
      {"apply", [this] { core_.ApplyProfiles(false); }},
      {"factory reset", [this] { core_.FactoryReset(); }},
  };
  // Greeted once here. Each case ends with a fresh arrival for the next one.
  Arrive();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    core_.Profiles() = EditedSet();
    // The files are saved first so they equal memory, and any half-written file after the pull
    // shows.
    SaveAllProfiles(core_.Profiles());
    vmouse::Faults faults;
    // The mouse drops off after its 60th command, partway through each transfer.
    faults.unplugAfterCommands = 60;
    mouse_.SetFaults(faults);
    window_.calls.clear();

    c.run();
    // Delivers the device messages queued during the run, the removal among them.
    DeliverDeviceMessages();

    EXPECT_FALSE(core_.Busy());
    EXPECT_FALSE(core_.Connected());
    EXPECT_FALSE(driver_.IsOpen());
    // Searches only the last two calls, which must not include "auto-switch on". This needs at
    // least two calls in the list.
    EXPECT_EQ(window_.calls.end(), std::find(window_.calls.end() - 2, window_.calls.end(), "auto-switch on"));
    ProfileSet saved;
    LoadAllProfiles(saved);
    // Profile index 4's buttons on disk still match memory.
    EXPECT_EQ(saved.profiles[4].buttons, core_.Profiles().profiles[4].buttons) << "files whole and current";

    // Faults are cleared before plugging back, so the new greeting runs whole.
    mouse_.SetFaults(vmouse::Faults{});
    window_.calls.clear();
    mouse_.Plug();
    DeliverDeviceMessages();
    EXPECT_TRUE(core_.Connected());
    EXPECT_EQ(window_.Values("loading ").back(), 100);
  }
}

// A mouse that takes commands but answers none (a hung firmware): each command waits out
// its time-out, so the transfers give up after a few instead of hundreds, and what was
// not read leaves the kept files alone.
TEST_F(DeviceSyncTest, AMouseThatStopsAnsweringIsLeftSoonAndKeepsTheFiles) {
  OpenQuietly();
  const MacroRecord kept = KeyMacro(u"Kept", 3);
  SaveProfileMacro(kept, 2, 4, kMacroText);
  // Counts the reports the mouse received, that is, the commands the driver sent.
  const auto requests = [this] {
    const auto log = mouse_.Log();
    return std::count_if(log.begin(), log.end(), [](const vmouse::LoggedReport& r) {
      return r.direction == vmouse::LoggedReport::Direction::Received;
    });
  };
  // Every reply is dropped, so each command waits out its time-out.
  mouse_.SetFaults({.dropReplies = 1000000});
  // The same greeting and apply as in the pull-out test, now against a silent mouse.
  const struct {
    const char* what;
    std::function<void()> run;
  } cases[] = {
      {"greeting", [this] { Replug(); }},
      {"apply", [this] { core_.ApplyProfiles(false); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mouse_.ClearLog();
    window_.calls.clear();
    c.run();
    DeliverDeviceMessages();
    // Each transfer gives up after fewer than 16 commands.
    EXPECT_LT(requests(), 16);
    EXPECT_FALSE(core_.Busy());
    MacroRecord macro;
    LoadProfileMacro(macro, 2, 4, kMacroText);
    // The macro file at profile index 2, index 4 still holds the one saved above.
    EXPECT_EQ(CountDeviceEvents(macro), CountDeviceEvents(kept));
  }

  mouse_.SetFaults(vmouse::Faults{});
  window_.calls.clear();
  Replug();
  EXPECT_TRUE(core_.Connected());
  // With faults cleared, the greeting shows the same loading values as a normal arrival.
  EXPECT_EQ(window_.Values("loading "), (std::vector<int>{10, 10, 26, 42, 58, 74, 100}));
}

TEST(NameFromMouse, SixteenUnitsReplaceTheStartOfTheName) {
  // Packs each UTF-16 unit little-endian, two bytes per unit, and leaves the rest zero.
  const auto bytes = [](std::u16string_view units) {
    ProfileNameBytes name{};
    for (std::size_t i = 0; i < units.size(); ++i) {
      name[2 * i] = static_cast<std::uint8_t>(units[i]);
      name[2 * i + 1] = static_cast<std::uint8_t>(units[i] >> 8);
    }
    return name;
  };
  // A mouse name shorter than 16 units replaces the old name entirely. Exactly 16 units keep the
  // old name's tail, so 16 capitals over 20 small letters keep "qrst". An empty mouse name gives
  // an empty name, and é (0xE9) survives as one unit.
  const struct {
    std::u16string_view fromMouse;
    std::u16string_view old;
    std::u16string_view expected;
  } cases[] = {
      {u"Race", u"Something longer than sixteen", u"Race"},
      {u"", u"Old", u""},
      {u"ABCDEFGHIJKLMNOP", u"abcdefghijklmnopqrst", u"ABCDEFGHIJKLMNOPqrst"},
      {u"ABCDEFGHIJKLMNOP", u"short", u"ABCDEFGHIJKLMNOP"},
      {u"\u00e9t\u00e9", u"", u"\u00e9t\u00e9"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NameFromMouse(bytes(c.fromMouse), c.old), c.expected) << Utf16ToUtf8(std::u16string(c.fromMouse));
  }
}

}  // namespace
}  // namespace vespera::test

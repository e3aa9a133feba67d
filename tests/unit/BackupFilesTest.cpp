// Backup files: all profiles and all macro slots saved into one file and restored from it,
// against the virtual mouse; files that are partial, damaged or odd.
#include "settings/BackupFiles.h"
#include "common/IniFile.h"
#include "settings/ProfileFiles.h"
#include "unit/SettingsSessionFixture.h"

#include <filesystem>

namespace vespera {
namespace {

using test::kMacroText;

// Converts through UTF-8.
std::u16string Number(int n) { return Utf8ToUtf16(std::to_string(n)); }

// Every profile differs in its name, link, three buttons, first stage and two base settings, so a
// restore that mixes up profiles fails; for example, p = 2 gives "Profile 3", game2.exe, report
// rate 3, debounce 4 and stage 0.
ProfileRecord DistinctProfile(int p) {
  ProfileRecord record = DefaultProfile();
  record.name = u"Profile " + Number(p + 1);
  record.linkName = u"C:\\Games\\game" + Number(p) + u".exe";
  record.buttons[2].SetFunctionCode(static_cast<std::uint16_t>(0x2101 + 11 * p));  // a slot of group p
  record.buttons[3].SetFunctionCode(0x2062);
  record.buttons[4].SetFunctionCode(static_cast<std::uint16_t>(0x2051 + p));
  record.selectedStage = static_cast<std::uint8_t>(p % 2);
  record.stages[0] = CpiStage{1, static_cast<std::uint8_t>(10 + p), static_cast<std::uint8_t>(30 + p)};
  record.base[BaseSettings::kReportRate] = static_cast<std::uint8_t>(1 + p);
  record.base[BaseSettings::kDebounce] = static_cast<std::uint8_t>(2 * p);
  return record;
}

// The second argument runs from 1 to 6; the mouse then holds 2 × that + 1 events, for example 13
// for slot 5 and 3 for slot 6.
MacroRecord DistinctMacro(int slot) {
  return test::KeyMacro(u"Macro " + Number(slot + 1), 1 + slot % 6, static_cast<std::uint8_t>(slot % 3));
}

class BackupFilesTest : public test::SettingsSessionTest {
 protected:
  // Greets the mouse first, then sets distinct profiles with current profile 2 and fills every
  // slot file.
  BackupFilesTest() {
    OpenAndGreet();
    for (int p = 0; p < kProfileCount; ++p) profiles_.profiles[p] = DistinctProfile(p);
    profiles_.currentProfile = 2;
    for (int slot = 0; slot < kSlotCount; ++slot) StoreSlotFile(slot, DistinctMacro(slot));
  }

  // A file that holds exactly these lines, UTF-16LE as the profile functions keep it.
  std::u16string BackupWith(std::u16string_view text) const {
    // The same file name is used each time, so each call replaces the previous file.
    const std::u16string path = temp_.File(u"partial.mbf");
    test::WriteBytes(std::filesystem::path(path), test::Utf16LeBytes(text));
    return path;
  }
  static std::u16string FileText(const std::u16string& path) {
    return test::Utf16LeText(test::ReadBytes(std::filesystem::path(path)));
  }
  static void Replace(std::u16string& text, std::u16string_view from, std::u16string_view to) {
    const std::size_t at = text.find(from);
    // A failed ASSERT returns only from this helper; the calling test goes on.
    ASSERT_NE(at, std::u16string::npos);
    text.replace(at, from.size(), to);
  }
  void EmptyEverySlotFile() {
    for (int slot = 0; slot < kSlotCount; ++slot) StoreSlotFile(slot, MacroRecord{});
  }
  // No slot file is left half written: nothing but whole slot files in the folder.
  void ExpectOnlyWholeSlotFiles() {
    // The slot folder is taken from the parent of one slot file's path.
    const auto folder = std::filesystem::path(SlotFilePath(0, 9, kMacroText)).parent_path();
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      EXPECT_EQ(entry.path().extension(), ".mcm") << entry.path();
  }
  const vmouse::SlotData& MouseSlot(const vmouse::MouseState& state, int slot) const {
    // Slot n lives in profile n / kSlotsPerGroup, at position n % kSlotsPerGroup shifted by
    // kFirstSlotDeviceIndex.
    return state.working.profiles[slot / kSlotsPerGroup].slots[slot % kSlotsPerGroup + kFirstSlotDeviceIndex];
  }
};

TEST_F(BackupFilesTest, SaveAndRestoreLeaveProfilesAndSlotsAsTheyWere) {
  const ProfileSet saved = profiles_;
  ASSERT_TRUE(SaveAllToFile(session_, AllSettingsFilePath()));
  // Profiles and slot files are wiped so that everything checked afterwards must come from the
  // file.
  for (ProfileRecord& record : profiles_.profiles) record = DefaultProfile();
  EmptyEverySlotFile();
  mouse_.ClearLog();

  // The last argument comes back in the final posted message as 4660, which is 0x1234 in decimal.
  ASSERT_TRUE(LoadAllFromFile(session_, AllSettingsFilePath(), 0x1234));

  EXPECT_EQ(profiles_, saved) << "the current profile is not in the file either";
  const vmouse::MouseState state = mouse_.State();
  for (int slot = 0; slot < kSlotCount; ++slot) {
    EXPECT_EQ(SlotFile(slot), DistinctMacro(slot)) << slot;
    EXPECT_EQ(MouseSlot(state, slot).events.size(), 2u * (1 + slot % 6) + 1) << slot;
  }
  for (int p = 0; p < kProfileCount; ++p) {
    EXPECT_EQ(state.working.profiles[p].slots[2].name[0], 1 + 11 * p) << "button 3 plays its macro again";
    EXPECT_EQ(state.committed.profiles[p], state.working.profiles[p]);
  }
  EXPECT_EQ(state.working.activeProfile, 2);
  std::vector<std::string> calls = {"dispatch", "wait 1", "show"};
  // Progress is 100 × slot / 55 in integer arithmetic, for example 0 for slot 0 and 20 for slot
  // 11.
  for (int slot = 0; slot < kSlotCount; ++slot) calls.push_back("progress " + std::to_string(100 * slot / 55));
  calls.push_back("post 2926 -1 0");
  calls.push_back("post 1274 4660 0");
  EXPECT_EQ(host_.calls, calls);
  ExpectOnlyWholeSlotFiles();
}

TEST_F(BackupFilesTest, SavingOverAnOlderFileKeepsItsOtherSections) {
  const std::u16string path = temp_.File(u"old.mbf");
  // OTHER is a section that saving does not write itself; the other two sections are overwritten
  // with current values.
  IniFile(path).WriteString(u"OTHER", u"KEEP", u"1");
  IniFile(path).WriteString(u"P1_NAME", u"PROFILE_NAME", u"Old name");
  IniFile(path).WriteString(u"9_MACRO", u"NAME", u"Old macro");
  ASSERT_TRUE(SaveAllToFile(session_, path));
  EXPECT_EQ(IniFile(path).ReadString(u"OTHER", u"KEEP", u""), u"1");
  EXPECT_EQ(IniFile(path).ReadString(u"P1_NAME", u"PROFILE_NAME", u""), u"Profile 1");
  EXPECT_EQ(IniFile(path).ReadString(u"9_MACRO", u"NAME", u""), u"Macro 9");
  const std::u16string text = FileText(path);
  EXPECT_LT(text.find(u"[OTHER]"), text.find(u"[P2_NAME]")) << "sections keep the order of their first write";
  // No temporary file is left next to the backup.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(path + u".tmp")));
}

TEST_F(BackupFilesTest, AFileWithOnlyOneNameRenamesOneProfileAndEmptiesEverySlot) {
  // Only profile 3 (index 2) is renamed. Because every slot is emptied, buttons with codes above
  // 0x2100, which include the slot codes DistinctProfile assigns, return to their defaults.
  ProfileSet expected = profiles_;
  expected.profiles[2].name = u"Race";
  ASSERT_TRUE(LoadAllFromFile(session_, BackupWith(u"[P3_NAME]\r\nPROFILE_NAME=Race\r\n"), 0));
  for (int p = 0; p < kProfileCount; ++p) {
    for (int b = 0; b < kButtonCount; ++b) {
      const std::uint16_t code = expected.profiles[p].buttons[b].FunctionCode();
      if (code > 0x2100) expected.profiles[p].buttons[b].SetFunctionCode(kDefaultButtonCodes[b]);
    }
  }
  for (int p = 0; p < kProfileCount; ++p) {
    EXPECT_EQ(profiles_.profiles[p].name, expected.profiles[p].name) << p;
    EXPECT_EQ(profiles_.profiles[p].buttons, expected.profiles[p].buttons) << "emptied slots give the buttons of profile "
                                                                         << p + 1 << " back their defaults";
    EXPECT_EQ(profiles_.profiles[p].base, expected.profiles[p].base) << p;
    EXPECT_EQ(profiles_.profiles[p].stages, expected.profiles[p].stages) << p;
  }
  const vmouse::MouseState state = mouse_.State();
  for (int slot = 0; slot < kSlotCount; ++slot) {
    EXPECT_EQ(SlotFile(slot), MacroRecord{}) << slot;
    // An emptied slot still leaves one event on the mouse.
    EXPECT_EQ(MouseSlot(state, slot).events.size(), 1u) << slot;
  }
}

TEST_F(BackupFilesTest, LoadedValuesOutOfRangeBecomeDefaults) {
  // Saved under prefix P2_, so these values load into profile index 1.
  ProfileRecord wild = profiles_.profiles[1];
  wild.base[BaseSettings::kReportRate] = 9;
  wild.buttons[0].SetFunctionCode(0x2139);
  const std::u16string path = temp_.File(u"wild.mbf");
  SaveProfile(path, wild, u"P2_");
  ASSERT_TRUE(LoadAllFromFile(session_, path, 0));
  // The out-of-range report rate 9 becomes 8, and the button code becomes 0x2011.
  EXPECT_EQ(profiles_.profiles[1].base[BaseSettings::kReportRate], 8);
  EXPECT_EQ(profiles_.profiles[1].buttons[0].FunctionCode(), 0x2011);
}

TEST_F(BackupFilesTest, AMissingFileChangesNothing) {
  const ProfileSet before = profiles_;
  mouse_.ClearLog();
  // A missing file returns false; no request reaches the mouse and no host call is made.
  EXPECT_FALSE(LoadAllFromFile(session_, temp_.File(u"none.mbf"), 0));
  EXPECT_EQ(profiles_, before);
  EXPECT_EQ(SlotFile(7), DistinctMacro(7));
  EXPECT_TRUE(Requests().empty());
  EXPECT_TRUE(host_.calls.empty());
}

// Damaged files restore what can be read; every slot ends as it was saved or empty.
TEST_F(BackupFilesTest, DamagedFilesRestoreWhatCanBeRead) {
  const std::u16string full = temp_.File(u"full.mbf");
  ASSERT_TRUE(SaveAllToFile(session_, full));
  const std::u16string text = FileText(full);

  std::u16string badChecksum = text;
  // Flips the first digit after KEY_INFO= in section [7_MACRO], which is slot index 6 in the cases
  // below; any digit other than '0' becomes '0'.
  const std::size_t keyInfo = badChecksum.find(u"KEY_INFO=", badChecksum.find(u"[7_MACRO]"));
  badChecksum[keyInfo + 9] = badChecksum[keyInfo + 9] == u'0' ? u'1' : u'0';
  std::u16string wrongPrefixes = text;
  // Each changed prefix is one the load is expected not to accept, which leaves slots 0, 1 and 2
  // empty.
  for (const auto& [from, to] : {std::pair<std::u16string_view, std::u16string_view>{u"[P1_NAME]", u"[P6_NAME]"},
                                 {u"[P2_BUTTON]", u"[P0_BUTTON]"}, {u"[1_MACRO]", u"[56_MACRO]"},
                                 {u"[2_MACRO]", u"[0_MACRO]"}, {u"[3_MACRO]", u"[X3_MACRO]"}})
    Replace(wrongPrefixes, from, to);
  std::u16string huge = text;
  // Inserts a 1 MiB value in front of profile 3's section.
  huge.insert(huge.find(u"[P3_NAME]"), u"[JUNK]\r\nVALUE=" + std::u16string(1 << 20, u'x') + u"\r\n");

  const struct {
    const char* what;
    std::u16string text;
    std::vector<int> emptySlots;
    int slotWithoutEvents;
  } cases[] = {
      {"bad checksum of slot 7", badChecksum, {}, 6},
      {"wrong prefixes", wrongPrefixes, {0, 1, 2}, -1},
      {"huge", huge, {}, -1},
      {"cut in the middle", text.substr(0, text.size() / 2), {}, -1},
      {"cut after the first profile", text.substr(0, text.find(u"[P2_NAME]")), {}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Profiles are reset for each case, so every value checked comes from that case's file.
    for (ProfileRecord& record : profiles_.profiles) record = DefaultProfile();
    const std::u16string path = temp_.File(u"damaged.mbf");
    test::WriteBytes(std::filesystem::path(path), test::Utf16LeBytes(c.text, false));
    ASSERT_TRUE(LoadAllFromFile(session_, path, 0));
    for (int slot = 0; slot < kSlotCount; ++slot) {
      const MacroRecord restored = SlotFile(slot);
      const bool listedEmpty = std::find(c.emptySlots.begin(), c.emptySlots.end(), slot) != c.emptySlots.end();
      if (listedEmpty) {
        EXPECT_EQ(restored, MacroRecord{}) << slot;
      } else if (slot == c.slotWithoutEvents || CountDeviceEvents(restored) == 0) {
        EXPECT_EQ(CountDeviceEvents(restored), 0) << slot;
        EXPECT_TRUE(restored.name.empty() || restored.name == DistinctMacro(slot).name) << slot;
      } else {
        EXPECT_EQ(restored, DistinctMacro(slot)) << slot;
      }
    }
    if (c.slotWithoutEvents >= 0) {
      EXPECT_EQ(SlotFile(c.slotWithoutEvents).name, DistinctMacro(c.slotWithoutEvents).name)
          << "what could be read is kept";
    }
    for (int p = 0; p < kProfileCount; ++p) {
      ProfileRecord clamped = profiles_.profiles[p];
      // ResetProfile(…, false) must leave the loaded profile unchanged, which is how the test
      // checks that it is in range.
      ResetProfile(clamped, false);
      EXPECT_EQ(clamped, profiles_.profiles[p]) << "profile " << p + 1 << " in range";
    }
    ExpectOnlyWholeSlotFiles();
  }
}

}  // namespace
}  // namespace vespera

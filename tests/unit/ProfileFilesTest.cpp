// The profile model, its defaults and range rules, and the profile files.
#include "settings/ProfileFiles.h"

#include "common/IniFile.h"
#include "platform/FileReplace.h"
#include "unit/SettingsTestSupport.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <thread>

namespace vespera {
namespace {

using test::Utf16LeBytes;

// Adds nothing of its own: the TEST_F cases below rely on the base fixture, whose temp_ member
// they use for extra file names.
class ProfileFilesTest : public test::SettingsFolderTest {};

// A record with every field away from its default.
ProfileRecord SampleRecord(int seed) {
  // Starting from the defaults keeps every field this function leaves alone valid. The seed
  // changes the name, the link, the function codes and the angle, so records built from different
  // seeds compare unequal.
  ProfileRecord record = DefaultProfile();
  // The é and the CJK character make every round trip carry non-ASCII UTF-16 text. u'0' + seed is
  // a digit character only for seeds 0 to 9.
  record.name = u"Work \u00E9\u4E2D " + std::u16string(1, static_cast<char16_t>(u'0' + seed));
  record.linkName = u"C:\\Games\\game" + std::u16string(1, static_cast<char16_t>(u'0' + seed)) + u".exe";
  for (int n = 0; n < kButtonCount; ++n) {
    // Seed 3 gives button 1 the code 0x2033. All of these codes stay below 0x2139, a code that
    // ButtonCodesAboveTheLastMacroBecomeTheDefault shows the reset replaces.
    record.buttons[n].SetFunctionCode(static_cast<std::uint16_t>(0x2030 + n + seed));
    record.buttons[n].bytes[ButtonAssignment::kCtrl] = 1;
    record.buttons[n].bytes[ButtonAssignment::kVirtualKey] = static_cast<std::uint8_t>(0x41 + n);
  }
  record.selectedStage = 1;
  // These stages and base values must come through validation unchanged, because
  // AllProfilesRoundTrip compares a validated load against these records.
  record.stages = {CpiStage{1, 11, 23}, CpiStage{0, 119, 119}};
  record.base[BaseSettings::kReportRate] = 5;
  // seed % 13 keeps the angle value between 0 and 12.
  record.base[BaseSettings::kAngle] = static_cast<std::uint8_t>(seed % 13);
  record.base[BaseSettings::kDebounce] = 22;
  record.base[BaseSettings::kLiftDistance] = 37;
  record.base[BaseSettings::kCalibrationMarker] = 255;
  return record;
}

TEST(ProfileModelTest, DefaultsOfANewRecord) {
  const ProfileRecord record = DefaultProfile();
  EXPECT_EQ(record.name, u"");
  EXPECT_EQ(record.linkName, u"");
  EXPECT_EQ(record.selectedStage, 0);
  EXPECT_EQ(record.stages[0], (CpiStage{0, 7, 7}));
  EXPECT_EQ(record.stages[1], (CpiStage{0, 15, 15}));
  // Pairs of base offset and default byte. Offsets not listed are not checked here.
  const struct { std::size_t offset; std::uint8_t value; } base[] = {
      {0, 8}, {1, 1}, {2, 6}, {3, 2}, {4, 0}, {526, 10}, {527, 0}, {528, 1}, {529, 0}, {530, 1},
      {531, 7}, {532, 6}, {533, 16}};
  for (const auto& b : base) EXPECT_EQ(record.base[b.offset], b.value) << "offset " << b.offset;
  for (int n = 0; n < kButtonCount; ++n) {
    EXPECT_EQ(record.buttons[n].FunctionCode(), kDefaultButtonCodes[n]);
    // Byte 535 of every default button is 1. The reset sets it back to 1 when it puts a default
    // code in place.
    EXPECT_EQ(record.buttons[n].bytes[535], 1) << "default marker";
  }
  // Index 2 is the third button, because the array is zero-based.
  EXPECT_EQ(kDefaultButtonCodes[2], 0x2013) << "button 3 is MOUSE_WHEEL";
}

TEST(ProfileModelTest, ResetToDefaultsKeepsTheSelectedStage) {
  ProfileRecord record = SampleRecord(1);
  record.selectedStage = 1;
  // Passing true restores every default but keeps selectedStage. The next lines clear
  // selectedStage so the whole record can be compared with DefaultProfile().
  ResetProfile(record, true);
  EXPECT_EQ(record.selectedStage, 1);
  record.selectedStage = 0;
  EXPECT_EQ(record, DefaultProfile());
}

TEST(ProfileModelTest, ClampingRulesAsATable) {
  const struct {
    std::size_t offset;
    std::uint8_t stored;
    std::uint8_t loaded;
  } cases[] = {
      {0, 0, 8},    {0, 1, 1},    {0, 8, 8},    {0, 9, 8},     {0, 255, 8},  {1, 0, 0},
      {1, 1, 1},    {1, 2, 1},    {2, 12, 12},  {2, 13, 6},    {2, 0, 0},    {3, 0, 2},
      {3, 3, 3},    {3, 4, 2},    {528, 2, 1},  {528, 0, 0},   {531, 0, 7},  {531, 11, 11},
      {531, 12, 7}, {532, 0, 6},  {532, 1, 1},  {532, 12, 6},  {533, 30, 30}, {533, 31, 16},
      {533, 0, 0},  {526, 9, 10}, {526, 51, 10}, {526, 50, 50}, {530, 2, 1},  {530, 0, 0},
      {4, 255, 255}, {527, 200, 200},
  };
  // Each case starts from defaults and changes one byte, so only that offset's rule decides the
  // result. For example, offset 0 keeps 1 to 8 and maps 0, 9 and 255 to 8. Offset 526 keeps 10 to
  // 50 and maps 9 and 51 to 10. Offsets 4 and 527 keep even 255 and 200.
  for (const auto& c : cases) {
    ProfileRecord record = DefaultProfile();
    record.base[c.offset] = c.stored;
    // Passing false clamps out-of-range values instead of restoring all defaults.
    ResetProfile(record, false);
    EXPECT_EQ(record.base[c.offset], c.loaded) << "offset " << c.offset << " stored " << int(c.stored);
  }
}

TEST(ProfileModelTest, ButtonCodesAboveTheLastMacroBecomeTheDefault) {
  ProfileRecord record = DefaultProfile();
  // Clearing the marker first shows which buttons the reset touched: it sets the marker back to 1
  // only where it replaced a code.
  for (auto& button : record.buttons) button.bytes[535] = 0;
  record.buttons[0].SetFunctionCode(0x2139);
  record.buttons[1].SetFunctionCode(0x2137);
  record.buttons[2].SetFunctionCode(0x2138);
  record.buttons[3].SetFunctionCode(0xFFFF);
  // 0x2139 and 0xFFFF fall back to each button's default code (0x2011 for button 1, 0x2015 for
  // button 4). 0x2137 and 0x2138 are kept, and so is the cleared marker.
  ResetProfile(record, false);
  EXPECT_EQ(record.buttons[0].FunctionCode(), 0x2011);
  EXPECT_EQ(record.buttons[0].bytes[535], 1);
  EXPECT_EQ(record.buttons[1].FunctionCode(), 0x2137) << "macro 55 stays";
  EXPECT_EQ(record.buttons[1].bytes[535], 0);
  EXPECT_EQ(record.buttons[2].FunctionCode(), 0x2138);
  EXPECT_EQ(record.buttons[3].FunctionCode(), 0x2015);
}

TEST(ProfileModelTest, StagesAndSelectedStageComeBackIntoRange) {
  ProfileRecord record = DefaultProfile();
  record.selectedStage = 2;
  record.stages = {CpiStage{0, 120, 120}, CpiStage{0, 30, 40}};
  // Selected stage 2 is out of range and falls to 0. Stage {0,120,120} returns to its default. In
  // {0,30,40} the first resolution is used for both axes.
  ResetProfile(record, false);
  EXPECT_EQ(record.selectedStage, 0);
  EXPECT_EQ(record.stages[0], (CpiStage{0, 7, 7}));
  EXPECT_EQ(record.stages[1], (CpiStage{0, 30, 30})) << "one resolution for both axes";
  // A first field of 2 also sends the stage back to its default.
  record.stages[0] = CpiStage{2, 1, 1};
  ResetProfile(record, false);
  EXPECT_EQ(record.stages[0], (CpiStage{0, 7, 7}));
}

TEST(ProfileModelTest, NamesAreCutTo259Units) {
  EXPECT_EQ(FitNameField(std::u16string(300, u'x')), std::u16string(259, u'x'));
  EXPECT_EQ(FitNameField(std::u16string(259, u'x')), std::u16string(259, u'x'));
  // The name is cut at the first NUL as well as at 259 units.
  EXPECT_EQ(FitNameField(std::u16string(u"ab\0cd", 5)), u"ab");
  std::u16string pair = std::u16string(258, u'x') + u"\U0001F600";  // 260 units
  // Keeping 259 of these 260 units would keep a lone high surrogate, so the whole pair is dropped
  // and 258 units remain.
  EXPECT_EQ(FitNameField(pair), std::u16string(258, u'x')) << "no half surrogate pair";
}

TEST_F(ProfileFilesTest, SaveWritesTheKeysInOrderByteForByte) {
  ProfileRecord record = DefaultProfile();
  record.name = u"Work";
  record.linkName = u"C:\\a.exe";
  const std::u16string path = ProfileFilePath(0);
  SaveProfile(path, record, u"");
  // The sections come in the order NAME, BUTTON, DPI_SETTING, SETTING, each line ends in CRLF, and
  // every struct is written as upper-case hexadecimal.
  std::string expected = "[NAME]\r\nPROFILE_NAME=Work\r\nLINK_NAME=C:\\a.exe\r\n[BUTTON]\r\n";
  for (int n = 0; n < kButtonCount; ++n) {
    expected += "BTN_" + std::to_string(n + 1) + "=" + Hex(record.buttons[n].bytes) + "\r\n";
  }
  expected += "[DPI_SETTING]\r\nSELECT_STAGE=0\r\n";
  expected += "DPI_1=" + Hex(record.stages[0].ToBytes()) + "\r\n";
  expected += "DPI_2=" + Hex(record.stages[1].ToBytes()) + "\r\n";
  expected += "[SETTING]\r\nBASE=" + Hex(record.base.bytes) + "\r\n";
  EXPECT_EQ(StoredText(path), expected);
  // The last byte 0E equals the sum of the three before it, 0 + 7 + 7.
  EXPECT_EQ(Hex(record.stages[0].ToBytes()), "0007070E");
  // 1074 hexadecimal digits are 537 bytes, so a button's bytes run from 0 to 536, with the marker
  // at 535.
  EXPECT_EQ(Hex(record.buttons[0].bytes).size(), 1074u);
}

TEST_F(ProfileFilesTest, RoundTripKeepsEveryByte) {
  // The same record is checked once without a section prefix and once with "P2_".
  for (const std::u16string prefix : {u"", u"P2_"}) {
    const ProfileRecord record = SampleRecord(3);
    const std::u16string path = temp_.File(u"round" + prefix + u".Prf");
    SaveProfile(path, record, prefix);
    ProfileRecord loaded = DefaultProfile();
    LoadProfile(path, loaded, prefix);
    EXPECT_EQ(loaded, record);
    const std::string first = test::ReadBytes(std::filesystem::path(path));
    // Saving the loaded record again must give the same bytes. This shows the load lost nothing
    // and the writer always produces the same output.
    SaveProfile(path, loaded, prefix);
    EXPECT_EQ(test::ReadBytes(std::filesystem::path(path)), first) << "a second save changes nothing";
  }
}

TEST_F(ProfileFilesTest, PrefixedSectionsHoldEverything) {
  ProfileRecord record = SampleRecord(2);
  const std::u16string path = temp_.File(u"All.prf");
  SaveProfile(path, record, u"P2_");
  const std::string text = StoredText(path);
  for (const char* section : {"[P2_NAME]", "[P2_BUTTON]", "[P2_DPI_SETTING]\r\nSELECT_STAGE=1", "[P2_SETTING]"}) {
    EXPECT_NE(text.find(section), std::string::npos) << section;
  }
  // A prefixed save writes only prefixed sections. A load without the prefix therefore finds
  // nothing and leaves the defaults in place.
  EXPECT_EQ(text.find("[NAME]"), std::string::npos);
  ProfileRecord loaded = DefaultProfile();
  LoadProfile(path, loaded, u"P2_");
  EXPECT_EQ(loaded.selectedStage, 1);
  ProfileRecord unprefixed = DefaultProfile();
  LoadProfile(path, unprefixed, u"");
  EXPECT_EQ(unprefixed, DefaultProfile());
}

TEST_F(ProfileFilesTest, AllProfilesRoundTrip) {
  ProfileSet set;
  set.currentProfile = 3;
  for (int i = 0; i < kProfileCount; ++i) set.profiles[i] = SampleRecord(i);
  // SaveAllProfiles writes the config file with the current index, plus one file per profile.
  EXPECT_TRUE(SaveAllProfiles(set));
  EXPECT_EQ(StoredText(ConfigFilePath()), "[Setting]\r\nProfile=3\r\n");
  for (int i = 0; i < kProfileCount; ++i) {
    // Each profile file may be written through a copy named with ".tmp", and that copy must be
    // gone once the save ends.
    EXPECT_FALSE(platform::FileExists(ProfileFilePath(i) + u".tmp")) << "no temporary copy is left";
  }
  ProfileSet loaded;
  // A fresh set filled only from disk must equal the saved set, the current index 3 included.
  ValidateProfileSet(loaded);
  EXPECT_EQ(loaded, set);
}

TEST_F(ProfileFilesTest, SaveKeepsOtherSectionsOfAnExistingFile) {
  Store(ProfileFilePath(1), Utf16LeBytes(u"[Extra]\r\nKey=kept\r\n[NAME]\r\nPROFILE_NAME=Old\r\n"));
  ProfileSet set;
  for (auto& record : set.profiles) record = DefaultProfile();
  set.profiles[1].name = u"New";
  // The file is updated key by key: the unknown [Extra] section and its place before [NAME]
  // survive, and only PROFILE_NAME changes.
  SaveAllProfiles(set);
  const std::string text = StoredText(ProfileFilePath(1));
  EXPECT_TRUE(text.starts_with("[Extra]\r\nKey=kept\r\n[NAME]\r\nPROFILE_NAME=New\r\n")) << text;
}

TEST_F(ProfileFilesTest, MissingFilesLoadAsDefaults) {
  ProfileSet set;
  set.currentProfile = 4;
  set.profiles[2] = SampleRecord(2);
  // Validation replaces whatever the set held in memory. With no files, index 4 falls to 0 and the
  // sample record becomes the defaults.
  ValidateProfileSet(set);
  EXPECT_EQ(set.currentProfile, 0);
  for (const ProfileRecord& record : set.profiles) EXPECT_EQ(record, DefaultProfile());
}

TEST_F(ProfileFilesTest, AFileWithOnlyANameLoadsDefaultsBesideIt) {
  Store(ProfileFilePath(0), Utf16LeBytes(u"[NAME]\r\nPROFILE_NAME=Work\r\n"));
  ProfileSet set;
  // Keys missing from the file keep their defaults, so only the name differs from a new record.
  ValidateProfileSet(set);
  ProfileRecord expected = DefaultProfile();
  expected.name = u"Work";
  EXPECT_EQ(set.profiles[0], expected);
}

TEST_F(ProfileFilesTest, AWrongChecksumLeavesTheButtonAtItsDefault) {
  ProfileRecord record = DefaultProfile();
  record.buttons[2].SetFunctionCode(0x2030);
  SaveProfile(ProfileFilePath(0), record, u"");
  std::u16string text = Utf8ToUtf16(StoredText(ProfileFilePath(0)));
  const std::size_t at = text.find(u"BTN_3=") + 6;
  // Swapping the digit between 3 and 4 always changes the stored value, so the check on BTN_3 no
  // longer matches and the whole button falls back to its default.
  text[at + 1] = text[at + 1] == u'3' ? u'4' : u'3';  // one hexadecimal digit of the code
  Store(ProfileFilePath(0), Utf16LeBytes(text));
  ProfileSet set;
  ValidateProfileSet(set);
  EXPECT_EQ(set.profiles[0].buttons[2].FunctionCode(), 0x2013) << "MOUSE_WHEEL";
}

TEST_F(ProfileFilesTest, CurrentProfileIndexAsATable) {
  const struct { const char16_t* stored; int loaded; } cases[] = {
      {u"7", 0}, {u"4", 4}, {u"5", 0}, {u"0", 0}, {u"-1", 0}, {u"260", 4}, {u"x", 0}, {u"2abc", 2}};
  for (const auto& c : cases) {
    Store(ConfigFilePath(), Utf16LeBytes(u"[Setting]\r\nProfile=" + std::u16string(c.stored) + u"\r\n"));
    ProfileSet set;
    ValidateProfileSet(set);
    EXPECT_EQ(set.currentProfile, c.loaded) << test::Utf16LeBytes(c.stored, false);
  }
}

TEST_F(ProfileFilesTest, StoredBaseValuesAreClampedOnLoad) {
  ProfileRecord record = DefaultProfile();
  record.base[0] = 0;
  record.base[533] = 31;
  record.buttons[4].SetFunctionCode(0x2139);
  record.buttons[4].bytes[535] = 0;
  record.buttons[5].SetFunctionCode(0x2137);
  // Values go through the file here, so the clamping seen on a record in memory must also happen
  // in ValidateProfileSet.
  SaveProfile(ProfileFilePath(2), record, u"");
  ProfileSet set;
  ValidateProfileSet(set);
  EXPECT_EQ(set.profiles[2].base[0], 8) << "1000 Hz";
  EXPECT_EQ(set.profiles[2].base[533], 16);
  EXPECT_EQ(set.profiles[2].buttons[4].FunctionCode(), 0x2014);
  EXPECT_EQ(set.profiles[2].buttons[4].bytes[535], 1);
  EXPECT_EQ(set.profiles[2].buttons[5].FunctionCode(), 0x2137);
}

TEST_F(ProfileFilesTest, LongStoredNamesAreCutTo259Characters) {
  const std::u16string longName(5000, u'n');
  Store(ProfileFilePath(0), Utf16LeBytes(u"[NAME]\r\nPROFILE_NAME=" + longName + u"\r\nLINK_NAME=" +
                                         longName + u"\r\n"));
  ProfileSet set;
  ValidateProfileSet(set);
  EXPECT_EQ(set.profiles[0].name, std::u16string(259, u'n'));
  EXPECT_EQ(set.profiles[0].linkName, std::u16string(259, u'n'));
  // ReadLinkName cuts the stored link to 259 characters as well.
  EXPECT_EQ(ReadLinkName(0), std::u16string(259, u'n'));
}

TEST_F(ProfileFilesTest, NameAndLinkAreWrittenOnTheirOwn) {
  // WriteProfileName takes a path and WriteLinkName takes a profile index. Both write into [NAME]
  // without the other sections.
  WriteProfileName(ProfileFilePath(3), u"Racing");
  WriteLinkName(3, u"C:\\Games\\race.exe");
  EXPECT_EQ(StoredText(ProfileFilePath(3)), "[NAME]\r\nPROFILE_NAME=Racing\r\nLINK_NAME=C:\\Games\\race.exe\r\n");
  EXPECT_EQ(ReadLinkName(3), u"C:\\Games\\race.exe");
  WriteLinkName(3, u"");
  EXPECT_EQ(ReadLinkName(3), u"");
  EXPECT_EQ(ReadLinkName(4), u"") << "no file";
}

// Bad profile files never crash a load, and whatever loads is in range: unreadable values
// keep their defaults.
TEST_F(ProfileFilesTest, BadFilesLoadInRange) {
  ProfileRecord saved = SampleRecord(2);
  SaveProfile(ProfileFilePath(0), saved, u"");
  const std::string good = test::ReadBytes(std::filesystem::path(ProfileFilePath(0)));
  std::string binary(4096, '\0');
  // The 4096 bytes come from a fixed formula, so the binary case is the same on every run.
  for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>((i * 7919) >> 3);
  const struct {
    const char* what;
    std::string bytes;
    bool defaults;  // nothing of the file can be read
  } cases[] = {
      {"empty", "", true},
      {"only the byte-order mark", "\xFF\xFE", true},
      {"truncated in a struct value", good.substr(0, good.size() / 2), false},
      {"odd byte length", good + "A", false},
      {"binary", binary, true},
      {"without byte-order mark", good.substr(2), false},
      {"UTF-8 text", "[NAME]\r\nPROFILE_NAME=Work\r\n[SETTING]\r\nBASE=00\r\n", false},
      {"duplicate sections and keys",
       Utf16LeBytes(u"[NAME]\r\nPROFILE_NAME=First\r\nPROFILE_NAME=Second\r\n[NAME]\r\nLINK_NAME=x\r\n"), false},
      {"enormous", Utf16LeBytes(u"[NAME]\r\nPROFILE_NAME=" + std::u16string(2 << 20, u'n') + u"\r\n"), false},
  };
  for (const auto& c : cases) {
    Store(ProfileFilePath(0), c.bytes);
    ProfileSet set;
    ValidateProfileSet(set);
    const ProfileRecord& record = set.profiles[0];
    // Clamping what was loaded must change nothing: every value that loads is already in range.
    ProfileRecord clamped = record;
    ResetProfile(clamped, false);
    EXPECT_EQ(clamped, record) << c.what;
    EXPECT_LE(record.name.size(), kMaxNameUnits) << c.what;
    if (c.defaults) {
      EXPECT_EQ(record, DefaultProfile()) << c.what;
    }
  }
  // cases[7] holds a second PROFILE_NAME key and a second [NAME] section. Neither of them is read.
  Store(ProfileFilePath(0), cases[7].bytes);
  ProfileSet set;
  ValidateProfileSet(set);
  EXPECT_EQ(set.profiles[0].name, u"First") << "the first key of a name counts";
  EXPECT_EQ(set.profiles[0].linkName, u"") << "later sections of the same name are not seen";
}

TEST_F(ProfileFilesTest, StructValuesOfEveryWrongLengthAreNotTaken) {
  ProfileRecord record = DefaultProfile();
  // The record is reused across lengths, so one accepted value would also fail every later length.
  // Every length except kSize is tried, and DPI_1 never gets more than 2 of the 4 bytes that
  // "0007070E" shows a stage needs.
  for (std::size_t length = 0; length <= ButtonAssignment::kSize + 2; ++length) {
    if (length == ButtonAssignment::kSize) continue;
    std::vector<std::uint8_t> bytes(length, 0x11);
    Store(ProfileFilePath(0), Utf16LeBytes(u"[BUTTON]\r\nBTN_1=" + Utf8ToUtf16(Hex(bytes)) + u"\r\n[DPI_SETTING]\r\nDPI_1=" +
                                           Utf8ToUtf16(Hex(std::span(bytes).first(std::min<std::size_t>(length, 2)))) +
                                           u"\r\n"));
    LoadProfile(ProfileFilePath(0), record, u"");
    ASSERT_EQ(record, DefaultProfile()) << "length " << length;
  }
}

// Whole-file saves: a reader never meets a half-written profile file, even while
// saves run one after another.
TEST_F(ProfileFilesTest, ReadersNeverSeeAHalfWrittenFile) {
  ProfileSet first, second;
  for (int i = 0; i < kProfileCount; ++i) {
    first.profiles[i] = SampleRecord(1);
    second.profiles[i] = SampleRecord(7);
  }
  ASSERT_TRUE(SaveAllProfiles(first));
  const std::string firstBytes = test::ReadBytes(std::filesystem::path(ProfileFilePath(2)));
  ASSERT_TRUE(SaveAllProfiles(second));
  const std::string secondBytes = test::ReadBytes(std::filesystem::path(ProfileFilePath(2)));
  // The two versions must differ, or a torn file could not be told apart from a whole one.
  ASSERT_NE(firstBytes, secondBytes);

  std::atomic<bool> saving{true};
  // Each value read is one of the two saved ones: a key-by-key load may meet two whole
  // versions of the file one after the other, but never a part of one.
  const IniFile file(ProfileFilePath(2));
  // The counters are atomic because the reader thread updates them while this thread reads them
  // after the join.
  std::atomic<int> reads{0}, torn{0}, unopened{0}, valuesTorn{0};
  std::thread reader([&] {
    while (saving.load()) {
      // Under Wine an open that meets the swap itself is now and then refused; what matters
      // is that a file that opens is whole.
      std::ifstream in(std::filesystem::path(ProfileFilePath(2)), std::ios::binary);
      if (in.is_open()) {
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // Any bytes that are neither whole version count as a torn file.
        if (bytes != firstBytes && bytes != secondBytes) ++torn;
      } else {
        ++unopened;
      }
      const std::u16string name = file.ReadString(u"NAME", u"PROFILE_NAME", u"");
      if (name != first.profiles[2].name && name != second.profiles[2].name) ++valuesTorn;
      BaseSettings base;
      // A struct that cannot be read counts as torn, just like a value from neither version.
      if (!file.ReadStruct(u"SETTING", u"BASE", base.bytes) ||
          (base != first.profiles[2].base && base != second.profiles[2].base)) {
        ++valuesTorn;
      }
      ++reads;
    }
  });
  int savesDone = 0;
  // Saves alternate between the two sets so each save changes the file. There are at least 20
  // rounds, and the loop keeps going until the reader has made 20 reads.
  for (int round = 0; round < 20 || reads.load() < 20; ++round) {
    savesDone += SaveAllProfiles(round % 2 == 0 ? first : second) ? 1 : 0;
  }
  saving = false;
  reader.join();
  EXPECT_GT(reads.load(), 0);
  EXPECT_GT(savesDone, 0) << "the saves got through while the files were read";
  EXPECT_EQ(torn.load(), 0) << "of " << reads.load() << " reads";
  // Refused opens are recorded as a property rather than failed.
  RecordProperty("refused_opens", unopened.load());
  EXPECT_EQ(valuesTorn.load(), 0) << "of " << reads.load() << " reads";
}

}  // namespace
}  // namespace vespera

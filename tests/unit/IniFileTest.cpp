// The behaviour every build's IniFile shares: on Windows the platform's profile
// functions, on the host ProfileDocument.
#include "common/IniFile.h"

#include "common/ProfileText.h"
#include "common/TextUtf.h"
#include "support/TempFolder.h"
#include "unit/TestFiles.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <filesystem>
#include <random>
#include <thread>
#include <vector>

namespace vespera {
namespace {

namespace fs = std::filesystem;
using test::Utf16LeBytes;

class IniFileTest : public ::testing::Test {
 protected:
  // The file's text after its byte-order mark, as UTF-8 for readable failures.
  std::string StoredText() const {
    const std::string bytes = test::ReadBytes(fs::path(ini_.Path()));
    EXPECT_TRUE(bytes.starts_with("\xFF\xFE")) << "the file starts with FF FE";
    return Utf16ToUtf8(test::Utf16LeText(bytes.substr(2)));
  }
  void Store(std::string_view bytes) const { test::WriteBytes(fs::path(ini_.Path()), bytes); }

  test::TempFolder temp_;
  IniFile ini_{temp_.File(u"config.ini")};
};

TEST_F(IniFileTest, MissingFileReadsDefaults) {
  std::array<std::uint8_t, 3> block = {7, 7, 7};
  EXPECT_EQ(ini_.ReadString(u"Setting", u"Name", u"none"), u"none");
  EXPECT_EQ(ini_.ReadInt(u"Setting", u"EnableTray", 1), 1);
  EXPECT_FALSE(ini_.ReadStruct(u"Profile", u"Block", block));
  EXPECT_EQ(block, (std::array<std::uint8_t, 3>{7, 7, 7}));
  EXPECT_FALSE(fs::exists(fs::path(ini_.Path()))) << "reading creates nothing";
}

TEST_F(IniFileTest, FirstWriteCreatesTheFileInUtf16) {
  EXPECT_TRUE(ini_.WriteString(u"Setting", u"Name", u"Gaming"));
  EXPECT_EQ(StoredText(), "[Setting]\r\nName=Gaming\r\n");
}

TEST_F(IniFileTest, WriteIntStoresSignedDecimal) {
  ini_.WriteInt(u"Setting", u"Profile", -5);
  EXPECT_EQ(StoredText(), "[Setting]\r\nProfile=-5\r\n");
  EXPECT_EQ(ini_.ReadInt(u"Setting", u"Profile", 0), -5);
  EXPECT_EQ(ini_.ReadString(u"Setting", u"Profile", u""), u"-5");
}

TEST_F(IniFileTest, WritesKeepOtherSectionsAndKeysInOrder) {
  Store(Utf16LeBytes(u"[Setting]\r\nProfile=1\r\nEnableTray=1\r\n[Link]\r\nApp=a.exe\r\n"));
  ini_.WriteInt(u"Setting", u"Profile", 3);
  ini_.WriteString(u"Setting", u"Language", u"EN");
  ini_.WriteString(u"Extra", u"Key", u"v");
  EXPECT_EQ(StoredText(),
            "[Setting]\r\nProfile=3\r\nEnableTray=1\r\nLanguage=EN\r\n[Link]\r\nApp=a.exe\r\n[Extra]\r\nKey=v\r\n");
}

TEST_F(IniFileTest, WriteStringsLeavesTheFileAsWritesOneByOne) {
  const IniFile::KeyText keys[] = {
      {u"NAME", u"Combo"}, {u"LOOP_TYPE", u"2"}, {u"REPEAT_TIME", u"  7"}, {u"KEY_INFO", u"0102030406"}};
  const std::u16string_view starts[] = {
      u"",                                                                   // a new file
      u"[MACRO]\r\nNAME=Combo\r\nLOOP_TYPE=2\r\n",                           // partly the same already
      u"[Other]\r\nA=1\r\n[macro]\r\nKEY_INFO=00\r\nExtra=x\r\nname=old\r\n",  // other order, case, keys
      u"[MACRO]\r\nNAME=a\r\n[Other]\r\nB=2\r\n[MACRO]\r\nLOOP_TYPE=9\r\n",      // the section twice
  };
  const IniFile oneByOne(temp_.File(u"one-by-one.ini"));
  for (const std::u16string_view start : starts) {
    if (start.empty()) {
      fs::remove(fs::path(ini_.Path()));
      fs::remove(fs::path(oneByOne.Path()));
    } else {
      Store(Utf16LeBytes(std::u16string(start)));
      test::WriteBytes(fs::path(oneByOne.Path()), Utf16LeBytes(std::u16string(start)));
    }
    EXPECT_TRUE(ini_.WriteStrings(u"MACRO", keys));
    for (const IniFile::KeyText& key : keys) oneByOne.WriteString(u"MACRO", key.key, key.text);
    EXPECT_EQ(test::ReadBytes(fs::path(ini_.Path())), test::ReadBytes(fs::path(oneByOne.Path())))
        << Utf16ToUtf8(start);
  }
}

// WriteAll builds the file itself and writes it once: it must end byte for byte as the
// single writes leave it, whatever the file held, and reads after it see its values.
TEST_F(IniFileTest, WriteAllLeavesTheFileAsWritesOneByOne) {
  const std::array<std::uint8_t, 5> block = {1, 2, 3, 0xFE, 0};
  const IniFile::SectionKeyText writes[] = {
      {u"P1_NAME", u"PROFILE_NAME", u"Race"},   {u"P1_NAME", u"LINK_NAME", u""},
      {u"P1_BUTTON", u"BTN_1", EncodeProfileStruct(block)}, {u"1_MACRO", u"NAME", u"  Combo"},
      {u"Setting", u"Profile", u"3"},           {u"P1_NAME", u"PROFILE_NAME", u"Race again"},
      {u"1_MACRO", u"KEY_INFO", std::u16string(5000, u'A')},
  };
  const struct {
    std::u16string_view start;
    bool sameBytes;  // the profile functions drop a blank line inside a section; WriteAll keeps it
  } cases[] = {
      {u"", true},                                                                  // a new file
      {u"[Setting]\r\nProfile=1\r\nEnableTray=1\r\n", true},                          // other keys stay
      {u"[p1_name]\r\nprofile_name=Old\r\n; a note\r\n[1_MACRO]\r\nNAME=x\r\n", true},  // case, comment
      {u"[P1_NAME]\r\nA=1\r\n[Other]\r\nB=2\r\n[P1_NAME]\r\nLINK_NAME=c.exe", true},   // twice, no last end
      {u"[P1_NAME]\r\nA=1\r\n\r\n[Other]\r\nB=2\r\n", false},                          // a blank line
  };
  const IniFile oneByOne(temp_.File(u"one-by-one.ini"));
  for (const auto& c : cases) {
    const std::string start = Utf16ToUtf8(std::u16string(c.start));
    if (c.start.empty()) {
      fs::remove(fs::path(ini_.Path()));
      fs::remove(fs::path(oneByOne.Path()));
    } else {
      Store(Utf16LeBytes(std::u16string(c.start)));
      test::WriteBytes(fs::path(oneByOne.Path()), Utf16LeBytes(std::u16string(c.start)));
    }
    ini_.ReadString(u"P1_NAME", u"PROFILE_NAME", u"");  // the file is now known to the profile functions
    EXPECT_TRUE(ini_.WriteAll(writes));
    for (const IniFile::SectionKeyText& write : writes) oneByOne.WriteString(write.section, write.key, write.text);
    if (c.sameBytes) {
      EXPECT_TRUE(test::ReadBytes(fs::path(ini_.Path())) == test::ReadBytes(fs::path(oneByOne.Path()))) << start;
    }
    for (const IniFile::SectionKeyText& write : writes) {
      EXPECT_EQ(ini_.ReadString(write.section, write.key, u"-"), oneByOne.ReadString(write.section, write.key, u"-"))
          << start << Utf16ToUtf8(write.key);
    }
    EXPECT_EQ(ini_.ReadString(u"P1_NAME", u"PROFILE_NAME", u""), u"Race again") << start;
    std::array<std::uint8_t, 5> read{};
    EXPECT_TRUE(ini_.ReadStruct(u"P1_BUTTON", u"BTN_1", read)) << start;
    EXPECT_EQ(read, block) << start;
  }
}

TEST_F(IniFileTest, ReadsAsTheProfileFunctionsDo) {
  Store(Utf16LeBytes(u"[setting]\r\n  PROFILE = 4 \r\nName=\"My Profile\"\r\nLink=  C:\\a b\\c.exe  \r\n"
                     u"Empty=\r\nNoValue\r\n"));
  EXPECT_EQ(ini_.ReadInt(u"Setting", u"Profile", 0), 4) << "names ignore case and blanks";
  EXPECT_EQ(ini_.ReadString(u"Setting", u"Name", u""), u"My Profile") << "quotes come off";
  EXPECT_EQ(ini_.ReadString(u"Setting", u"Link", u""), u"C:\\a b\\c.exe") << "blanks around the value go";
  EXPECT_EQ(ini_.ReadString(u"Setting", u"Empty", u"d"), u"") << "an empty value is a value";
  EXPECT_EQ(ini_.ReadInt(u"Setting", u"Empty", 9), 9) << "but no number";
  EXPECT_EQ(ini_.ReadString(u"Setting", u"NoValue", u"d"), u"d") << "a line without '=' is no value";
  EXPECT_EQ(ini_.ReadString(u"Other", u"Name", u"d"), u"d");
}

TEST_F(IniFileTest, ReadIntTakesTheLeadingNumber) {
  struct Case {
    std::u16string_view stored;
    int expected;
  };
  const Case cases[] = {{u"12", 12}, {u"  12", 12}, {u"+7", 7}, {u"-5", -5}, {u"12abc", 12}, {u"abc", 0}};
  for (const auto& c : cases) {
    ini_.WriteString(u"Setting", u"Value", c.stored);
    EXPECT_EQ(ini_.ReadInt(u"Setting", u"Value", 99), c.expected) << Utf16ToUtf8(c.stored);
  }
}

TEST_F(IniFileTest, WrittenValueLosesItsLeadingBlanks) {
  ini_.WriteString(u"Setting", u"Name", u"   Gaming");
  EXPECT_EQ(ini_.ReadString(u"Setting", u"Name", u""), u"Gaming");
}

TEST_F(IniFileTest, LongValueIsCutTo4095Characters) {
  ini_.WriteString(u"Profile", u"Name", std::u16string(5000, u'n'));
  EXPECT_EQ(ini_.ReadString(u"Profile", u"Name", u""), std::u16string(4095, u'n'));
}

TEST_F(IniFileTest, StructIsStoredAsHexWithChecksum) {
  const std::array<std::uint8_t, 3> block = {0x01, 0x02, 0x03};
  ASSERT_TRUE(ini_.WriteStruct(u"Profile", u"Block", block));
  EXPECT_EQ(StoredText(), "[Profile]\r\nBlock=01020306\r\n");
  std::array<std::uint8_t, 3> read{};
  EXPECT_TRUE(ini_.ReadStruct(u"Profile", u"Block", read));
  EXPECT_EQ(read, block);
}

TEST_F(IniFileTest, LargeStructReadsBack) {
  std::array<std::uint8_t, 1000> block{};
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i * 7 + 1);
  ini_.WriteStruct(u"Profile", u"Block", block);
  std::array<std::uint8_t, 1000> read{};
  EXPECT_TRUE(ini_.ReadStruct(u"Profile", u"Block", read));
  EXPECT_EQ(read, block);
}

TEST_F(IniFileTest, DamagedStructFailsAndLeavesTheBuffer) {
  const std::u16string_view damaged[] = {
      u"01020307",    // one digit changed
      u"01120306",    // a data digit changed
      u"010206",      // too short
      u"0102030406",  // too long
      u"",
  };
  for (const auto text : damaged) {
    Store(Utf16LeBytes(u"[Profile]\r\nBlock=" + std::u16string(text) + u"\r\n"));
    std::array<std::uint8_t, 3> read = {0xEE, 0xEE, 0xEE};
    EXPECT_FALSE(ini_.ReadStruct(u"Profile", u"Block", read)) << Utf16ToUtf8(text);
    EXPECT_EQ(read, (std::array<std::uint8_t, 3>{0xEE, 0xEE, 0xEE})) << Utf16ToUtf8(text);
  }
}

// An empty file would otherwise be kept as single-byte text, losing every character
// outside its code page on the next write.
TEST_F(IniFileTest, EmptyFileIsWrittenInUtf16) {
  Store("");
  ini_.WriteString(u"Profile", u"Name", u"\u30D7\u30ED\u30D5\u30A1\u30A4\u30EB");
  EXPECT_EQ(StoredText(), "[Profile]\r\nName=\xE3\x83\x97\xE3\x83\xAD\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB\r\n");
  EXPECT_EQ(ini_.ReadString(u"Profile", u"Name", u""), u"\u30D7\u30ED\u30D5\u30A1\u30A4\u30EB");
}

TEST_F(IniFileTest, WriteIntoAMissingFolderFails) {
  const IniFile lost(temp_.File(u"missing/config.ini"));
  EXPECT_FALSE(lost.WriteString(u"Setting", u"Name", u"x"));
  EXPECT_FALSE(fs::exists(temp_.Path() / "missing"));
}

std::string RandomBytes(size_t count) {
  std::mt19937 generator(914);
  std::string bytes(count, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator());
  return bytes;
}

// Whatever a damaged file holds, reading answers what it can and writing still works.
TEST_F(IniFileTest, BadFilesNeverStopReadsOrWrites) {
  struct Case {
    const char* name;
    std::string bytes;
    int expectedProfile;
  };
  const std::string megaLine = "[Setting]\r\nProfile=3\r\nName=" + std::string(1'000'000, 'x') + "\r\n";
  const Case cases[] = {
      {"empty", "", 1},
      {"without byte-order mark", "[Setting]\r\nProfile=3\r\n", 3},
      {"odd length", Utf16LeBytes(u"[Setting]\r\nProfile=3\r\n") + "\x41", 3},
      {"cut in the middle", Utf16LeBytes(u"[Setting]\r\nProfile=3\r\nName=Ga"), 3},
      {"UTF-16 without mark", Utf16LeBytes(u"[Setting]\r\nProfile=3\r\n", false), 1},
      {"binary", RandomBytes(64 * 1024), 1},
      {"mark only", "\xFF\xFE", 1},
      {"one line of a million characters", megaLine, 3},
      {"a million characters in UTF-16", Utf16LeBytes(Utf8ToUtf16(megaLine)), 3},
  };
  for (const auto& c : cases) {
    Store(c.bytes);
    EXPECT_EQ(ini_.ReadInt(u"Setting", u"Profile", 1), c.expectedProfile) << c.name;
    EXPECT_LE(ini_.ReadString(u"Setting", u"Name", u"").size(), IniFile::kMaxValueLength) << c.name;
    EXPECT_TRUE(ini_.WriteInt(u"Setting", u"EnableTray", 0)) << c.name;
    EXPECT_EQ(ini_.ReadInt(u"Setting", u"EnableTray", 1), 0) << c.name;
  }
}

// A file read once answers every read as the file itself does: names without regard to
// case or blanks, quotes, values without '=', numbers, blocks with good and bad checksums,
// files in other encodings, damaged or missing.
TEST_F(IniFileTest, ASnapshotReadsAsTheFileDoes) {
  const std::u16string text =
      u"[setting]\r\n  PROFILE = 4 \r\nName=\"My Profile\"\r\nLink=  C:\\a b\\c.exe  \r\nEmpty=\r\nNoValue\r\n"
      u"Count=12abc\r\nBlock=01020306\r\nBad=01020307\r\n[Setting]\r\nProfile=9\r\n[Other]\r\nName='x'\r\n";
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {
      {"UTF-16", Utf16LeBytes(text)},
      {"without byte-order mark", Utf16ToUtf8(text)},
      {"UTF-8 with mark", "\xEF\xBB\xBF" + Utf16ToUtf8(text)},
      {"cut in the middle", Utf16LeBytes(text.substr(0, 60))},
      {"empty", ""},
      {"mark only", "\xFF\xFE"},
  };
  const std::pair<std::u16string_view, std::u16string_view> keys[] = {
      {u"Setting", u"Profile"}, {u"SETTING", u"name"}, {u"Setting", u"Link"},  {u"Setting", u"Empty"},
      {u"Setting", u"NoValue"}, {u"Setting", u"Count"}, {u"Other", u"Name"},   {u"Missing", u"Name"},
  };
  for (const auto& file : files) {
    Store(file.bytes);
    const IniSnapshot snapshot(ini_);
    for (const auto& [section, key] : keys) {
      const std::string where = std::string(file.name) + " " + Utf16ToUtf8(section) + "/" + Utf16ToUtf8(key);
      EXPECT_EQ(snapshot.ReadString(section, key, u"d"), ini_.ReadString(section, key, u"d")) << where;
      EXPECT_EQ(snapshot.ReadInt(section, key, -1), ini_.ReadInt(section, key, -1)) << where;
    }
    for (std::u16string_view key : {u"Block", u"Bad", u"Missing"}) {
      std::array<std::uint8_t, 3> fromSnapshot = {7, 7, 7};
      std::array<std::uint8_t, 3> fromFile = {7, 7, 7};
      EXPECT_EQ(snapshot.ReadStruct(u"Setting", key, fromSnapshot), ini_.ReadStruct(u"Setting", key, fromFile))
          << file.name << " " << Utf16ToUtf8(key);
      EXPECT_EQ(fromSnapshot, fromFile) << file.name << " " << Utf16ToUtf8(key);
    }
  }
  fs::remove(fs::path(ini_.Path()));
  EXPECT_EQ(IniSnapshot(ini_).ReadString(u"Setting", u"Name", u"none"), u"none") << "a missing file";
}

// Reads follow changes made behind the reader's back, also to a file read many times
// before. The profile functions keep such files parsed once they have not changed for a
// while, so the files wait a little more than a second before the first read.
TEST_F(IniFileTest, ReadsSeeFilesChangedByOthers) {
  const auto store = [](const fs::path& file, std::u16string_view text) { test::WriteBytes(file, Utf16LeBytes(text)); };
  const auto backdate = [](const fs::path& file) {
    fs::last_write_time(file, fs::last_write_time(file) - std::chrono::hours(1));
  };
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> change;
    int expectedProfile;
  };
  const Case cases[] = {
      {"rewritten in place, same size", [&](const fs::path& file) { store(file, u"[Setting]\r\nProfile=4\r\n"); }, 4},
#ifndef _WIN32  // Wine's profile functions know a kept file by its modification time alone
      {"rewritten in place, same size and time",
       [&](const fs::path& file) {
         const auto time = fs::last_write_time(file);
         store(file, u"[Setting]\r\nProfile=5\r\n");
         fs::last_write_time(file, time);
       },
       5},
#endif
      {"grown", [&](const fs::path& file) { store(file, u"[Setting]\r\nProfile=12\r\n"); }, 12},
      {"replaced by another file",
       [&](const fs::path& file) {
         const fs::path other = file.parent_path() / "other.ini";
         store(other, u"[Setting]\r\nProfile=6\r\n");
         backdate(other);
         fs::rename(other, file);
       },
       6},
      {"deleted", [](const fs::path& file) { fs::remove(file); }, 1},
  };
  std::vector<fs::path> files;
  while (files.size() < std::size(cases)) {
    files.push_back(fs::path(temp_.File(u"case" + Utf8ToUtf16(std::to_string(files.size())) + u".ini")));
    store(files.back(), u"[Setting]\r\nProfile=3\r\n");
    backdate(files.back());
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  for (size_t i = 0; i < files.size(); ++i) {
    const IniFile file(files[i].u16string());
    for (int read = 0; read < 3; ++read) ASSERT_EQ(file.ReadInt(u"Setting", u"Profile", 1), 3) << cases[i].name;
    cases[i].change(files[i]);
    EXPECT_EQ(file.ReadInt(u"Setting", u"Profile", 1), cases[i].expectedProfile) << cases[i].name;
  }
}

#ifndef _WIN32  // the host's parsed-file cache; Wine's profile functions know a file by its time alone
// A file changed a moment ago is read again at every lookup and parsed again whenever its
// bytes differ from the last parse: changes in place within one clock tick, to the same size,
// back to earlier bytes, and a second file with the bytes of the first are all read as they are.
TEST_F(IniFileTest, ReadsFollowFreshFilesChangedInPlace) {
  const IniFile other(temp_.File(u"other.ini"));
  struct Step {
    const char* name;
    const IniFile* file;
    std::u16string_view text;
    int expectedProfile;
  };
  const Step steps[] = {
      {"first text", &ini_, u"[Setting]\r\nProfile=3\r\n", 3},
      {"same size", &ini_, u"[Setting]\r\nProfile=4\r\n", 4},
      {"same bytes again", &ini_, u"[Setting]\r\nProfile=4\r\n", 4},
      {"grown", &ini_, u"[Setting]\r\nProfile=12\r\n", 12},
      {"back to the first", &ini_, u"[Setting]\r\nProfile=3\r\n", 3},
      {"another file, same bytes", &other, u"[Setting]\r\nProfile=3\r\n", 3},
      {"that file changed", &other, u"[Setting]\r\nProfile=5\r\n", 5},
  };
  for (const Step& step : steps) {
    test::WriteBytes(fs::path(step.file->Path()), Utf16LeBytes(step.text));
    for (int read = 0; read < 2; ++read) {
      EXPECT_EQ(step.file->ReadInt(u"Setting", u"Profile", 1), step.expectedProfile) << step.name;
    }
  }
  EXPECT_EQ(ini_.ReadInt(u"Setting", u"Profile", 1), 3) << "the first file, untouched by the second";
}
#endif

}  // namespace
}  // namespace vespera

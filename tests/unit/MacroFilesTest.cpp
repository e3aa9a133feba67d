// Macro files and slot files.
#include "settings/MacroFiles.h"

#include "platform/FileReplace.h"
#include "platform/KeyboardLayout.h"
#include "unit/SettingsTestSupport.h"

namespace vespera {
namespace {

using test::Utf16LeBytes;

// Language text passed as the slot file-name prefix; with it, slot files get names such as
// Macro1_10.mcm inside the Profiles folder.
constexpr std::u16string_view kMacroText = u"Macro";

class MacroFilesTest : public test::SettingsFolderTest {
 protected:
  // Builds a record whose every field depends on seed, so a load that leaves old values behind
  // shows up in the comparisons. Seed 1 gives a name ending in B, loop type 1, repeat count 7 and
  // 11 events; seed 4 gives 14 events.
  static MacroRecord Sample(int seed) {
    MacroRecord record;
    record.name = u"Combo \u00E9 " + std::u16string(1, static_cast<char16_t>(u'A' + seed));
    record.loopType = static_cast<std::uint8_t>(seed % 3);
    record.repeatCount = static_cast<std::uint8_t>(seed * 7);
    for (int i = 0; i < 10 + seed; ++i) {
      // Events alternate flag 0 and 1, with codes rising from 0x04 and delays growing by 37, so no
      // two events in the block are alike.
      record.events[i] = {static_cast<std::uint8_t>(i % 2), static_cast<std::uint8_t>(0x04 + i), 0,
                          static_cast<std::uint32_t>(i * 37), 0};
    }
    return record;
  }
};

// Sample(1) has loop type 1 and repeat count 7, which is why the expected text reads LOOP_TYPE=1
// and REPEAT_TIME=7, each line ended by CR LF.
TEST_F(MacroFilesTest, SaveWritesTheFourKeysInOrder) {
  MacroRecord record = Sample(1);
  const std::u16string path = temp_.File(u"combo.mcm");
  EXPECT_TRUE(SaveMacroFile(path, record, u""));
  const std::string text = StoredText(path);
  const std::string expected = "[MACRO]\r\nNAME=" + Utf16ToUtf8(record.name) + "\r\nLOOP_TYPE=1\r\nREPEAT_TIME=7\r\nKEY_INFO=" +
                               Hex(EventsToBytes(record.events)) + "\r\n";
  EXPECT_EQ(text, expected);
  // The KEY_INFO value for this 11-event record is 9602 hex characters long; the
  // wrong-struct-length case in BadFilesLoadInRange builds a shorter one from 4799 bytes.
  EXPECT_EQ(Hex(EventsToBytes(record.events)).size(), 9602u);
}

// Runs once without a prefix and once with M12_, passing the same prefix to save and to load each
// time.
TEST_F(MacroFilesTest, RoundTripKeepsEveryByte) {
  for (const std::u16string prefix : {u"", u"M12_"}) {
    const MacroRecord record = Sample(4);
    const std::u16string path = temp_.File(u"round.mcm");
    SaveMacroFile(path, record, prefix);
    const std::string first = test::ReadBytes(std::filesystem::path(path));
    // Starts as Sample(2), so any field the load fails to overwrite breaks the equality below.
    MacroRecord loaded = Sample(2);
    EXPECT_TRUE(LoadMacroFile(loaded, path, false, prefix));
    EXPECT_EQ(loaded, record);
    // Saving the loaded record again must reproduce the first file byte for byte, so loading drops
    // nothing and saving is repeatable.
    SaveMacroFile(path, loaded, prefix);
    EXPECT_EQ(test::ReadBytes(std::filesystem::path(path)), first);
  }
}

// With the third argument true the name comes from the file name with only its last extension
// removed, so the dot in v2 stays; with false the stored NAME value is used.
TEST_F(MacroFilesTest, NameFromTheFileName) {
  const std::u16string path = temp_.File(u"My Macro.v2.mcm");
  MacroRecord record = Sample(0);
  record.name = u"Inside";
  SaveMacroFile(path, record, u"");
  MacroRecord loaded;
  LoadMacroFile(loaded, path, true, u"");
  EXPECT_EQ(loaded.name, u"My Macro.v2");
  // Reuses the same record, so this load must replace the name set by the first one.
  LoadMacroFile(loaded, path, false, u"");
  EXPECT_EQ(loaded.name, u"Inside");
}

// A missing file resets the whole record to its default, clearing every value from Sample(3).
TEST_F(MacroFilesTest, MissingOrBrokenFilesLoadEmpty) {
  MacroRecord loaded = Sample(3);
  LoadMacroFile(loaded, temp_.File(u"none.mcm"), false, u"");
  EXPECT_EQ(loaded, MacroRecord{});

  const std::u16string path = temp_.File(u"broken.mcm");
  // LOOP_TYPE 258 is 0x102 and keeps its low byte 2; REPEAT_TIME -1 keeps its low byte 0xFF, which
  // is 255; the four-digit KEY_INFO is too short to hold an event, so the list ends at once.
  Store(path, Utf16LeBytes(u"[MACRO]\r\nNAME=Broken\r\nLOOP_TYPE=258\r\nREPEAT_TIME=-1\r\nKEY_INFO=0102\r\n"));
  loaded = Sample(3);
  LoadMacroFile(loaded, path, false, u"");
  EXPECT_EQ(loaded.name, u"Broken");
  EXPECT_EQ(loaded.loopType, 2) << "low 8 bits";
  EXPECT_EQ(loaded.repeatCount, 255);
  EXPECT_TRUE(loaded.events[0].IsEnd()) << "no events";
}

// The names follow folder, text, first number plus one, underscore, second number plus one: (4,
// 19, Makro) becomes Makro5_20.mcm.
TEST_F(MacroFilesTest, SlotFileNamesFollowTheLanguageText) {
  const std::u16string folder = DataFolder() + u"Profiles" + kPathSeparator;
  EXPECT_EQ(SlotFilePath(0, 9, u"T"), folder + u"T1_10.mcm");
  EXPECT_EQ(SlotFilePath(4, 19, u"Makro"), folder + u"Makro5_20.mcm");
  MacroRecord record = Sample(2);
  SaveProfileMacro(record, 0, 9, kMacroText);
  EXPECT_TRUE(platform::FileExists(folder + u"Macro1_10.mcm"));
  MacroRecord loaded;
  // Slot 0 reads the file that SaveProfileMacro wrote for (0, 9).
  EXPECT_TRUE(LoadSlot(0, loaded, kMacroText));
  EXPECT_EQ(loaded, record);
  // With Other as the text the file looked for is Other1_10.mcm, which does not exist, so the
  // record is reset instead of read.
  LoadProfileMacro(loaded, 0, 9, u"Other");
  EXPECT_EQ(loaded, MacroRecord{}) << "another language looks for other files";
}

// Slot -1 is refused and leaves the record untouched; slot 55 is accepted and, with no file there,
// resets the record.
TEST_F(MacroFilesTest, SlotsAndTheirCount) {
  MacroRecord loaded = Sample(1);
  EXPECT_FALSE(LoadSlot(-1, loaded, kMacroText));
  EXPECT_EQ(loaded, Sample(1)) << "nothing read";
  EXPECT_TRUE(LoadSlot(55, loaded, kMacroText));
  EXPECT_EQ(loaded, MacroRecord{});
  EXPECT_EQ(CountUsedSlots(kMacroText), 0);
  SaveProfileMacro(Sample(1), 0, 9, kMacroText);    // slot 0
  SaveProfileMacro(Sample(2), 4, 19, kMacroText);   // slot 54
  MacroRecord named;
  named.name = u"only a name";
  SaveProfileMacro(named, 2, 12, kMacroText);       // slot 25: no events
  SaveProfileMacro(Sample(3), 1, 3, kMacroText);    // a button's file, no slot
  // Only the two files with events in a slot count: the name-only record at slot 25 and the file
  // for (1, 3), which maps to no slot, are left out.
  EXPECT_EQ(CountUsedSlots(kMacroText), 2);
  EXPECT_TRUE(LoadSlot(54, loaded, kMacroText));
  EXPECT_EQ(loaded, Sample(2));
}

// Each damaged input is loaded over Sample(1) and must still give a name of at most 259
// characters, all-zero events after the first end, delays within kMaxMacroDelay and an encoding
// that fits the device buffer.
TEST_F(MacroFilesTest, BadFilesLoadInRange) {
  const std::u16string path = temp_.File(u"bad.mcm");
  SaveMacroFile(path, Sample(5), u"");
  const std::string good = test::ReadBytes(std::filesystem::path(path));
  MacroEventBlock tooLong{};
  for (auto& b : tooLong) b = 0xFF;  // delays of 0xFFFFFFFF and nothing ever ends
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"truncated", good.substr(0, good.size() / 3)},
      {"odd byte length", good + "\x01"},
      {"without byte-order mark", good.substr(2)},
      {"binary", std::string(3000, '\x9C')},
      {"wrong struct length", Utf16LeBytes(u"[MACRO]\r\nKEY_INFO=" + Utf8ToUtf16(Hex(std::span(tooLong).first(4799))) + u"\r\n")},
      {"out-of-range events", Utf16LeBytes(u"[MACRO]\r\nNAME=" + std::u16string(5000, u'x') + u"\r\nKEY_INFO=" +
                                           Utf8ToUtf16(Hex(tooLong)) + u"\r\n[MACRO]\r\nNAME=second\r\n")},
  };
  for (const auto& c : cases) {
    Store(path, c.bytes);
    MacroRecord record = Sample(1);
    LoadMacroFile(record, path, false, u"");
    EXPECT_LE(record.name.size(), 259u) << c.what;
    bool ended = false;
    for (const MacroEvent& event : record.events) {
      if (ended) {
        EXPECT_EQ(event, MacroEvent{}) << c.what;
      }
      // ended is set after the check, so the end event itself may hold values; only the events
      // behind it must be zero.
      ended = ended || event.IsEnd();
      // A movement keeps its coordinates in the delay bytes, as
      // EventBlockIsTwelveLittleEndianBytesPerEvent shows, so its delay is not a time and is not
      // checked.
      if (event.code != kMovementEvent) {
        EXPECT_LE(event.delay, kMaxMacroDelay) << c.what;
      }
    }
    EXPECT_LE(EncodeDeviceEvents(record).size(), kDeviceEventBuffer) << c.what;
  }
  // The file still holds the last case, two MACRO sections with a 5000-character name and all-0xFF
  // events: the name is cut to 259 characters, the first section's name is kept over the second's,
  // the first delay is clamped and CountDeviceEvents reports 400.
  MacroRecord record;
  LoadMacroFile(record, path, false, u"");
  EXPECT_EQ(record.name, std::u16string(259, u'x'));
  EXPECT_EQ(record.events[0].delay, kMaxMacroDelay);
  EXPECT_EQ(CountDeviceEvents(record), 400);
}

}  // namespace
}  // namespace vespera

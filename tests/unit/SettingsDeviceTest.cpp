// Device round trips of the settings against the virtual mouse: the performance blocks
// and the macros, checking the reports the mouse received and the
// state it ends in.
#include "platform/FileReplace.h"
#include "platform/KeyboardLayout.h"
#include "settings/MacroFiles.h"
#include "settings/MacroTransfer.h"
#include "settings/PerformanceBlocks.h"
#include "support/DeviceFixture.h"
#include "unit/SettingsTestSupport.h"

#include <random>

namespace vespera {
namespace {

// The label passed to ReadButtonMacro, SlotFilePath and LoadProfileMacro alike, so the slot file a
// read writes is the one the test loads back.
constexpr std::u16string_view kMacroText = u"Macro";

class SettingsDeviceTest : public test::DeviceTest {
 protected:
  SettingsDeviceTest() {
    EnsureDataFolder(u"\\KALDOREX\\VESPERA CONTROL 2.2\\Profiles\\");
    platform::UseKeyboardLayoutForTests(u"00000409");
  }
  ~SettingsDeviceTest() override { platform::UseKeyboardLayoutForTests(u""); }

  // temp_ is declared before overrides_ because members are built in declaration order and
  // overrides_ reads temp_.Path(). The constructor body runs after both exist, so EnsureDataFolder
  // is called with the overrides already in force.
  test::TempFolder temp_;
  test::ScopedFolderOverrides overrides_{FolderOverrides{temp_.Path().u16string(), temp_.Path().u16string()}};
};

// A fresh record on each call, with stage 1 selected, two CPI stages and four base settings moved
// off their defaults. Tests compare against a second call to show a failed operation left a record
// untouched.
ProfileRecord PerformanceRecord() {
  ProfileRecord record = DefaultProfile();
  record.selectedStage = 1;
  record.stages = {CpiStage{1, 11, 23}, CpiStage{0, 119, 119}};
  record.base[BaseSettings::kReportRate] = 5;
  record.base[BaseSettings::kAngle] = 2;
  record.base[BaseSettings::kLiftDistance] = 37;
  record.base[BaseSettings::kDebounce] = 22;
  return record;
}

// With stage flag 0, byte 4 repeats the X index 7 and the 20 is dropped. With flag 1, byte 2 takes
// the 20 and byte 4 keeps the 7. Stage 1's {0, 119, 119} fills bytes 3 and 5.
TEST(PerformanceBlocksTest, SensorBlockEncoding) {
  ProfileRecord record = PerformanceRecord();
  record.stages[0] = CpiStage{0, 7, 20};
  SensorBytes block = EncodeSensorBlock(record);
  EXPECT_EQ(block[2], 7);
  EXPECT_EQ(block[4], 7) << "flag 0: the X index for both";
  EXPECT_EQ(block, (SensorBytes{1, 2, 7, 119, 7, 119, 0xEC, 0x03, 78, 0x10}));
  // These three changes together turn byte 7 from 0x03 to 0x00 and byte 9 from 0x10 to 0x00. Bytes
  // 6 and 8 stay as they were.
  record.base[BaseSettings::kManualLift] = 0;
  record.base[BaseSettings::kAngleSwitch] = 0;
  record.stages[0] = CpiStage{1, 7, 20};
  block = EncodeSensorBlock(record);
  EXPECT_EQ(block, (SensorBytes{1, 2, 20, 119, 7, 119, 0xEC, 0x00, 78, 0x00}));
}

// Each case starts from base[526] = 33 and base[2] = 4, overwrites one byte of the encoded block
// and decodes it. An out-of-range byte leaves the preset value, so "lift 255" expects 33 and
// "angle 127" expects 4. Lift bytes 239 and 240 both give 10.
TEST(PerformanceBlocksTest, SensorBlockDecodingAsATable) {
  const struct {
    const char* what;
    std::size_t byte;
    std::uint8_t value;
    std::size_t offset;
    std::uint8_t expected;
  } cases[] = {
      {"lift 240", 8, 240, 526, 10}, {"lift 0", 8, 0, 526, 50},     {"lift 239", 8, 239, 526, 10},
      {"lift 3", 8, 3, 526, 49},     {"lift 255 out of range", 8, 255, 526, 33},
      {"angle -27", 6, 0xE5, 2, 1},  {"angle 30", 6, 30, 2, 12},    {"angle 127 out of range", 6, 127, 2, 4},
      {"lift code", 9, 0x03, 527, 3},
  };
  for (const auto& c : cases) {
    ProfileRecord record = DefaultProfile();
    record.base[526] = 33;
    record.base[2] = 4;
    SensorBytes block = EncodeSensorBlock(record);
    // Bit 0 of byte 7 must be set for byte 6 to be read as the angle. The direct decode below,
    // with bit 0 clear, yields index 6 whatever byte 6 holds.
    block[7] |= 0x01;
    block[c.byte] = c.value;
    DecodeSensorBlock(block, record);
    EXPECT_EQ(record.base[c.offset], c.expected) << c.what;
  }
  // Byte 7 = 0x04 has bit 0 clear, so base[2] becomes 6. Its bits 1-2 give lift-off mode 2, and
  // bit 2 sets base[530], which 0x00 clears again. Bytes 2 and 4 differ (20, 7), so stage 0
  // decodes with flag 1. Bytes 3 and 5 are equal (15, 15), giving flag 0.
  ProfileRecord record = DefaultProfile();
  record.base[2] = 3;
  DecodeSensorBlock(SensorBytes{0, 2, 20, 15, 7, 15, 0x0A, 0x04, 0, 0}, record);
  EXPECT_EQ(record.base[2], 6) << "no angle correction bit: index 6";
  EXPECT_EQ(record.base[1], 1);
  EXPECT_EQ(record.base[530], 1);
  EXPECT_EQ(record.base[3], 2) << "lift-off mode from bits 1-2";
  EXPECT_EQ(record.stages[0], (CpiStage{1, 7, 20}));
  EXPECT_EQ(record.stages[1], (CpiStage{0, 15, 15}));
  DecodeSensorBlock(SensorBytes{0, 2, 20, 15, 7, 15, 0x0A, 0x00, 0, 0}, record);
  EXPECT_EQ(record.base[530], 0);
}

// The encoder halves base[533] and raises 0 to 1: 3 gives 1, 0 gives 1, and 22 gives 11 in the
// device test. The decoder doubles and caps at 30, so 20 gives 30. Every byte not written keeps
// its 0x5A.
TEST(PerformanceBlocksTest, ButtonTimingAndDebounce) {
  ProfileRecord record = DefaultProfile();
  ExtraSettings timing{};
  timing.fill(0x5A);
  record.base[533] = 3;
  UpdateButtonTimingBlock(record, timing);
  EXPECT_EQ(timing[12], 1);
  EXPECT_EQ(timing[8], 0xFF);
  EXPECT_EQ(timing[0], 0x5A) << "the rest as read";
  record.base[533] = 0;
  UpdateButtonTimingBlock(record, timing);
  EXPECT_EQ(timing[12], 1) << "at least 1";
  timing[12] = 20;
  DecodeButtonTimingBlock(timing, record);
  EXPECT_EQ(record.base[533], 30) << "40 capped";
  // Profile p's debounce travels in user-block byte p + 1 after the 0x51 marker, so byte 5 holds
  // profile 4's 4 * 5 = 20. A byte above 30 is skipped, and a block without the marker is ignored
  // entirely.
  ProfileSet set;
  for (int p = 0; p < kProfileCount; ++p) set.profiles[p].base[533] = static_cast<std::uint8_t>(p * 5);
  UserBlock block = EncodeDebounceBlock(set);
  EXPECT_EQ(block[0], 0x51);
  EXPECT_EQ(block[5], 20);
  EXPECT_EQ(block[6], 0);
  block[1] = 31;
  block[2] = 30;
  ProfileSet read;
  DecodeDebounceBlock(block, read);
  EXPECT_EQ(read.profiles[0].base[533], 0) << "out of range: left as it was";
  EXPECT_EQ(read.profiles[1].base[533], 30);
  block[0] = 0x50;
  block[2] = 7;
  DecodeDebounceBlock(block, read);
  EXPECT_EQ(read.profiles[1].base[533], 30) << "no marker: nothing taken";
}

// The fixed seed makes any failing reply repeat. ResetProfile(..., false) on a copy is used as the
// range check: if the copy differs, a decoder wrote a value outside its range. ASSERT stops at the
// first such iteration.
TEST(PerformanceBlocksTest, AnyReplyDecodesInRange) {
  std::mt19937 random(7);
  for (int i = 0; i < 20000; ++i) {
    ProfileRecord record = DefaultProfile();
    SensorBytes block;
    for (auto& b : block) b = static_cast<std::uint8_t>(random());
    DecodeSensorBlock(block, record);
    ApplyReportInterval(static_cast<std::uint8_t>(random()), record);
    ExtraSettings timing;
    for (auto& b : timing) b = static_cast<std::uint8_t>(random());
    DecodeButtonTimingBlock(timing, record);
    ProfileRecord clamped = record;
    ResetProfile(clamped, false);
    ASSERT_EQ(clamped, record) << "every decoded value is within its range";
  }
}

// Five requests go out: report rate, sensor block, then three from WriteDebounce. Those three are
// the user block (sub-command 0x02, profile 3's 4 at byte 4 + 1 + 3) and two with sub-command
// 0x10. Only the last of these carries the timing bytes, with 22 / 2 = 11 at byte 12.
TEST_F(SettingsDeviceTest, PerformanceBlocksTravelToTheMouseAndBack) {
  OpenAndGreet();
  ProfileSet set;
  for (auto& record : set.profiles) record = DefaultProfile();
  set.profiles[0] = PerformanceRecord();
  set.profiles[3].base[533] = 4;
  EXPECT_EQ(WriteReportRate(driver_, set.profiles[0]), 0);
  EXPECT_EQ(WriteSensorBlock(driver_, set.profiles[0]), 0);
  EXPECT_EQ(WriteDebounce(driver_, set, 0), 0);

  const std::vector<vmouse::Report> requests = Requests();
  ASSERT_EQ(requests.size(), 5u);
  EXPECT_EQ(requests[0][0], 0x51);
  EXPECT_EQ(requests[0][1], 0xF0);
  EXPECT_EQ(requests[0][4], 4) << "9 - 5 ms";
  EXPECT_EQ(requests[1][1], 0x40);
  EXPECT_TRUE(std::equal(&requests[1][4], &requests[1][14], EncodeSensorBlock(set.profiles[0]).begin()));
  EXPECT_EQ(requests[2][1], 0x02);
  EXPECT_EQ(requests[2][4], 0x51);
  EXPECT_EQ(requests[2][5], 22);
  EXPECT_EQ(requests[2][8], 4);
  EXPECT_EQ(requests[3][0], 0x52);
  EXPECT_EQ(requests[3][1], 0x10);
  EXPECT_EQ(requests[4][1], 0x10);
  EXPECT_EQ(requests[4][4 + 12], 11);
  EXPECT_EQ(requests[4][4 + 8], 0xFF);

  const vmouse::MouseState state = mouse_.State();
  const vmouse::ProfileData& held = state.working.profiles[0];
  EXPECT_EQ(held.reportInterval, 4);
  EXPECT_EQ(held.sensor, EncodeSensorBlock(set.profiles[0]));
  EXPECT_EQ(held.extraSettings[12], 11);
  EXPECT_EQ(state.working.userBlock0, EncodeDebounceBlock(set));

  // Reading with profile 0 also fills profile 3's debounce from the shared user block.
  ProfileSet read;
  for (auto& record : read.profiles) record = DefaultProfile();
  EXPECT_EQ(ReadSensorBlock(driver_, read.profiles[0]), 0);
  EXPECT_EQ(ReadDebounce(driver_, read, 0), 0);
  const ProfileRecord& back = read.profiles[0];
  EXPECT_EQ(back.selectedStage, 1);
  EXPECT_EQ(back.stages, set.profiles[0].stages);
  EXPECT_EQ(back.base[0], 5);
  EXPECT_EQ(back.base[2], 2);
  EXPECT_EQ(back.base[526], 37);
  EXPECT_EQ(back.base[530], 1);
  EXPECT_EQ(back.base[3], 1) << "lift-off mode as the mouse reports it";
  EXPECT_EQ(back.base[527], 0x10);
  EXPECT_EQ(back.base[533], 22);
  EXPECT_EQ(read.profiles[3].base[533], 4);
}

// Two garbage replies make the read fail with 1, and the record equals PerformanceRecord() again,
// so nothing was decoded into it partway.
TEST_F(SettingsDeviceTest, AFailedReadLeavesTheRecord) {
  OpenAndGreet();
  vmouse::Faults faults;
  faults.garbageReplies = 2;
  mouse_.SetFaults(faults);
  ProfileRecord record = PerformanceRecord();
  EXPECT_EQ(ReadSensorBlock(driver_, record), 1);
  EXPECT_EQ(record, PerformanceRecord());
}

// Without OpenAndGreet the driver is not open, so no report reaches the mouse. DownloadMacro
// returns 1 here and on success in the tests below, so its result cannot tell the two apart.
TEST_F(SettingsDeviceTest, ClosedDriverSendsNothing) {
  ProfileRecord record = PerformanceRecord();
  EXPECT_EQ(WriteSensorBlock(driver_, record), 1);
  EXPECT_EQ(ReadSensorBlock(driver_, record), 1);
  EXPECT_EQ(record, PerformanceRecord());
  MacroRecord macro;
  EXPECT_EQ(DownloadMacro(driver_, 2, 0xB2, macro), 1) << "always 1";
  EXPECT_TRUE(Requests().empty());
}

// Five events with waits, then a movement event at index 5. Read back, a wait on a non-wait event
// becomes its own wait event, as the expected list in DownloadedMacroReadsBackAndIsKeptAsItsFile
// shows.
MacroRecord SampleMacro() {
  MacroRecord record;
  record.name = u"AB";
  record.loopType = 1;
  const MacroEvent events[] = {
      {0, 0x04, 0, 0, 0}, {0, 0x00, 0, 500, 0}, {1, 0x04, 0, 0, 0}, {0, 0x9A, 0, 20, 0}, {1, 0x9A, 0, 0, 0}};
  std::copy(std::begin(events), std::end(events), record.events.begin());
  record.events[5].code = kMovementEvent;
  record.events[5].SetMovement(300, -5);
  return record;
}

// 40 events plus the end event make 41 device events, sent in packets of 15, 15 and 11. The first
// packet has sub-command 0x00 and the rest 0x01, each event taking four bytes from byte 4. The
// name goes in UTF-16 units, one every two bytes. Loop type 2 sits at bit 5 of binding byte 5, and
// the mouse keeps 0x105 of 0x2105.
TEST_F(SettingsDeviceTest, DownloadSendsNameBindingAndPacketsOf15) {
  OpenAndGreet();
  MacroRecord record;
  for (int i = 0; i < 40; ++i) record.events[i] = {static_cast<std::uint8_t>(i % 2), 0x04, 0, 3, 0};
  record.name = u"AB";
  record.loopType = 2;
  EXPECT_EQ(DownloadMacro(driver_, 3, 0x2105, record), 1);
  const std::vector<vmouse::Report> requests = Requests();
  ASSERT_EQ(requests.size(), 5u) << "name, binding, 3 packets for 41 events";
  EXPECT_EQ(requests[0][1], 0x19);
  EXPECT_EQ(requests[0][2], 3);
  EXPECT_EQ(requests[0][4], 'A');
  EXPECT_EQ(requests[0][6], 'B');
  EXPECT_EQ(requests[1][1], 0x18);
  EXPECT_EQ(requests[1][4], 0x05);
  EXPECT_EQ(requests[1][5], 0x01 | 0x1C | (2 << 5));
  const int counts[] = {15, 15, 11};
  for (int p = 0; p < 3; ++p) {
    const vmouse::Report& packet = requests[2 + p];
    EXPECT_EQ(packet[0], 0x53);
    EXPECT_EQ(packet[1], p == 0 ? 0x00 : 0x01);
    EXPECT_EQ(packet[2], counts[p]);
  }
  EXPECT_EQ(requests[4][4 + 4 * 10 + 1], 0xFC) << "the end event";
  EXPECT_EQ(requests[4][4 + 4 * 11], 0) << "bytes without an event are 0";
  const vmouse::MouseState state = mouse_.State();
  const vmouse::SlotData& slot = state.working.profiles[0].slots[3];
  EXPECT_EQ(slot.events.size(), 41u);
  EXPECT_EQ(slot.bindingValue, 0x105);
  EXPECT_EQ(slot.playMode, 2);
}

// Even an empty record sends one packet: count 1, holding only the end event with 0xFC in its
// second byte.
TEST_F(SettingsDeviceTest, AnEmptyRecordIsNameBindingAndTheEndEvent) {
  OpenAndGreet();
  EXPECT_EQ(DownloadMacro(driver_, 12, 0xFF, MacroRecord{}), 1);
  const std::vector<vmouse::Report> requests = Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[2][2], 1);
  EXPECT_EQ(requests[2][4], 0x00);
  EXPECT_EQ(requests[2][5], 0xFC);
  EXPECT_EQ(requests[2][6], 0x00);
  EXPECT_EQ(requests[2][7], 0x00);
}

// The log is cleared after the download, so only the read's requests are counted below.
// ReadButtonMacro also saves what it read as the slot file.
TEST_F(SettingsDeviceTest, DownloadedMacroReadsBackAndIsKeptAsItsFile) {
  OpenAndGreet();
  const MacroRecord record = SampleMacro();
  // The name header of a button carries the macro number in its first unit.
  MacroRecord withHeader = record;
  withHeader.name = std::u16string(1, char16_t{7});
  DownloadMacro(driver_, 4, 0xB4, withHeader);
  mouse_.ClearLog();

  std::uint16_t macroNumber = 0;
  MacroRecord back;
  EXPECT_EQ(ReadButtonMacro(driver_, 2, 4, macroNumber, kMacroText, &back), 0);
  EXPECT_EQ(macroNumber, 7);
  EXPECT_EQ(back.name, u"") << "the name field is cleared again";
  EXPECT_EQ(back.loopType, 1);
  // {0, 0x9A, 0, 20, 0} returns as the key with wait 0 followed by a separate wait event of 20,
  // while the pure wait of 500 stays one event.
  std::vector<MacroEvent> expected = {
      {0, 0x04, 0, 0, 0}, {0, 0x00, 0, 500, 0}, {1, 0x04, 0, 0, 0}, {0, 0x9A, 0, 0, 0},
      {0, 0x00, 0, 20, 0}, {1, 0x9A, 0, 0, 0}, {0, kMovementEvent, 0, 0, 0}};
  expected[6].SetMovement(300, -5);
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(back.events[i], expected[i]) << i;
  EXPECT_TRUE(back.events[expected.size()].IsEnd());

  const std::vector<vmouse::Report> requests = Requests();
  ASSERT_EQ(requests.size(), 3u) << "name, binding, one group of events";
  EXPECT_EQ(requests[0][1], 0x19);
  EXPECT_EQ(requests[1][1], 0x18);
  EXPECT_EQ(requests[2][1], 0x10);
  EXPECT_EQ(requests[2][2], 15);

  MacroRecord file;
  LoadProfileMacro(file, 2, 4, kMacroText);
  EXPECT_EQ(file, back);
  EXPECT_TRUE(platform::FileExists(SlotFilePath(2, 4, kMacroText)));
}

// The slot's device events are set directly. The first becomes key 0x04 down plus a wait of 500,
// and the second key 0x04 up.
TEST_F(SettingsDeviceTest, ReadBackOfTheEdgeCaseButton) {
  OpenAndGreet();
  mouse_.ChangeState([](vmouse::MouseState& state) {
    state.working.profiles[0].slots[1].events = {{0x04, 0x3C, 0xE8, 0x03}, {0x04, 0x5C, 0x01, 0x00}, {0x00, 0xFC, 0, 0}};
  });
  std::uint16_t number = 9;
  MacroRecord back;
  EXPECT_EQ(ReadButtonMacro(driver_, 0, 1, number, kMacroText, &back), 0);
  EXPECT_EQ(back.events[0], (MacroEvent{0, 0x04, 0, 0, 0}));
  EXPECT_EQ(back.events[1], (MacroEvent{0, 0x00, 0, 500, 0}));
  EXPECT_EQ(back.events[2], (MacroEvent{1, 0x04, 0, 0, 0}));
  EXPECT_TRUE(back.events[3].IsEnd());
}

// 300 events are stored, but reading stops at 200: 13 groups of 15 give 195, plus one of 5. Each
// device event decodes to a step and its wait of 3, so event 399 is the 200th wait.
TEST_F(SettingsDeviceTest, ReadingStopsAfter200Events) {
  OpenAndGreet();
  mouse_.ChangeState([](vmouse::MouseState& state) {
    state.working.profiles[0].slots[0].events.assign(300, vmouse::DeviceEvent{0x05, 0x3C, 0x06, 0x00});
  });
  std::uint16_t number = 0;
  MacroRecord back;
  EXPECT_EQ(ReadButtonMacro(driver_, 0, 0, number, kMacroText, &back), 0);
  int readRequests = 0;
  for (const vmouse::Report& request : Requests()) readRequests += request[0] == 0x53;
  EXPECT_EQ(readRequests, 14) << "13 groups of 15 and one of 5";
  EXPECT_EQ(back.events[399], (MacroEvent{0, 0x00, 0, 3, 0})) << "200 steps, each with its wait";
}

// 198 events plus the end event make 199 device events, which is 13 packets of 15 plus one of 4.
// Read-back is compared with encode-then-decode of the record rather than the record itself,
// because decoding splits waits into their own events.
TEST_F(SettingsDeviceTest, ALargeMacroDownloadsAndReadsBack) {
  OpenAndGreet();
  MacroRecord record;
  for (int i = 0; i < 198; ++i) {
    record.events[i] = {static_cast<std::uint8_t>(i % 2), static_cast<std::uint8_t>(0x04 + (i / 2) % 26), 0,
                        static_cast<std::uint32_t>(i % 3 == 0 ? 0 : 10 * i), 0};
  }
  DownloadMacro(driver_, 0, 0xB0, record);
  const std::vector<vmouse::Report> requests = Requests();
  EXPECT_EQ(requests.size(), 16u) << "2 commands and 14 packets";
  EXPECT_EQ(mouse_.State().working.profiles[0].slots[0].events.size(), 199u);
  std::uint16_t number = 0;
  MacroRecord back;
  EXPECT_EQ(ReadButtonMacro(driver_, 0, 0, number, kMacroText, &back), 0);
  MacroRecord again;
  DecodeDeviceEvents(EncodeDeviceEvents(record), again);
  EXPECT_EQ(back.events, again.events);
}

}  // namespace
}  // namespace vespera

// The command set against the virtual mouse: the bytes of every request, the decoding of
// every reply, the read-back loop of SetActiveProfile and the slot transfer.
#include "device/SlotTransfer.h"
#include "support/DeviceFixture.h"

#include <functional>
#include <numeric>

namespace vespera::test {
namespace {

using vmouse::MouseState;

// Copies the first size bytes of a report. size must not exceed the report's length.
std::vector<std::uint8_t> Prefix(const vmouse::Report& report, std::size_t size) {
  return {report.begin(), report.begin() + static_cast<std::ptrdiff_t>(size)};
}

// The request padded with zeros to 64 bytes.
vmouse::Report Padded(std::initializer_list<std::uint8_t> bytes) {
  // Zero-initialised, so every byte after the given list is zero. The list must fit in the report.
  vmouse::Report report{};
  std::copy(bytes.begin(), bytes.end(), report.begin());
  return report;
}

// N bytes counting up from first, wrapping past 0xFF. Counting<60>(0x80) gives 0x80 to 0xBB.
template <std::size_t N>
std::array<std::uint8_t, N> Counting(std::uint8_t first) {
  std::array<std::uint8_t, N> bytes{};
  std::iota(bytes.begin(), bytes.end(), first);
  return bytes;
}

TEST_F(DeviceTest, EveryCommandSendsItsRequestBytes) {
  // Greeted, so every command below runs on an open mouse.
  OpenAndGreet();
  // Outputs shared by the read cases. Their values are not checked here.
  std::uint8_t byte = 0;
  std::uint16_t word = 0;
  DeviceState state{};
  ProfileNameBytes profileName{};
  SlotNameBytes slotName{};
  UserBlock userBlock{};
  ExtraSettings extra{};
  SensorBytes sensor{};
  FirmwareInfo firmware{};
  InfoBlock info{};
  std::array<std::uint8_t, 60> events{};
  // A 60-byte payload that exactly fills a report after its four-byte header.
  const auto sixty = Counting<60>(0x80);
  const struct {
    const char* name;
    std::function<int(CUSBDriver&)> call;
    vmouse::Report request;
  } cases[] = {
      {"GetDeviceInfo", [](CUSBDriver& d) { return d.GetDeviceInfo(); }, Padded({0x40, 0x20})},
      {"GetDeviceState", [&](CUSBDriver& d) { return d.GetDeviceState(state); }, Padded({0x40, 0x63})},
      {"SendSync", [](CUSBDriver& d) { return d.SendSync(); }, Padded({0x41, 0x80})},
      {"SetEventConfig mask", [](CUSBDriver& d) { return d.SetEventConfig(0x0000, 0x01000001, 1); },
       Padded({0x42, 0x00, 0, 0, 0x01, 0x00, 0x00, 0x01, 0x01})},
      {"SetEventConfig pending", [](CUSBDriver& d) { return d.SetEventConfig(0x0040, 0xFFFFFFFF, 9); },
       Padded({0x42, 0x00, 0x40, 0, 0x01})},
      {"AckEvent", [](CUSBDriver& d) { return d.AckEvent(); }, Padded({0x42, 0x10, 0x40, 0, 0x01})},
      {"SetActiveProfile", [](CUSBDriver& d) { return d.SetActiveProfile(3); },
       Padded({0x51, 0x00, 0, 0, 3})},
      {"GetActiveProfile", [&](CUSBDriver& d) { return d.GetActiveProfile(byte); }, Padded({0x52, 0x00})},
      {"SetProfileName", [](CUSBDriver& d) { return d.SetProfileName(2, u"G\u00e9"); },
       Padded({0x51, 0x01, 2, 0, 'G', 0, 0xE9, 0})},
      {"GetProfileName", [&](CUSBDriver& d) { return d.GetProfileName(4, profileName); },
       Padded({0x52, 0x01, 4, 0})},
      {"WriteUserBlock", [&](CUSBDriver& d) { return d.WriteUserBlock(0, sixty); },
       [&] {
         // Four header bytes and then sixty data bytes fill the report exactly.
         vmouse::Report r = Padded({0x51, 0x02, 0, 0});
         std::copy(sixty.begin(), sixty.end(), r.begin() + 4);
         return r;
       }()},
      {"ReadUserBlock", [&](CUSBDriver& d) { return d.ReadUserBlock(1, userBlock); },
       Padded({0x52, 0x02, 1, 0})},
      {"SetExtraSettings", [](CUSBDriver& d) { return d.SetExtraSettings(Counting<16>(1)); },
       Padded({0x51, 0x10, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16})},
      {"GetExtraSettings", [&](CUSBDriver& d) { return d.GetExtraSettings(extra); }, Padded({0x52, 0x10})},
      {"SetSlotBinding empty", [](CUSBDriver& d) { return d.SetSlotBinding(9, 0x3FF, 1); },
       Padded({0x51, 0x18, 9, 0, 0xFF, 0x3F})},
      {"SetSlotBinding loop", [](CUSBDriver& d) { return d.SetSlotBinding(3, 0x123, 3); },
       Padded({0x51, 0x18, 3, 0, 0x23, 0x7D})},
      {"SetSlotBinding wide", [](CUSBDriver& d) { return d.SetSlotBinding(0x0113, 0xFFFF, 0xFF); },
       Padded({0x51, 0x18, 0x13, 0x01, 0xFF, 0xFF})},
      {"GetSlotBinding", [&](CUSBDriver& d) { return d.GetSlotBinding(5, word, byte); },
       Padded({0x52, 0x18, 5, 0})},
      {"SetSlotName", [](CUSBDriver& d) { return d.SetSlotName(0x0113, Counting<3>(0x41)); },
       Padded({0x51, 0x19, 0x13, 0, 0x41, 0x42, 0x43})},
      {"GetSlotName", [&](CUSBDriver& d) { return d.GetSlotName(7, slotName); }, Padded({0x52, 0x19, 7, 0})},
      {"SetKeyFunction", [](CUSBDriver& d) { return d.SetKeyFunction(0xBE, 0x1234); },
       Padded({0x51, 0x20, 0xBE, 0, 0x34, 0x12})},
      {"GetKeyFunction", [&](CUSBDriver& d) { return d.GetKeyFunction(0xB2, word); },
       Padded({0x52, 0x20, 0xB2, 0})},
      {"SetPerformance", [](CUSBDriver& d) { return d.SetPerformance(Counting<10>(0x10)); },
       Padded({0x51, 0x40, 0, 0, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19})},
      {"GetPerformance", [&](CUSBDriver& d) { return d.GetPerformance(sensor); }, Padded({0x52, 0x40})},
      {"SetWheelFlags", [](CUSBDriver& d) { return d.SetWheelFlags(3); }, Padded({0x51, 0x41, 0, 0, 3})},
      {"GetWheelFlags", [&](CUSBDriver& d) { return d.GetWheelFlags(byte); }, Padded({0x52, 0x41})},
      {"SetReportInterval", [](CUSBDriver& d) { return d.SetReportInterval(8); },
       Padded({0x51, 0xF0, 0, 0, 8})},
      {"GetReportInterval", [&](CUSBDriver& d) { return d.GetReportInterval(byte); }, Padded({0x52, 0xF0})},
      {"WriteSlotEvents first", [](CUSBDriver& d) {
         // An 8-byte array with count 2 holds two events of four bytes each. The count goes to
         // byte 2.
         return d.WriteSlotEvents(std::array<std::uint8_t, 8>{0x04, 0x3C, 0xE8, 0x03, 0, 0xFC}, 2, true);
       },
       Padded({0x53, 0x00, 2, 0, 0x04, 0x3C, 0xE8, 0x03, 0, 0xFC})},
      {"WriteSlotEvents later", [&](CUSBDriver& d) { return d.WriteSlotEvents(sixty, 15, false); },
       [&] {
         // A later chunk puts 0x01 in byte 1 where the first chunk has 0x00. Here 15 events of
         // four bytes fill all 60 data bytes.
         vmouse::Report r = Padded({0x53, 0x01, 15, 0});
         std::copy(sixty.begin(), sixty.end(), r.begin() + 4);
         return r;
       }()},
      {"ReadSlotEvents first", [&](CUSBDriver& d) { return d.ReadSlotEvents(15, true, events); },
       Padded({0x53, 0x10, 15, 0})},
      {"ReadSlotEvents later", [&](CUSBDriver& d) { return d.ReadSlotEvents(4, false, events); },
       Padded({0x53, 0x11, 4, 0})},
      {"ReadSlotEvents capped", [&](CUSBDriver& d) { return d.ReadSlotEvents(40, false, events); },
       Padded({0x53, 0x11, 15, 0})},
      {"StoreSettings", [](CUSBDriver& d) { return d.StoreSettings(); }, Padded({0x50, 0x55})},
      {"ResetToDefaults", [](CUSBDriver& d) { return d.ResetToDefaults(); }, Padded({0x50, 0x10, 0, 0, 1})},
      {"Calibrate start", [&](CUSBDriver& d) { return d.Calibrate(0x01, 1, byte); },
       Padded({0x80, 0x01, 0, 0, 1})},
      {"Calibrate poll", [&](CUSBDriver& d) { return d.Calibrate(0x00, 0, byte); }, Padded({0x80, 0x00})},
      {"GetFirmwareInfo", [&](CUSBDriver& d) { return d.GetFirmwareInfo(firmware); }, Padded({0x12, 0x00})},
      {"GetInfoIndex", [&](CUSBDriver& d) { return d.GetInfoIndex(word); }, Padded({0x12, 0x01})},
      {"GetInfoBlock", [&](CUSBDriver& d) { return d.GetInfoBlock(1, info); }, Padded({0x12, 0x21})},
  };
  // Each command runs alone after a cleared log and must return 0. Only the first request is
  // compared, since some commands send more, as SetActiveProfile does with its read-back.
  for (const auto& c : cases) {
    mouse_.ClearLog();
    EXPECT_EQ(c.call(driver_), 0) << c.name;
    const std::vector<vmouse::Report> requests = Requests();
    ASSERT_FALSE(requests.empty()) << c.name;
    EXPECT_EQ(requests.front(), c.request) << c.name;
  }
}

TEST_F(DeviceTest, DeviceInformationAndStateAreDecoded) {
  mouse_.ChangeState([](MouseState& state) {
    // Little-endian: bytes 11 09 33 44 give word 0x44330911.
    state.identity.infoWord = {0x11, 0x09, 0x33, 0x44};
    state.identity.infoShort = 0xBEEF;
    state.identity.nameLength = 24;
    state.working.activeProfile = 4;
  });
  // Opened without greeting, so GetDeviceInfo below is the first to read these values.
  ASSERT_TRUE(driver_.OpenDevice());
  ASSERT_EQ(driver_.GetDeviceInfo(), 0);
  EXPECT_EQ(driver_.Information().word, 0x44330911u);
  EXPECT_EQ(driver_.Information().value, 0xBEEF);
  EXPECT_EQ(driver_.Information().nameLength, 24);
  // `word >> 8 & 0xFF` groups as (word >> 8) & 0xFF, which here is 0x09, that is 9.
  EXPECT_EQ(driver_.Information().word >> 8 & 0xFF, 9u) << "byte 5: the number of buttons";
  DeviceState state{};
  ASSERT_EQ(driver_.GetDeviceState(state), 0);
  EXPECT_EQ(state[4], 4) << "byte 8: the active profile";
}

TEST_F(DeviceTest, SettingsWrittenAreReadBackAndHeldByTheMouse) {
  OpenAndGreet();
  // Profile index 2 is made active, so the writes below land in working profile 2.
  ASSERT_EQ(driver_.SetActiveProfile(2), 0);
  const auto sensorIn = Counting<10>(0x20);
  const auto extraIn = Counting<16>(0x30);
  const auto userIn = Counting<60>(0x51);
  EXPECT_EQ(driver_.SetPerformance(sensorIn), 0);
  EXPECT_EQ(driver_.SetExtraSettings(extraIn), 0);
  EXPECT_EQ(driver_.WriteUserBlock(0, userIn), 0);
  EXPECT_EQ(driver_.SetWheelFlags(0x05), 0);
  EXPECT_EQ(driver_.SetReportInterval(4), 0);
  EXPECT_EQ(driver_.SetKeyFunction(0xBF, 0x2A05), 0);
  EXPECT_EQ(driver_.SetSlotBinding(12, 0x2C7, 2), 0);

  SensorBytes sensor{};
  ExtraSettings extra{};
  UserBlock user{};
  std::uint8_t wheel = 0, interval = 0, playMode = 0, profile = 0;
  std::uint16_t keyFunction = 0, binding = 0;
  EXPECT_EQ(driver_.GetPerformance(sensor), 0);
  EXPECT_EQ(driver_.GetExtraSettings(extra), 0);
  EXPECT_EQ(driver_.ReadUserBlock(0, user), 0);
  EXPECT_EQ(driver_.GetWheelFlags(wheel), 0);
  EXPECT_EQ(driver_.GetReportInterval(interval), 0);
  EXPECT_EQ(driver_.GetKeyFunction(0xBF, keyFunction), 0);
  EXPECT_EQ(driver_.GetSlotBinding(12, binding, playMode), 0);
  EXPECT_EQ(driver_.GetActiveProfile(profile), 0);
  EXPECT_EQ(sensor, sensorIn);
  EXPECT_EQ(extra, extraIn);
  EXPECT_EQ(user, userIn);
  EXPECT_EQ(wheel, 0x05);
  EXPECT_EQ(interval, 4);
  EXPECT_EQ(keyFunction, 0x2A05);
  EXPECT_EQ(binding, 0x2C7);
  EXPECT_EQ(playMode, 2);
  EXPECT_EQ(profile, 2);

  // The writes change only the mouse's working state. The committed state waits for StoreSettings.
  const MouseState state = mouse_.State();
  const vmouse::ProfileData& held = state.working.profiles[2];
  EXPECT_EQ(held.sensor, sensorIn);
  EXPECT_EQ(held.extraSettings, extraIn);
  EXPECT_EQ(held.reportInterval, 4);
  EXPECT_EQ(held.keyFunctions[8], 0x2A05);
  EXPECT_EQ(held.slots[12].bindingValue, 0x2C7);
  EXPECT_EQ(state.working.profiles[0], state.committed.profiles[0]) << "profile 0 untouched";
  EXPECT_NE(state.working, state.committed) << "nothing stored yet";
  // After storing, committed equals working.
  EXPECT_EQ(driver_.StoreSettings(), 0);
  EXPECT_EQ(mouse_.State().committed, mouse_.State().working);
}

TEST_F(DeviceTest, NameRepliesAreDecodedWithinTheNameLength) {
  struct NameCase {
    const char* name;
    std::uint8_t nameLength;
    std::vector<std::uint8_t> stored;  // the mouse's name bytes; the rest 0
    std::size_t expectedBytes;         // how many of them the output holds; the rest 0
  };
  // Each case expects the first min(nameLength, 32) stored bytes and zeros after them, or all
  // zeros when the stored name starts FF or 00 FF.
  const NameCase cases[] = {
      {"ordinary", 32, {'A', 0, 'B', 0}, 4},
      {"erased", 32, {0xFF, 0xFF, 'A', 0}, 0},
      {"00 FF is empty", 32, {0x00, 0xFF, 'A', 0}, 0},
      {"01 FF as it is", 32, {0x01, 0xFF, 'A', 0}, 4},
      {"full 32 bytes", 32, std::vector<std::uint8_t>(40, 'x'), 32},
      {"name length 0", 0, {'A', 0, 'B', 0}, 0},
      {"name length 8", 8, std::vector<std::uint8_t>(40, 'y'), 8},
      {"name length 255 is held to 32", 255, std::vector<std::uint8_t>(60, 'z'), 32},
  };
  // Opened but not greeted. Each case re-reads device info so that its own name length applies.
  ASSERT_TRUE(driver_.OpenDevice());
  for (const NameCase& c : cases) {
    mouse_.ChangeState([&](MouseState& state) {
      state.identity.nameLength = c.nameLength;
      state.working.profiles[1].name.fill(0);
      std::copy(c.stored.begin(), c.stored.end(), state.working.profiles[1].name.begin());
    });
    ASSERT_EQ(driver_.GetDeviceInfo(), 0);
    ProfileNameBytes name;
    // 0xEE marks bytes the read leaves alone. The expected zeros show that the output is cleared
    // past the name.
    name.fill(0xEE);
    EXPECT_EQ(driver_.GetProfileName(1, name), 0) << c.name;
    ProfileNameBytes expected{};
    // An erased name starts FF, and one starting 00 FF counts as empty. Either gives all zeros.
    const bool erasedOrEmpty = c.stored[0] == 0xFF || (c.stored[0] == 0 && c.stored[1] == 0xFF);
    if (!erasedOrEmpty) std::copy_n(c.stored.begin(), c.expectedBytes, expected.begin());
    EXPECT_EQ(name, expected) << c.name;
  }
}

TEST_F(DeviceTest, NameCommandsNeverCarryMoreThan32Bytes) {
  mouse_.ChangeState([](MouseState& state) { state.identity.nameLength = 255; });
  OpenAndGreet();
  // A name length of 255 is held to 32.
  EXPECT_EQ(driver_.NameLength(), 32u);
  const std::u16string longName(40, u'W');
  EXPECT_EQ(driver_.SetProfileName(0, longName), 0);
  vmouse::Report request = LastRequest();
  // Each 'W' unit is the byte 'W' and a zero, so 32 bytes hold 16 of them.
  EXPECT_EQ(std::count(request.begin() + 4, request.end(), 'W'), 16) << "16 characters, 32 bytes";
  // The 4 header bytes plus 32 name bytes end at byte 36, and everything from there on stays zero.
  EXPECT_TRUE(std::all_of(request.begin() + 36, request.end(), [](auto b) { return b == 0; }));

  const std::array<std::uint8_t, 60> bytes = Counting<60>(1);
  EXPECT_EQ(driver_.SetSlotName(10, bytes), 0);
  request = LastRequest();
  // Payload byte 31 is Counting's 32nd value, 32, at report byte 35. Byte 36 would have held 33
  // but is cut.
  EXPECT_EQ(request[35], 32);
  EXPECT_EQ(request[36], 0);
  SlotNameBytes slotName{};
  EXPECT_EQ(driver_.GetSlotName(10, slotName), 0);
  // Read back, the slot name is bytes 1 to 32.
  EXPECT_EQ(slotName, Counting<32>(1));
}

TEST_F(DeviceTest, ShortNameLengthCutsTheNamesSent) {
  // With name length 0 no name bytes are sent, only the header.
  mouse_.ChangeState([](MouseState& state) { state.identity.nameLength = 0; });
  OpenAndGreet();
  EXPECT_EQ(driver_.SetProfileName(0, u"Name"), 0);
  EXPECT_EQ(LastRequest(), Padded({0x51, 0x01, 0, 0}));
}

TEST_F(DeviceTest, ReadsThatMayBeEmptyClearTheirOutputOnlyAfterSuccess) {
  OpenAndGreet();
  // The mouse now holds FF-filled extra settings and slot name.
  mouse_.ChangeState([](MouseState& state) {
    state.working.profiles[0].extraSettings.fill(0xFF);
    state.working.profiles[0].slots[9].name.fill(0xFF);
  });
  ExtraSettings extra;
  // 0x55 shows whether a read wrote its output.
  extra.fill(0x55);
  SlotNameBytes slotName;
  slotName.fill(0x55);
  EXPECT_EQ(driver_.GetExtraSettings(extra), 0);
  EXPECT_EQ(driver_.GetSlotName(9, slotName), 0);
  EXPECT_EQ(extra, ExtraSettings{}) << "a reply beginning FF reads as empty";
  EXPECT_EQ(slotName, SlotNameBytes{});

  // The next two replies are dropped, so both reads fail with 1.
  mouse_.SetFaults({.dropReplies = 2});
  extra.fill(0x55);
  slotName.fill(0x55);
  EXPECT_EQ(driver_.GetExtraSettings(extra), 1);
  EXPECT_EQ(driver_.GetSlotName(9, slotName), 1);
  EXPECT_EQ(extra[0], 0x55) << "a failed read leaves the output";
  EXPECT_EQ(slotName[0], 0x55);
}

TEST_F(DeviceTest, FirmwareQueriesClearTheirOutputFirst) {
  OpenAndGreet();
  FirmwareInfo firmware;
  InfoBlock block;
  std::uint16_t index = 0;
  ASSERT_EQ(driver_.GetFirmwareInfo(firmware), 0);
  EXPECT_EQ(firmware[0], 0x12) << "the whole reply";
  EXPECT_EQ(ReadU32(&firmware[8]), 0x4227u);
  ASSERT_EQ(driver_.GetInfoIndex(index), 0);
  EXPECT_EQ(index, 1);
  ASSERT_EQ(driver_.GetInfoBlock(static_cast<std::uint8_t>(index), block), 0);
  EXPECT_EQ(block[2], 1);
  EXPECT_EQ(block[3], 2);

  // These queries zero their output before they send, so a failed read leaves zeros rather than
  // 0x55, unlike GetExtraSettings and GetSlotName.
  mouse_.SetFaults({.dropReplies = 2});
  firmware.fill(0x55);
  block.fill(0x55);
  EXPECT_EQ(driver_.GetFirmwareInfo(firmware), 1);
  EXPECT_EQ(driver_.GetInfoBlock(0, block), 1);
  EXPECT_EQ(firmware, FirmwareInfo{});
  EXPECT_EQ(block, InfoBlock{});
}

TEST_F(DeviceTest, InfoIndexIsTakenOnlyWhenTheMouseMarksItValid) {
  OpenAndGreet();
  mouse_.ChangeState([](MouseState& state) {
    // With tag 3 the index reply is ignored and the output keeps 0x5555. With tag 4 the index is
    // taken, 7.
    state.identity.infoIndexTag = 3;
    state.identity.appInfoIndex = 7;
  });
  std::uint16_t index = 0x5555;
  EXPECT_EQ(driver_.GetInfoIndex(index), 0);
  EXPECT_EQ(index, 0x5555);
  mouse_.ChangeState([](MouseState& state) { state.identity.infoIndexTag = 4; });
  EXPECT_EQ(driver_.GetInfoIndex(index), 0);
  EXPECT_EQ(index, 7);
}

TEST_F(DeviceTest, CalibrationRunsUntilTheMouseReportsItsResult) {
  OpenAndGreet();
  // The mouse answers three polls before it gives its result.
  mouse_.ChangeState([](MouseState& state) { state.calibrationPollsNeeded = 3; });
  std::uint8_t status = 0;
  EXPECT_EQ(driver_.Calibrate(0x01, 1, status), 0);
  std::vector<std::uint8_t> polls;
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(driver_.Calibrate(0x00, 0, status), 0);
    polls.push_back(status);
  }
  // 0x11 for the three polls the mouse needs, then 0x12 from the fourth on.
  EXPECT_EQ(polls, (std::vector<std::uint8_t>{0x11, 0x11, 0x11, 0x12, 0x12}));
  SensorBytes sensor{};
  EXPECT_EQ(driver_.GetPerformance(sensor), 0);
  EXPECT_EQ(sensor[9], 0x03) << "the lift-off code the surface gave";
  // Calibrate(0x01, 0) reports status 0.
  EXPECT_EQ(driver_.Calibrate(0x01, 0, status), 0);
  EXPECT_EQ(status, 0x00);
}

TEST_F(DeviceTest, ReadUserBlockGoesThroughTheWaitEvenWhenClosed) {
  // Register result 0 and an unplugged mouse keep OpenDevice from succeeding.
  hid_.SetRegisterResult(0);
  mouse_.Unplug();
  ASSERT_FALSE(driver_.OpenDevice());
  UserBlock block;
  block.fill(0x55);
  const auto start = std::chrono::steady_clock::now();
  // Unlike the commands in CommandsFailAtOnceWhenClosed, this read still waits at least 595 ms
  // before failing with 1, and leaves its output as it was.
  EXPECT_EQ(driver_.ReadUserBlock(0, block), 1);
  EXPECT_GE(ElapsedMilliseconds(start), 595);
  EXPECT_EQ(block[0], 0x55);
}

// --- SetActiveProfile ---

TEST_F(DeviceTest, SetActiveProfileConfirmsByReadingBack) {
  OpenAndGreet();
  EXPECT_EQ(driver_.SetActiveProfile(3), 0);
  const std::vector<vmouse::Report> requests = Requests();
  // One set and one read: the mouse showed profile 3 at the first read-back.
  ASSERT_EQ(requests.size(), 2u);
  // The read-back is GetActiveProfile's request.
  EXPECT_EQ(Prefix(requests[1], 5), (std::vector<std::uint8_t>{0x52, 0x00, 0, 0, 0}));
  EXPECT_EQ(mouse_.State().working.activeProfile, 3);
}

TEST_F(DeviceTest, SetActiveProfileReadsFiveTimesFromAMouseThatKeepsAnotherProfile) {
  OpenAndGreet();
  mouse_.ChangeState([](MouseState& state) {
    state.working.activeProfile = 1;
    // Locked, the mouse keeps profile 1 whatever is set.
    state.activeProfileLocked = true;
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(driver_.SetActiveProfile(3), 0) << "five reads that never show it are no failure";
  // The five reads take at least 50 ms in all.
  EXPECT_GE(ElapsedMilliseconds(start), 5 * 10);
  // One set plus five reads.
  EXPECT_EQ(Requests().size(), 6u);
  EXPECT_EQ(mouse_.State().working.activeProfile, 1);
}

TEST_F(DeviceTest, SetActiveProfileZeroTakesAFailedReadAsAMatch) {
  OpenAndGreet();
  // With replies dropped the set fails with 1, yet the read-back still runs once.
  mouse_.SetFaults({.dropReplies = 6});
  EXPECT_EQ(driver_.SetActiveProfile(0), 1);
  EXPECT_EQ(Requests().size(), 2u) << "the value read starts at 0, so one read is enough";
}

TEST_F(DeviceTest, SetActiveProfileDispatchesOnePendingMessage) {
  OpenAndGreet();
  // Two notices are queued on the owner window before the call.
  PostWindowMessage(owner_.Handle(), WM_DEVICE_NOTICE, 5, 0);
  PostWindowMessage(owner_.Handle(), WM_DEVICE_NOTICE, 6, 0);
  EXPECT_EQ(driver_.SetActiveProfile(1), 0);
  // The read-back loop dispatches exactly one of them.
  EXPECT_EQ(owner_.Dispatched(), 1u);
  EXPECT_EQ(owner_.Pump().size(), 2u);
}

TEST_F(DeviceTest, CommandsFailAtOnceWhenClosed) {
  hid_.SetRegisterResult(0);
  mouse_.Unplug();
  ASSERT_FALSE(driver_.OpenDevice());
  FirmwareInfo firmware;
  firmware.fill(0x55);
  const auto start = std::chrono::steady_clock::now();
  // Each of the three fails with 1.
  EXPECT_EQ(driver_.SetActiveProfile(2), 1);
  EXPECT_EQ(driver_.GetFirmwareInfo(firmware), 1);
  EXPECT_EQ(driver_.StoreSettings(), 1);
  // All three together take under 300 ms, with no wait like ReadUserBlock's.
  EXPECT_LT(ElapsedMilliseconds(start), 300);
  EXPECT_EQ(firmware[0], 0x55) << "not cleared: the command never started";
}

// --- slot transfer ---

std::vector<DeviceEventBytes> PressReleaseEvents(std::size_t count) {
  // Builds count - 1 events cycling key codes 4 to 29, alternating 0x3C and 0x5C, each with i as
  // its third byte, then the end event. A count of 0 or 1 gives only the end event.
  std::vector<DeviceEventBytes> events;
  for (std::size_t i = 0; i + 1 < count; ++i) {
    events.push_back({static_cast<std::uint8_t>(4 + i % 26), i % 2 ? std::uint8_t{0x5C} : std::uint8_t{0x3C},
                      static_cast<std::uint8_t>(i), 0});
  }
  events.push_back({0x00, 0xFC, 0x00, 0x00});
  return events;
}

TEST_F(DeviceTest, WrittenSlotIsHeldByTheMouseAndReadsBack) {
  OpenAndGreet();
  // 20 events: 19 key events plus the end event.
  const std::vector<DeviceEventBytes> events = PressReleaseEvents(20);
  const auto name = Counting<32>(0x61);
  // Slot 11, binding 0x105, play mode 3.
  EXPECT_EQ(WriteSlot(driver_, 11, name, 0x105, 3, events), 0);
  const std::vector<vmouse::Report> requests = Requests();
  // Name, binding, then the events in two reports of 15 and 5.
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(Prefix(requests[0], 4), (std::vector<std::uint8_t>{0x51, 0x19, 11, 0}));
  EXPECT_EQ(Prefix(requests[1], 6), (std::vector<std::uint8_t>{0x51, 0x18, 11, 0, 0x05, 0x7D}));
  EXPECT_EQ(Prefix(requests[2], 4), (std::vector<std::uint8_t>{0x53, 0x00, 15, 0}));
  EXPECT_EQ(Prefix(requests[3], 4), (std::vector<std::uint8_t>{0x53, 0x01, 5, 0}));
  // Five events of 4 bytes after the 4-byte header end at byte 24, and the rest stays zero.
  EXPECT_TRUE(std::all_of(requests[3].begin() + 24, requests[3].end(), [](auto b) { return b == 0; }));

  const MouseState state = mouse_.State();
  const vmouse::SlotData& held = state.working.profiles[0].slots[11];
  EXPECT_EQ(held.bindingValue, 0x105);
  EXPECT_EQ(held.playMode, 3);
  ASSERT_EQ(held.events.size(), 20u);
  EXPECT_EQ(held.events.back(), (vmouse::DeviceEvent{0x00, 0xFC, 0x00, 0x00}));

  mouse_.ClearLog();
  SlotContents slot;
  EXPECT_EQ(ReadSlot(driver_, 11, slot), 0);
  EXPECT_EQ(slot.events, events);
  EXPECT_EQ(slot.bindingValue, 0x105);
  EXPECT_EQ(slot.playMode, 3);
  EXPECT_EQ(slot.name, name);
  EXPECT_EQ(Requests().size(), 4u) << "name, binding and two reports of 15 events";
}

TEST_F(DeviceTest, ReadingAnErasedSlotStopsAtItsFirstEvent) {
  OpenAndGreet();
  SlotContents slot;
  // An erased slot reads as a single end event with binding 0x3FF.
  EXPECT_EQ(ReadSlot(driver_, 15, slot), 0);
  ASSERT_EQ(slot.events.size(), 1u);
  EXPECT_TRUE(IsEndEvent(slot.events[0]));
  EXPECT_EQ(slot.bindingValue, 0x3FF);
}

TEST_F(DeviceTest, ReadingStopsAfter200Events) {
  OpenAndGreet();
  mouse_.ChangeState([](MouseState& state) {
    // 250 events, more than a read takes.
    state.working.profiles[0].slots[2].events.assign(250, vmouse::DeviceEvent{0x04, 0x3C, 1, 0});
  });
  SlotContents slot;
  EXPECT_EQ(ReadSlot(driver_, 2, slot), 0);
  EXPECT_EQ(slot.events.size(), 200u);
  const std::vector<vmouse::Report> requests = Requests();
  // Name and binding, then 14 event reads: 13 of 15 events and a last one asking for 5, since 195
  // + 5 = 200.
  ASSERT_EQ(requests.size(), 2u + 14u);
  EXPECT_EQ(Prefix(requests.back(), 4), (std::vector<std::uint8_t>{0x53, 0x11, 5, 0}));
}

TEST_F(DeviceTest, ReadingStopsWhenACommandFails) {
  OpenAndGreet();
  mouse_.ChangeState([](MouseState& state) {
    state.working.profiles[0].slots[2].events.assign(100, vmouse::DeviceEvent{0x04, 0x3C, 1, 0});
  });
  // Name, binding and two reports of events go through; the cable is pulled at the third.
  mouse_.SetFaults({.unplugAfterCommands = 4});
  SlotContents slot;
  // The fault fails the fifth command, so ReadSlot returns 1 and keeps what it had read.
  EXPECT_EQ(ReadSlot(driver_, 2, slot), 1);
  // Two full reports of 15 events each.
  EXPECT_EQ(slot.events.size(), 30u);
  EXPECT_EQ(Requests().size(), 4u);
}

TEST_F(DeviceTest, ClearingASlotEmptiesItsBindingAndName) {
  OpenAndGreet();
  ASSERT_EQ(WriteSlot(driver_, 4, Counting<4>(0x41), 0x20, 1, PressReleaseEvents(3)), 0);
  mouse_.ClearLog();
  // ClearSlot sends exactly two requests.
  EXPECT_EQ(ClearSlot(driver_, 4), 0);
  const std::vector<vmouse::Report> requests = Requests();
  ASSERT_EQ(requests.size(), 2u);
  // The same binding bytes as SetSlotBinding with 0x3FF and play mode 1, then a slot name with no
  // bytes.
  EXPECT_EQ(requests[0], Padded({0x51, 0x18, 4, 0, 0xFF, 0x3F}));
  EXPECT_EQ(requests[1], Padded({0x51, 0x19, 4, 0}));
  const MouseState state = mouse_.State();
  const vmouse::SlotData& held = state.working.profiles[0].slots[4];
  EXPECT_EQ(held.bindingValue, 0x3FF);
  // The first 32 name bytes are zero.
  EXPECT_TRUE(std::all_of(held.name.begin(), held.name.begin() + 32, [](auto b) { return b == 0; }));
}

}  // namespace
}  // namespace vespera::test

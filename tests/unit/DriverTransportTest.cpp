// The driver's transport: registration, the interface list, the reply wait and the notices,
// against the virtual mouse in the same process.
#include "common/DebugLog.h"
#include "common/TextUtf.h"
#include "platform/HighResolutionClock.h"
#include "support/DeviceFixture.h"
#include "support/TempFolder.h"
#include "unit/FolderOverrides.h"
#include "unit/TestFiles.h"

#include <algorithm>
#include <array>
#include <string>
#include <thread>

namespace vespera::test {
namespace {

using vmouse::Faults;
using vmouse::kNormalInterfaceId;
using vmouse::kUpdateInterfaceId;

HidArrivalRecord Arrival(std::uint16_t id, std::uint32_t usagePage = kVendorUsagePage) {
  return {kDeviceArrived, id, 0x00010000, usagePage};
}

HidArrivalRecord Removal(std::uint16_t id) { return {kDeviceRemoved, id, 0x00010000, kVendorUsagePage}; }

// The fixture starts with the mouse attached, so opening registers instance 0 in three calls:
// filter, callback, register. It maps the instance to this driver and posts one plug message whose
// lParam 1 marks an arrival at position 0. The arrival also sets the opened flag.
TEST_F(DeviceTest, OpeningFiltersRegistersAndFindsTheAttachedMouse) {
  EXPECT_TRUE(driver_.OpenDevice());
  EXPECT_EQ(hid_.Calls(), (std::vector<std::string>{"SetFilter 0 0566 4227 1 1 FF00",
                                                     "SetCallback 0", "Register 0"}));
  EXPECT_EQ(DriverOfInstance(kNormalInstance), &driver_);
  const std::vector<WindowMessage> posted = owner_.Pump();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].message, WM_DEVICE_PLUG);
  EXPECT_EQ(posted[0].wParam, PlugWParam(0, kNormalInstance));
  EXPECT_EQ(posted[0].lParam, 1);
  EXPECT_EQ(driver_.OpenedFlag(), 1);
}

// Seven calls means three for the first open, one Release of instance 0, then the same three
// again, so the old registration is dropped before the new filter is set.
TEST_F(DeviceTest, OpeningAgainReleasesTheEarlierRegistrationFirst) {
  ASSERT_TRUE(driver_.OpenDevice());
  ASSERT_TRUE(driver_.OpenDevice());
  const std::vector<std::string> calls = hid_.Calls();
  ASSERT_EQ(calls.size(), 7u);
  EXPECT_EQ(calls[3], "Release 0");
  EXPECT_EQ(calls[4], "SetFilter 0 0566 4227 1 1 FF00");
}

// The normal driver's three calls come first, so call 3 is the update driver's filter for instance
// 1. The first Pump discards the initial arrival. In update mode the normal instance gets a
// removal (lParam 0) and the update instance an arrival (lParam 1). The normal driver's flag
// clears and its commands return 1.
TEST_F(DeviceTest, UpdateDriverRegistersInstanceOneForTheUpdateProduct) {
  IAP_CUSBDriver update(TestHid::Api());
  update.SetOwner(owner_.Handle());
  ASSERT_TRUE(driver_.OpenDevice());
  ASSERT_TRUE(update.OpenDevice());
  EXPECT_EQ(hid_.Calls().at(3), "SetFilter 1 0566 4228 1 1 FF00");
  EXPECT_EQ(DriverOfInstance(kUpdateInstance), &update);
  EXPECT_EQ(update.InstanceNumber(), kUpdateInstance);
  owner_.Pump();

  mouse_.EnterUpdateMode();
  const std::vector<WindowMessage> posted = owner_.Pump();
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0].wParam, PlugWParam(0, kNormalInstance));
  EXPECT_EQ(posted[0].lParam, 0);
  EXPECT_EQ(posted[1].wParam, PlugWParam(0, kUpdateInstance));
  EXPECT_EQ(posted[1].lParam, 1);
  EXPECT_EQ(update.FindInterfaceId(-1), kUpdateInterfaceId);
  EXPECT_EQ(driver_.OpenedFlag(), 0);
  std::uint8_t profile = 0;
  EXPECT_EQ(driver_.GetActiveProfile(profile), 1);
}

// A register result of 0 makes OpenDevice fail and leaves no interface. A command then returns 1
// well under the 600 ms reply wait and writes no request. The first arrival after plugging in sets
// the flag, and commands work.
TEST_F(DeviceTest, FailedRegistrationFailsCommandsAtOnceUntilTheFirstArrival) {
  hid_.SetRegisterResult(0);
  mouse_.Unplug();
  EXPECT_FALSE(driver_.OpenDevice());
  const auto start = std::chrono::steady_clock::now();
  DeviceState state{};
  EXPECT_EQ(driver_.GetDeviceState(state), 1);
  EXPECT_LT(ElapsedMilliseconds(start), 300) << "no write and no wait without an interface";
  EXPECT_TRUE(Requests().empty());

  mouse_.Plug();
  owner_.Pump();
  EXPECT_EQ(driver_.OpenedFlag(), 1);
  EXPECT_EQ(driver_.GetDeviceState(state), 0);
  EXPECT_EQ(state[0], 1) << "byte 4: ready";
}

// Each record posts exactly one plug message, and its lParam echoes the record's state. For an
// arrival the posted position is the list size before appending. A removal posts the index it had,
// or the list size when the id is unknown: removing 0x77 from three entries posts 3 and clears the
// flag. A re-arrival goes to the end. A foreign usage page still enters the list.
TEST_F(DeviceTest, InterfaceListFollowsArrivalsAndRemovals) {
  mouse_.Unplug();
  ASSERT_TRUE(driver_.OpenDevice());
  struct Step {
    HidArrivalRecord record;
    std::uintptr_t postedPosition;
    std::vector<std::uint16_t> listAfter;
    int openedAfter;
  };
  const Step steps[] = {
      {Arrival(0x11), 0, {0x11}, 1},
      {Arrival(0x12), 1, {0x11, 0x12}, 1},
      {Arrival(0x13, 0x0001), 2, {0x11, 0x12, 0x13}, 1},
      {Removal(0x11), 0, {0x12, 0x13}, 1},
      {Arrival(0x11), 2, {0x12, 0x13, 0x11}, 1},
      {Removal(0x77), 3, {0x12, 0x13, 0x11}, 0},  // never seen: count posted, flag cleared
      {Arrival(0x14), 3, {0x12, 0x13, 0x11, 0x14}, 1},
      {Removal(0x14), 3, {0x12, 0x13, 0x11}, 1},
      {Removal(0x12), 0, {0x13, 0x11}, 1},
      {Removal(0x13), 0, {0x11}, 1},
      {Removal(0x11), 0, {}, 0},
      {Removal(0x11), 0, {}, 0},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    const Step& step = steps[i];
    hid_.InjectNotify(kNormalInstance, step.record);
    const std::vector<WindowMessage> posted = owner_.Pump();
    ASSERT_EQ(posted.size(), 1u) << "step " << i;
    EXPECT_EQ(posted[0].message, WM_DEVICE_PLUG) << "step " << i;
    EXPECT_EQ(posted[0].wParam, PlugWParam(step.postedPosition, kNormalInstance)) << "step " << i;
    EXPECT_EQ(posted[0].lParam, step.record.state) << "step " << i;
    std::vector<std::uint16_t> list;
    for (const _DEVICE_STATE& entry : driver_.AttachedInterfaces()) {
      list.push_back(static_cast<std::uint16_t>(entry.dwDeviceID));
    }
    EXPECT_EQ(list, step.listAfter) << "step " << i;
    EXPECT_EQ(driver_.OpenedFlag(), step.openedAfter) << "step " << i;
  }
}

// Only a sent notify with wParam 1, a non-null record and an arrival or removal state changes
// anything. wParam 2, a null lParam and state 7 post nothing and leave the one interface.
TEST_F(DeviceTest, NotifyMessagesOtherThanAnArrivalRecordChangeNothing) {
  ASSERT_TRUE(driver_.OpenDevice());
  owner_.Pump();
  HidArrivalRecord record = Arrival(0x21);
  PostWindowMessage(driver_.Handle(), kHidNotifyMessage, 2, reinterpret_cast<std::intptr_t>(&record));
  SendWindowMessage(driver_.Handle(), kHidNotifyMessage, 1, 0);
  record.state = 7;
  SendWindowMessage(driver_.Handle(), kHidNotifyMessage, 1, reinterpret_cast<std::intptr_t>(&record));
  EXPECT_TRUE(owner_.Pump().empty());
  EXPECT_EQ(driver_.AttachedInterfaces().size(), 1u);
}

// Interfaces on usage pages 0x000C and 0x0001 are skipped, leaving 0x32 then 0x34. The cases show
// -1 and 0 give the first vendor interface, and 1 the second. Positions out of range, 2, 9 or -5,
// give the last. An empty list gives 0.
TEST_F(DeviceTest, FindInterfaceIdCountsOnlyVendorInterfaces) {
  mouse_.Unplug();
  ASSERT_TRUE(driver_.OpenDevice());
  EXPECT_EQ(driver_.FindInterfaceId(-1), 0) << "an empty list gives 0";
  for (const HidArrivalRecord& record :
       {Arrival(0x31, 0x000C), Arrival(0x32), Arrival(0x33, 0x0001), Arrival(0x34)}) {
    hid_.InjectNotify(kNormalInstance, record);
  }
  owner_.Pump();
  const struct {
    int position;
    std::uint16_t id;
  } cases[] = {{-1, 0x32}, {0, 0x32}, {1, 0x34}, {2, 0x34}, {9, 0x34}, {-5, 0x34}};
  for (const auto& c : cases) EXPECT_EQ(driver_.FindInterfaceId(c.position), c.id) << c.position;
}

// SendCommand returns the reply with the request's key in the caller's report. Byte 0 keeps 0x52,
// and byte 4 carries the active profile 3 set in the mouse.
TEST_F(DeviceTest, CommandTakesTheReplyWithItsKey) {
  OpenAndGreet();
  mouse_.ChangeState([](vmouse::MouseState& state) { state.working.activeProfile = 3; });
  DeviceReport report = MakeRequest(0x52, 0x00);
  EXPECT_EQ(driver_.SendCommand(report), 0);
  EXPECT_EQ(report[0], 0x52);
  EXPECT_EQ(report[4], 3);
  EXPECT_EQ(LastRequest()[0], 0x52);
}

// Each fault leaves the request unanswered, so the command returns 1 only after the full 600 ms
// wait. This holds even when the write itself was refused. The caller's bytes stay 0xEE. After the
// faults clear and the mouse is idle, the next command succeeds, so a failed wait leaves nothing
// that breaks later commands.
TEST_F(DeviceTest, RepliesThatDoNotAnswerTheRequestEndInTheWait) {
  OpenAndGreet();
  const struct {
    const char* name;
    Faults faults;
  } cases[] = {
      {"dropped", {.dropReplies = 1}},
      {"wrong key", {.wrongKeyReplies = 1}},
      {"garbage", {.garbageReplies = 1}},
      {"refused write", {.refuseWrites = true}},
  };
  for (const auto& c : cases) {
    mouse_.SetFaults(c.faults);
    std::array<std::uint8_t, 20> state{};
    state.fill(0xEE);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(driver_.GetDeviceState(state), 1) << c.name;
    const long long elapsed = ElapsedMilliseconds(start);
    EXPECT_GE(elapsed, 595) << c.name << ": the wait lasts its 600 ms";
    EXPECT_LT(elapsed, 3000) << c.name;
    EXPECT_EQ(state[0], 0xEE) << c.name << ": the output stays as it was";
    mouse_.SetFaults({});
    mouse_.WaitUntilIdle();
    EXPECT_EQ(driver_.GetDeviceState(state), 0) << c.name << ": the next command works";
  }
  EXPECT_TRUE(owner_.Pump().empty()) << "none of them is a notice";
}

// The first command fails at 600 ms, and its reply arrives at about 700 ms. GetActiveProfile's own
// reply is delayed 250 ms, so the stray reply lands during that wait. It is ignored and posts no
// notice, and the profile read is 2.
TEST_F(DeviceTest, LateReplyIsDroppedWhenAnotherRequestIsPending) {
  OpenAndGreet();
  mouse_.ChangeState([](vmouse::MouseState& state) { state.working.activeProfile = 2; });
  mouse_.SetFaults({.lateReplies = 1, .lateDelay = std::chrono::milliseconds(700)});
  DeviceState state{};
  EXPECT_EQ(driver_.GetDeviceState(state), 1);
  // The late GetDeviceState reply comes while GetActiveProfile waits for its own.
  mouse_.SetLatency(std::chrono::milliseconds(250));
  std::uint8_t profile = 9;
  EXPECT_EQ(driver_.GetActiveProfile(profile), 0);
  EXPECT_EQ(profile, 2);
  EXPECT_TRUE(owner_.Pump().empty());
}

// The copy has the same key and value 4 but arrives while nothing waits. The next command still
// reports 3, so an input between commands is discarded rather than saved for the next request.
TEST_F(DeviceTest, ACopyOfAReplyBetweenCommandsDoesNotAnswerTheNextOne) {
  OpenAndGreet();
  mouse_.ChangeState([](vmouse::MouseState& state) { state.working.activeProfile = 2; });
  std::uint8_t profile = 9;
  ASSERT_EQ(driver_.GetActiveProfile(profile), 0);
  ASSERT_EQ(profile, 2);
  // A second copy of that reply, with another value, while no request waits.
  const std::array<std::uint8_t, kHidInputLength> copy{0, 0x52, 0x00, 0, 0, 4};
  hid_.InjectInput(kNormalInstance, kNormalInterfaceId, copy.data(), kHidInputLength);
  mouse_.ChangeState([](vmouse::MouseState& state) { state.working.activeProfile = 3; });
  ASSERT_EQ(driver_.GetActiveProfile(profile), 0);
  EXPECT_EQ(profile, 3) << "the mouse's own reply, not the copy";
}

// The wait spins for a short while and then sleeps: a reply answers its own command in
// either part, and a reply that never comes is not answered by an earlier one's signal.
TEST_F(DeviceTest, RepliesAnswerWhetherTheWaitSpinsOrSleeps) {
  using std::chrono::microseconds;
  OpenAndGreet();
  // The latencies run from none to 50 ms, so replies land both during the spin and during the
  // sleep. Two profile values per round stop an old result from passing. A dropped reply must
  // still fail even though the previous command was signalled.
  for (const microseconds latency : {microseconds(0), microseconds(500), microseconds(5'000), microseconds(50'000)}) {
    mouse_.SetLatency(latency);
    for (const std::uint8_t active : {1, 4}) {
      mouse_.ChangeState([&](vmouse::MouseState& state) { state.working.activeProfile = active; });
      std::uint8_t profile = 9;
      EXPECT_EQ(driver_.GetActiveProfile(profile), 0) << latency.count() << " us";
      EXPECT_EQ(profile, active) << latency.count() << " us";
    }
    mouse_.SetFaults({.dropReplies = 1});
    std::uint8_t profile = 9;
    EXPECT_EQ(driver_.GetActiveProfile(profile), 1) << latency.count() << " us: the dropped reply fails its command";
    EXPECT_EQ(profile, 9) << latency.count() << " us";
    mouse_.SetFaults({});
    mouse_.WaitUntilIdle();
  }
}

// About 100 ms in, the peer injects a report with the request's key. That ends the wait well
// before 600 ms and fills the caller's report. SendCommand still returns 1 because the write was
// refused.
TEST_F(DeviceTest, RefusedWriteWithAMatchingReportStillFails) {
  OpenAndGreet();
  mouse_.SetFaults({.refuseWrites = true});
  std::thread peer([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::array<std::uint8_t, kHidInputLength> input{0, 0x40, 0x63, 0, 0, 1, 2, 3};
    hid_.InjectInput(kNormalInstance, kNormalInterfaceId, input.data(), kHidInputLength);
  });
  DeviceReport report = MakeRequest(0x40, 0x63);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(driver_.SendCommand(report), 1);
  EXPECT_LT(ElapsedMilliseconds(start), 550) << "the matching report ends the wait";
  EXPECT_EQ(report[4], 1) << "and stands in the caller's report";
  peer.join();
}

// The reply is delayed 150 ms, and the three notices start 30 ms in, so they arrive while the
// command waits. Each is posted with wParam 0 and lParam 1, and the command still gets its own
// reply.
TEST_F(DeviceTest, NoticeDuringACommandIsPostedAndTheCommandGoesOn) {
  OpenAndGreet();
  mouse_.SetLatency(std::chrono::milliseconds(150));
  std::thread desk([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    mouse_.FloodNotices(3);
  });
  DeviceState state{};
  EXPECT_EQ(driver_.GetDeviceState(state), 0);
  desk.join();
  mouse_.WaitUntilIdle();
  const std::vector<WindowMessage> posted = owner_.Pump();
  ASSERT_EQ(posted.size(), 3u);
  for (const WindowMessage& message : posted) {
    EXPECT_EQ(message.message, WM_DEVICE_NOTICE);
    EXPECT_EQ(message.wParam, 0u);
    EXPECT_EQ(message.lParam, 1);
  }
}

// Only a 65-byte input beginning 0x42 0x20 posts, and only with index 0 or 0x40 in byte 2. With
// index 0 it posts when byte 4, 7 or 8 is non-zero, and wParam is byte 4 as it stands. Index 0x40
// always posts wParam 0. Lengths 64 and 66 post nothing.
TEST_F(DeviceTest, UnsolicitedReportsPostOnlyTheNoticesTheMouseMeans) {
  ASSERT_TRUE(driver_.OpenDevice());
  owner_.Pump();
  const struct {
    const char* name;
    std::vector<std::uint8_t> report;  // the 64 bytes after the report number
    std::uint32_t length;
    bool posts;
    std::uintptr_t wParam;
  } cases[] = {
      {"profile changed", {0x42, 0x20, 0, 0, 1}, 65, true, 1},
      {"byte 4 as it is", {0x42, 0x20, 0, 0, 0x37}, 65, true, 0x37},
      {"byte 7 alone", {0x42, 0x20, 0, 0, 0, 0, 0, 1}, 65, true, 0},
      {"byte 8 alone", {0x42, 0x20, 0, 0, 0, 0, 0, 0, 1}, 65, true, 0},
      {"bytes 4, 7 and 8 zero", {0x42, 0x20, 0, 0, 0, 5, 6, 0, 0, 9}, 65, false, 0},
      {"pending event", {0x42, 0x20, 0x40, 0, 0}, 65, true, 0},
      {"pending event with byte 4", {0x42, 0x20, 0x40, 0, 1}, 65, true, 0},
      {"other index", {0x42, 0x20, 0x41, 0, 1}, 65, false, 0},
      {"index in the high byte", {0x42, 0x20, 0x00, 0x40, 1}, 65, false, 0},
      {"other sub-command", {0x42, 0x21, 0, 0, 1}, 65, false, 0},
      {"FF AA", {0xFF, 0xAA, 0, 0, 1}, 65, false, 0},
      {"short", {0x42, 0x20, 0, 0, 1}, 64, false, 0},
      {"long", {0x42, 0x20, 0, 0, 1}, 66, false, 0},
  };
  for (const auto& c : cases) {
    std::array<std::uint8_t, 80> input{};
    // Offset 1 leaves input[0] as the report number 0, so the case's bytes line up with the
    // report's own indexes.
    std::copy(c.report.begin(), c.report.end(), input.begin() + 1);
    hid_.InjectInput(kNormalInstance, kNormalInterfaceId, input.data(), c.length);
    const std::vector<WindowMessage> posted = owner_.Pump();
    ASSERT_EQ(posted.size(), c.posts ? 1u : 0u) << c.name;
    if (!c.posts) continue;
    EXPECT_EQ(posted[0].message, WM_DEVICE_NOTICE) << c.name;
    EXPECT_EQ(posted[0].wParam, c.wParam) << c.name;
    EXPECT_EQ(posted[0].lParam, 1) << c.name;
  }
  // A null buffer with a valid length must post nothing.
  hid_.InjectInput(kNormalInstance, kNormalInterfaceId, nullptr, 65);
  EXPECT_TRUE(owner_.Pump().empty());
}

// With no owner, neither the notice nor the removal caused by unplugging reaches owner_'s queue.
TEST_F(DeviceTest, NoticeWithoutAnOwnerGoesNowhere) {
  driver_.SetOwner(nullptr);
  ASSERT_TRUE(driver_.OpenDevice());
  std::array<std::uint8_t, 65> input{0, 0x42, 0x20, 0, 0, 1};
  hid_.InjectInput(kNormalInstance, kNormalInterfaceId, input.data(), 65);
  mouse_.Unplug();
  EXPECT_TRUE(owner_.Pump().empty());
}

// The mouse sends no notices until SetEventConfig enables them. A profile press then gives two
// notices (profile changed with 1, pending event with 0), and a CPI press gives two with 0. Byte 8
// counts 2, so it includes the press made before reporting was configured.
TEST_F(DeviceTest, MouseButtonsSendNoticesOnceReportingIsConfigured) {
  OpenAndGreet();
  mouse_.PressProfileButton();
  mouse_.WaitUntilIdle();
  EXPECT_TRUE(owner_.Pump().empty()) << "no notices before SetEventConfig";

  EXPECT_EQ(driver_.SetEventConfig(0x0000, 0x01000001, 1), 0);
  EXPECT_EQ(driver_.SetEventConfig(0x0040), 0);
  mouse_.PressProfileButton();
  mouse_.PressCpiButton();
  mouse_.WaitUntilIdle();
  const std::vector<WindowMessage> posted = owner_.Pump();
  ASSERT_EQ(posted.size(), 4u);
  EXPECT_EQ(posted[0].wParam, 1u) << "the profile changed";
  EXPECT_EQ(posted[1].wParam, 0u) << "the pending-event notice";
  EXPECT_EQ(posted[2].wParam, 0u) << "the CPI stage changed";
  EXPECT_EQ(posted[3].wParam, 0u);
  DeviceState state{};
  EXPECT_EQ(driver_.GetDeviceState(state), 0);
  EXPECT_EQ(state[0], 1) << "byte 4: ready";
  EXPECT_EQ(state[4], 2) << "byte 8: two presses of the profile button";
  EXPECT_EQ(driver_.AckEvent(), 0);
}

// With unplugAfterCommands 1, the first command succeeds and the unplug lands during the second,
// which fails and posts a removal with lParam 0. The third fails within 300 ms without waiting.
// Plugging back in makes commands work again.
TEST_F(DeviceTest, UnplugDuringACommandFailsItAndLaterCommandsFailAtOnce) {
  OpenAndGreet();
  mouse_.SetFaults({.unplugAfterCommands = 1});
  std::uint8_t profile = 0;
  EXPECT_EQ(driver_.GetActiveProfile(profile), 0);
  EXPECT_EQ(driver_.GetActiveProfile(profile), 1);
  const std::vector<WindowMessage> posted = owner_.Pump();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].message, WM_DEVICE_PLUG);
  EXPECT_EQ(posted[0].lParam, 0);
  EXPECT_EQ(driver_.OpenedFlag(), 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(driver_.GetActiveProfile(profile), 1);
  EXPECT_LT(ElapsedMilliseconds(start), 300);

  mouse_.Plug();
  owner_.Pump();
  EXPECT_EQ(driver_.GetActiveProfile(profile), 0);
}

// Reports that answer nothing, sent as fast as another thread can, and 2,000 notices: no
// command waits longer than its own reply wait, commands get through meanwhile, and the
// driver answers normally once the flood is over. (How many get through while the flood
// runs depends on the machine's load, so that is not counted.)
TEST_F(DeviceTest, FloodOfReportsNeverStopsTheWindowThread) {
  OpenAndGreet();
  std::atomic<bool> stop{false};
  // The flood stops at 200,000 reports or when stop is set. It yields every 64 sends so the window
  // thread and the commands get scheduled.
  std::thread flood([this, &stop] {
    std::uint32_t seed = 7;
    std::array<std::uint8_t, kHidInputLength> input{};
    for (int sent = 0; sent < 200'000 && !stop.load(); ++sent) {
      for (auto& byte : input) {
        // This is a linear congruential step. Each byte takes the top eight bits, because the low
        // bits of such a generator repeat quickly.
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(seed >> 24);
      }
      input[1] = static_cast<std::uint8_t>(input[1] | 0x01);  // never a class the driver sends
      hid_.InjectInput(kNormalInstance, kNormalInterfaceId, input.data(), kHidInputLength);
      if (sent % 64 == 0) std::this_thread::yield();
    }
  });
  mouse_.FloodNotices(2000);
  std::uint8_t profile = 9;
  int succeeded = 0;
  long long longest = 0;
  // The test counts successes and the slowest of 50 commands. It asserts only that some succeeded
  // and none waited far beyond its 600 ms.
  for (int i = 0; i < 50; ++i) {
    const auto start = std::chrono::steady_clock::now();
    succeeded += driver_.GetActiveProfile(profile) == 0 ? 1 : 0;
    longest = std::max(longest, ElapsedMilliseconds(start));
  }
  stop = true;
  flood.join();
  EXPECT_GT(succeeded, 0);
  EXPECT_LT(longest, 3000) << "a command waits at most its 600 ms and the scheduling around it";
  mouse_.WaitUntilIdle();
  owner_.Pump();
  profile = 9;
  // Once the flood and the notices are drained, a command answers with the mouse's own value, 0
  // here, not a byte from the flood.
  EXPECT_EQ(driver_.GetActiveProfile(profile), 0);
  EXPECT_EQ(profile, 0);
}

TEST_F(DeviceTest, PausesWaitAtLeastTheirTime) {
  auto start = std::chrono::steady_clock::now();
  // DelayMicroseconds(20,000) must last at least 20 ms. A zero delay must return.
  CUSBDriver::DelayMicroseconds(20'000);
  EXPECT_GE(ElapsedMilliseconds(start), 20);
  CUSBDriver::DelayMicroseconds(0);

  start = std::chrono::steady_clock::now();
  SleepMilliseconds(20);
  EXPECT_GE(ElapsedMilliseconds(start), 20);

  // A pause counted from an earlier moment waits only for what is left of it.
  const std::int64_t millisecond = HighResolutionFrequency() / 1000;
  const std::int64_t from = HighResolutionCounter();
  SleepUntilCounter(from + 30 * millisecond);
  EXPECT_GE(HighResolutionCounter() - from, 30 * millisecond);
  const std::int64_t passed = HighResolutionCounter();
  SleepUntilCounter(from);
  EXPECT_LT(HighResolutionCounter() - passed, 10 * millisecond) << "a deadline gone by does not wait";
}

// Destroying the driver removes it from the instance map. Notices sent afterwards reach the
// callback with no driver to deliver to.
TEST_F(DeviceTest, DestroyedDriverNoLongerReceivesInput) {
  {
    CUSBDriver other(TestHid::Api());
    ASSERT_TRUE(other.OpenDevice());
    EXPECT_EQ(DriverOfInstance(kNormalInstance), &other);
  }
  EXPECT_EQ(DriverOfInstance(kNormalInstance), nullptr);
  mouse_.FloodNotices(10);  // reaches the callback, which finds no driver
  mouse_.WaitUntilIdle();
}

TEST_F(DeviceTest, DebugLogTracesOpeningAndEveryExchange) {
  TempFolder desktop;
  // With no app-data folder and the desktop pointed at a temporary folder, the log is written
  // there as "TQ7 debug.log".
  ScopedFolderOverrides overrides({.appData = std::nullopt, .desktop = desktop.Path().u16string()});
  SetDebugFlag(true);
  OpenAndGreet();
  mouse_.SetFaults({.dropReplies = 1});
  std::uint8_t profile = 0;
  driver_.GetActiveProfile(profile);
  SetDebugFlag(false);
  driver_.GetActiveProfile(profile);
  // The first two bytes are dropped before the UTF-16LE text is decoded into UTF-8 for searching.
  const std::string log = Utf16ToUtf8(Utf16LeText(ReadBytes(desktop.Path() / "TQ7 debug.log").substr(2)));
  // The 0x40/0x20 exchange comes before both GetActiveProfile calls, so it is OpenAndGreet's. The
  // dropped 0x52 reply shows up as the error line.
  const char* expectedLines[] = {
      "Open USB Driver\r\n",
      "SetData Out: cmd:40, Key:20, Index:0, Data:0\r\n",
      "SetData In: cmd:40, Key:20, Index:0, Data:1\r\n",
      "SetData Out: cmd:52, Key:0, Index:0, Data:0\r\n",
      "SetData Error ...Error \r\n",
  };
  std::size_t from = 0;
  // Each search starts at the previous match, so the lines must appear in this order.
  for (const char* line : expectedLines) {
    const std::size_t at = log.find(line, from);
    ASSERT_NE(at, std::string::npos) << line << " in order, in\n" << log;
    from = at;
  }
  // The second GetActiveProfile ran with the flag off, so no SetData line may follow the error
  // line.
  EXPECT_EQ(log.find("SetData", log.find("SetData Error")+1), std::string::npos) << "nothing once the flag is off";
}

}  // namespace
}  // namespace vespera::test

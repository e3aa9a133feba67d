// HidDevice.dll as a program meets it: loaded, its five functions taken by ordinal, and the
// virtual mouse served by a `vmouse serve` process that the tests drive with `vmouse ctl`.
#include "program/ArrivalWindow.h"
#include "program/ChildProcess.h"
#include "program/HidDeviceOrdinals.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace vespera::test {
namespace {

// The two filters differ only in product id; Register below gives kNormalFilter to kNormalInstance
// and kUpdateFilter to any other instance.
constexpr HidFilter kNormalFilter{kMouseVendorId, kNormalProductId, 1, 1, kVendorUsagePage};
constexpr HidFilter kUpdateFilter{kMouseVendorId, kUpdateProductId, 1, 1, kVendorUsagePage};
constexpr std::uint32_t kVendorUsage = 0x00010000;  // usage 1 in the high 16 bits
// Device ids compared with the low 16 bits of an arrival's dwDeviceID and passed as the first
// argument of Write.
constexpr std::uint16_t kNormalId = 1;
constexpr std::uint16_t kUpdateId = 2;
// Milliseconds allowed for the server to write its port, for `vmouse ctl` and for the probe to
// exit.
constexpr DWORD kProgramWait = 30000;

// What the callbacks of both instances received, in order.
class InputLog {
 public:
  // Keeps its own copy of the bytes; the mutex lets callbacks arriving on the library's threads
  // add entries while the test thread searches with Find.
  void Add(int instance, const std::uint8_t* bytes, std::uint32_t length) {
    std::lock_guard lock(mutex_);
    entries_.push_back({instance, std::vector<std::uint8_t>(bytes, bytes + length)});
  }
  // The first report of the instance whose bytes 1-4 are these (report number in byte 0).
  std::optional<std::vector<std::uint8_t>> Find(int instance, std::array<std::uint8_t, 4> key) {
    std::lock_guard lock(mutex_);
    for (const auto& [from, bytes] : entries_) {
      // size() > 4 guarantees bytes 1-4 exist; e.g. a reply {0, 0x40, 0x20, 0, 0, ...} matches key
      // {0x40, 0x20, 0, 0}, because byte 0 holds the report number.
      if (from == instance && bytes.size() > 4 && std::equal(key.begin(), key.end(), bytes.begin() + 1)) {
        return bytes;
      }
    }
    return std::nullopt;
  }
  // SetUp calls this before every test, so Find only ever sees reports from the running test.
  void Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
  }

 private:
  std::mutex mutex_;
  std::vector<std::pair<int, std::vector<std::uint8_t>>> entries_;
};

// Global because the callbacks are plain function pointers with no context; each callback tags its
// entries with its own instance.
InputLog inputLog;
void NormalCallback(std::uint32_t, const std::uint8_t* bytes, std::uint32_t length) {
  inputLog.Add(kNormalInstance, bytes, length);
}
void UpdateCallback(std::uint32_t, const std::uint8_t* bytes, std::uint32_t length) {
  inputLog.Add(kUpdateInstance, bytes, length);
}

// A file name of this process alone (parallel test processes never share one).
std::wstring TemporaryFile(const wchar_t* what) {
  // The process id separates parallel test processes and the counter separates files within one
  // process, giving names such as vespera-ready-4120-2.txt.
  static int counter = 0;
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  return std::wstring(folder) + L"vespera-" + what + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
         std::to_wstring(++counter) + L".txt";
}

// The port the server wrote, once it is there.
unsigned ReadPort(const std::wstring& file) {
  // Stays 0 while the file is missing or does not yet hold a number, which is what Start's polling
  // waits on.
  unsigned port = 0;
  std::ifstream(std::filesystem::path(file)) >> port;
  return port;
}

// One `vmouse serve` for the whole program: HidDevice.dll picks its server once per process.
class ServedMouse {
 public:
  // Port 0 lets the server choose; the last test passes the previous port so the address already
  // set in VESPERA_VMOUSE stays valid.
  bool Start(unsigned port = 0) {
    const std::wstring portFile = TemporaryFile(L"port");
    if (!process_.Start(L"vmouse.exe", L"serve --latency 0 --port " + std::to_wstring(port) +
                                           L" --port-file \"" + portFile + L"\"")) {
      return false;
    }
    // Reset so a restart cannot succeed on the port read by an earlier Start.
    port_ = 0;
    // The lambda stores each read into port_, so after a timeout port_ is still 0 and Start
    // returns false.
    ArrivalWindow::PumpUntil([&] { return (port_ = ReadPort(portFile)) != 0; }, static_cast<int>(kProgramWait));
    DeleteFileW(portFile.c_str());
    return port_ != 0;
  }
  void Stop() { process_.Kill(); }
  unsigned Port() const { return port_; }
  std::wstring Address() const { return L"127.0.0.1:" + std::to_wstring(port_); }

  // Runs `vmouse ctl` against this server; its exit code.
  int Control(const std::wstring& command) const {
    ChildProcess ctl;
    if (!ctl.Start(L"vmouse.exe", L"ctl --server " + Address() + L" " + command)) return -1;
    // -1 when ctl cannot be started or has not exited within kProgramWait.
    return static_cast<int>(ctl.WaitForExit(kProgramWait).value_or(-1));
  }

 private:
  ChildProcess process_;
  unsigned port_ = 0;
};

class HidDeviceTest : public ::testing::Test {
 protected:
  static void TearDownTestSuite() {
    // Only server_ is deleted; library_ stays loaded for the rest of the process.
    delete server_;  // ends the server process
    server_ = nullptr;
  }

  // The server and the library are made by the first test of the process (in SetUp, so a
  // failure to start them fails that test rather than skipping it).
  void SetUp() override {
    // The pointer is set before the ASSERT, so when Start fails later tests skip this block and
    // fail on the port check below instead of starting another server.
    if (server_ == nullptr) {
      server_ = new ServedMouse;
      ASSERT_TRUE(server_->Start()) << "vmouse serve did not start";
      // Set before the library is loaded and registered, so HidDevice.dll in this process finds
      // this server.
      SetEnvironmentVariableW(L"VESPERA_VMOUSE", server_->Address().c_str());
    }
    ASSERT_NE(server_->Port(), 0u) << "no server";
    if (library_ == nullptr) {
      library_ = new HidDeviceOrdinals;
      ASSERT_TRUE(library_->Load()) << "HidDevice.dll or one of its ordinals is missing";
    }
    // Drops reports left over from the previous test's callbacks.
    inputLog.Clear();
  }
  void TearDown() override {
    // Releasing both instances after every test lets the next test register them afresh; nothing
    // is released when the library never loaded.
    if (library_ == nullptr || Hid().Release == nullptr) return;
    Hid().Release(kNormalInstance);
    Hid().Release(kUpdateInstance);
  }

  static const HidApi& Hid() { return library_->Api(); }

  // Filter and callback are set before Register because registration already reports the attached
  // mouse while it runs.
  static int Register(ArrivalWindow& window, int instance) {
    Hid().SetFilter(instance == kNormalInstance ? &kNormalFilter : &kUpdateFilter, instance);
    Hid().SetCallback(instance == kNormalInstance ? &NormalCallback : &UpdateCallback, instance);
    return Hid().Register(window.Handle(), kHidNotifyMessage, instance);
  }

  // A 64-byte request with its key in bytes 0-3.
  static std::array<std::uint8_t, 64> Request(std::uint8_t commandClass, std::uint8_t sub) {
    // E.g. Request(0x40, 0x20) gives {0x40, 0x20, 0, 0, ...}; replies echo these four bytes in
    // bytes 1-4, which is what InputLog::Find matches.
    std::array<std::uint8_t, 64> report{};
    report[0] = commandClass;
    report[1] = sub;
    return report;
  }

  static ServedMouse* server_;
  // Never unloaded: its threads serve the process until it ends.
  static HidDeviceOrdinals* library_;
};

ServedMouse* HidDeviceTest::server_ = nullptr;
HidDeviceOrdinals* HidDeviceTest::library_ = nullptr;

TEST_F(HidDeviceTest, ExportsItsFunctionsByOrdinalOnly) {
  // The function names are looked up only to prove that the library exports none of them by name.
  for (const char* name : {"HidRegister", "HidRelease", "HidSetFilter", "HidSetCallback", "HidWrite"}) {
    EXPECT_FALSE(library_->ExportsName(name)) << name;
  }
}

TEST_F(HidDeviceTest, RegistrationReportsTheAttachedMouseBeforeItReturns) {
  ArrivalWindow normal;
  ArrivalWindow update;
  EXPECT_NE(Register(normal, kNormalInstance), 0);
  EXPECT_NE(Register(update, kUpdateInstance), 0);
  // Checked without pumping messages: the arrival must already be recorded when Register returns.
  ASSERT_EQ(normal.Records().size(), 1u);
  const HidArrivalRecord& record = normal.Records()[0];
  EXPECT_EQ(record.state, kDeviceArrived);
  // Only the low 16 bits carry the device id.
  EXPECT_EQ(record.dwDeviceID & 0xFFFF, kNormalId);
  EXPECT_EQ(record.usage, kVendorUsage);
  EXPECT_EQ(record.usagePage, kVendorUsagePage);
  // Gives a late arrival for the update window time to show up before checking that none came.
  ArrivalWindow::PumpFor(100);
  EXPECT_TRUE(update.Records().empty()) << "the update filter takes no normal-mode mouse";
}

TEST_F(HidDeviceTest, RegisteringRefusesWhatCannotBeRegistered) {
  ArrivalWindow window;
  // Instance 2 gets a filter but Register must still refuse it, as it must a null window for a
  // valid instance.
  Hid().SetFilter(&kNormalFilter, 2);
  EXPECT_EQ(Hid().Register(window.Handle(), kHidNotifyMessage, 2), 0) << "instance 2";
  EXPECT_EQ(Hid().Register(nullptr, kHidNotifyMessage, kNormalInstance), 0) << "no window";
}

TEST_F(HidDeviceTest, ACommandIsAnsweredThroughTheCallback) {
  ArrivalWindow window;
  ASSERT_NE(Register(window, kNormalInstance), 0);
  const auto request = Request(0x40, 0x20);  // device information
  EXPECT_NE(Hid().Write(kNormalId, request.data(), 64, kNormalInstance), 0);
  std::optional<std::vector<std::uint8_t>> reply;
  ArrivalWindow::PumpUntil([&] { return (reply = inputLog.Find(kNormalInstance, {0x40, 0x20, 0, 0})).has_value(); }, 5000);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->size(), kHidInputLength);
  EXPECT_EQ((*reply)[0], 0) << "report number";
  // The reply is shifted by one because of the report number, so byte 5 of the answer sits at
  // index 6.
  EXPECT_EQ((*reply)[6], 9) << "byte 5 of the reply: nine buttons";
}

TEST_F(HidDeviceTest, WritesThatCannotGoOutFail) {
  ArrivalWindow window;
  const auto request = Request(0x40, 0x20);
  // Written before Register, so there is no interface for this instance yet.
  EXPECT_EQ(Hid().Write(kNormalId, request.data(), 64, kNormalInstance), 0) << "not registered";
  ASSERT_NE(Register(window, kNormalInstance), 0);
  const struct {
    const char* what;
    std::uint16_t id;
    const std::uint8_t* bytes;
    std::uint32_t length;
    int instance;
  } cases[] = {
      {"another length", kNormalId, request.data(), 63, kNormalInstance},
      {"no bytes", kNormalId, nullptr, 64, kNormalInstance},
      {"an interface not there", 0x77, request.data(), 64, kNormalInstance},
      {"an instance that does not exist", kNormalId, request.data(), 64, 5},
  };
  // Each case changes one argument of an otherwise valid write.
  for (const auto& c : cases) EXPECT_EQ(Hid().Write(c.id, c.bytes, c.length, c.instance), 0) << c.what;
  ASSERT_EQ(server_->Control(L"fault refuse-writes on"), 0);
  EXPECT_EQ(Hid().Write(kNormalId, request.data(), 64, kNormalInstance), 0) << "refused by the mouse";
  // Cleared before the last write so later tests meet a mouse that accepts writes.
  ASSERT_EQ(server_->Control(L"faults clear"), 0);
  EXPECT_NE(Hid().Write(kNormalId, request.data(), 64, kNormalInstance), 0);
}

TEST_F(HidDeviceTest, UnplugAndPlugAreARemovalAndAnArrival) {
  ArrivalWindow window;
  ASSERT_NE(Register(window, kNormalInstance), 0);
  // Drops the arrival from Register, leaving exactly the removal and the re-arrival for the size
  // check.
  window.Clear();
  ASSERT_EQ(server_->Control(L"unplug"), 0);
  ASSERT_TRUE(window.WaitFor(kDeviceRemoved));
  ASSERT_EQ(server_->Control(L"plug"), 0);
  ASSERT_TRUE(window.WaitFor(kDeviceArrived));
  ASSERT_EQ(window.Records().size(), 2u);
  EXPECT_EQ(window.Records()[0].dwDeviceID, kNormalId);
  EXPECT_EQ(window.Records()[1].dwDeviceID, kNormalId);
  const auto request = Request(0x52, 0x00);
  EXPECT_NE(Hid().Write(kNormalId, request.data(), 64, kNormalInstance), 0) << "usable again";
}

TEST_F(HidDeviceTest, TheUpdateModeInterfaceReachesOnlyTheUpdateRegistration) {
  ArrivalWindow normal;
  ArrivalWindow update;
  ASSERT_NE(Register(normal, kNormalInstance), 0);
  ASSERT_NE(Register(update, kUpdateInstance), 0);
  // After this Clear, the only record normal should get is the removal caused by switching modes.
  normal.Clear();
  ASSERT_EQ(server_->Control(L"update-mode on"), 0);
  ASSERT_TRUE(update.WaitFor(kDeviceArrived));
  ASSERT_TRUE(normal.WaitFor(kDeviceRemoved));
  EXPECT_EQ(update.Records()[0].dwDeviceID, kUpdateId);
  ArrivalWindow::PumpFor(100);
  EXPECT_EQ(normal.Records().size(), 1u) << "no arrival for instance 0";
  const auto request = Request(0x52, 0x00);
  // The update interface belongs to the update registration, so writing to it through instance 0
  // fails.
  EXPECT_EQ(Hid().Write(kUpdateId, request.data(), 64, kNormalInstance), 0) << "not instance 0's";
  EXPECT_NE(Hid().Write(kUpdateId, request.data(), 64, kUpdateInstance), 0);

  // Switching back leaves the mouse in normal mode for the tests that follow.
  ASSERT_EQ(server_->Control(L"update-mode off"), 0);
  ASSERT_TRUE(update.WaitFor(kDeviceRemoved));
  ASSERT_TRUE(normal.WaitFor(kDeviceArrived));
}

TEST_F(HidDeviceTest, TwoProcessesBothReceiveADeviceNotice) {
  ArrivalWindow window;
  ASSERT_NE(Register(window, kNormalInstance), 0);
  const std::wstring readyFile = TemporaryFile(L"ready");
  ChildProcess probe;
  // The probe registers instance 0 in its own process and creates readyFile once its mouse has
  // arrived.
  ASSERT_TRUE(probe.Start(L"hiddevice_probe.exe", L"notice \"" + readyFile + L"\""));
  ASSERT_TRUE(ArrivalWindow::PumpUntil([&] { return std::filesystem::exists(readyFile); }, kProgramWait))
      << "the second process registered and saw the mouse";
  DeleteFileW(readyFile.c_str());
  // Byte 4 carries the event mask; with reporting on, `profile-button` makes the mouse send a 0x42
  // 0x20 notice, which both this process's callback and the probe's OnInput must receive.
  auto events = Request(0x42, 0x00);  // event reporting on: mask 1
  events[4] = 1;
  ASSERT_NE(Hid().Write(kNormalId, events.data(), 64, kNormalInstance), 0);
  ASSERT_EQ(server_->Control(L"profile-button"), 0);
  EXPECT_TRUE(ArrivalWindow::PumpUntil([] { return inputLog.Find(kNormalInstance, {0x42, 0x20, 0, 0}).has_value(); }, 5000));
  EXPECT_EQ(probe.WaitForExit(kProgramWait), 0u) << "the second process received it too";
  ASSERT_EQ(server_->Control(L"unplug"), 0);  // back to the mouse's stored state
  ASSERT_EQ(server_->Control(L"plug"), 0);
}

TEST_F(HidDeviceTest, WithoutTheVariableTheWindowsBackendFindsNothing) {
  ChildProcess probe;
  // The probe runs with VESPERA_VMOUSE given no value; it exits 0 only when Register succeeded, no
  // arrival came and its write failed.
  ASSERT_TRUE(probe.Start(L"hiddevice_probe.exe", L"none", {{L"VESPERA_VMOUSE", std::nullopt}}));
  EXPECT_EQ(probe.WaitForExit(kProgramWait), 0u);
}

// Last: the server is replaced by a new one on the same port.
TEST_F(HidDeviceTest, ZLosingTheServerIsARemovalAndItsReturnAnArrival) {
  ArrivalWindow window;
  ASSERT_NE(Register(window, kNormalInstance), 0);
  ASSERT_TRUE(window.WaitFor(kDeviceArrived));
  window.Clear();
  // Kept so the replacement server listens on the address the library already uses.
  const unsigned port = server_->Port();
  server_->Stop();
  ASSERT_TRUE(window.WaitFor(kDeviceRemoved));
  const auto request = Request(0x52, 0x00);
  // Between the removal and the restart there is no interface, so the write fails.
  EXPECT_EQ(Hid().Write(kNormalId, request.data(), 64, kNormalInstance), 0) << "nobody to write to";
  ASSERT_TRUE(server_->Start(port));
  ASSERT_TRUE(window.WaitFor(kDeviceArrived));
  // After the new arrival, writes work again without registering anew.
  EXPECT_NE(Hid().Write(kNormalId, request.data(), 64, kNormalInstance), 0);
}

}  // namespace
}  // namespace vespera::test

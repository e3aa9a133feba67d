// KBHook.dll of the program folder under Wine, driven by SendInput: its six named entry
// points, the reports of keys, buttons, extra buttons and the wheel, the report switches,
// removal, reinstallation, unloading with hooks installed and an input flood.
#include "win32/HookTestSupport.h"

#include "platform/win32/WideText.h"
#include "support/PointerInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <thread>

namespace vespera::test {
namespace {

std::wstring HookLibraryPath() { return std::wstring(VESPERA_PROGRAM_FOLDER_W) + L"\\KBHook.dll"; }

// The names a loaded library exports, from its export directory.
std::set<std::string> ExportedNames(HMODULE library) {
  // Walks the image as it lies in memory. e_lfanew leads from the DOS header to the NT headers,
  // whose export entry gives the directory's offset from the base. The names array holds further
  // offsets from that same base.
  const auto* base = reinterpret_cast<const BYTE*>(library);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& entry = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
  const auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
  std::set<std::string> result;
  for (DWORD i = 0; i < exports->NumberOfNames; ++i) result.insert(reinterpret_cast<const char*>(base + names[i]));
  EXPECT_EQ(exports->NumberOfFunctions, exports->NumberOfNames) << "every export has its name";
  return result;
}

class HookLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    api_ = ProgramFolderHookLibrary();
    ASSERT_TRUE(api_.Complete());
    MoveTo({1900, 1060});  // clicks land on the empty desktop
  }
  void TearDown() override { StopHooks(api_); }

  // Installs both hooks to the collector with both reports on.
  void InstallBoth() {
    ASSERT_TRUE(api_.installhook(collector_.Handle()));
    ASSERT_TRUE(api_.installmousehook(collector_.Handle()));
    api_.enablehook(1);
    api_.enablemousehook(1);
  }

  HookApi api_;
  ReportCollector collector_;
};

TEST_F(HookLibraryTest, ExportsExactlyTheSixEntryPointsByName) {
  // GetModuleHandleW never loads a library. It finds this one only because it is already loaded,
  // here by SetUp.
  const HMODULE library = GetModuleHandleW(HookLibraryPath().c_str());
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(ExportedNames(library), (std::set<std::string>{"installhook", "removehook", "installmousehook",
                                                           "removemousehook", "enablehook", "enablemousehook"}));
}

TEST_F(HookLibraryTest, ReportsKeysWithScanCodeAndFlags) {
  InstallBoth();
  // A key report packs the scan code above the virtual key: 'A' with scan 0x1E gives 0x1E0041. The
  // flags are 0x01 for an extended key and 0x80 for a release. Home and keypad 7 share scan 0x47
  // and are told apart by virtual key and by the extended bit.
  const struct { const char* name; std::vector<INPUT> inputs; std::vector<HookReport> reports; } cases[] = {
      {"A", KeyStroke('A', 0x1E), {{0x1E0041, 0x00}, {0x1E0041, 0x80}}},
      {"Home (extended)", KeyStroke(VK_HOME, 0x47, KEYEVENTF_EXTENDEDKEY), {{0x470024, 0x01}, {0x470024, 0x81}}},
      {"keypad 7", KeyStroke(VK_NUMPAD7, 0x47), {{0x470067, 0x00}, {0x470067, 0x80}}},
      {"Enter", KeyStroke(VK_RETURN, 0x1C), {{0x1C000D, 0x00}, {0x1C000D, 0x80}}},
  };
  for (const auto& c : cases) {
    collector_.Clear();
    Send(c.inputs);
    ASSERT_TRUE(collector_.WaitForCount(c.reports.size())) << c.name;
    EXPECT_EQ(collector_.Reports(), c.reports) << c.name;
  }
}

TEST_F(HookLibraryTest, ReportsButtonsExtraButtonsAndTheWheelButNotMovements) {
  InstallBoth();
  const std::vector<INPUT> inputs = {
      MouseInput(MOUSEEVENTF_LEFTDOWN),         MouseInput(MOUSEEVENTF_LEFTUP),
      MouseInput(MOUSEEVENTF_RIGHTDOWN),        MouseInput(MOUSEEVENTF_RIGHTUP),
      MouseInput(MOUSEEVENTF_MIDDLEDOWN),       MouseInput(MOUSEEVENTF_MIDDLEUP),
      MouseInput(MOUSEEVENTF_MOVE, 0),          MouseInput(MOUSEEVENTF_XDOWN, XBUTTON1),
      MouseInput(MOUSEEVENTF_XUP, XBUTTON1),    MouseInput(MOUSEEVENTF_XDOWN, XBUTTON2),
      MouseInput(MOUSEEVENTF_XUP, XBUTTON2),    MouseInput(MOUSEEVENTF_WHEEL, WHEEL_DELTA),
      MouseInput(MOUSEEVENTF_WHEEL, static_cast<DWORD>(-WHEEL_DELTA)),
  };
  Send(inputs);
  // The first value is the mouse message. 0x201 to 0x208 are left, right and middle down and up;
  // 0x20B and 0x20C are an extra button with its number; 0x20A is the wheel with its signed delta.
  // The movement gives no report, so 13 inputs make 12 reports.
  const std::vector<HookReport> expected = {{0x201, 0}, {0x202, 0}, {0x204, 0}, {0x205, 0}, {0x207, 0},
                                            {0x208, 0}, {0x20B, 1}, {0x20C, 1}, {0x20B, 2}, {0x20C, 2},
                                            {0x20A, 120}, {0x20A, -120}};
  ASSERT_TRUE(collector_.WaitForCount(expected.size()));
  EXPECT_EQ(collector_.Reports(), expected);
}

// What is not reported is shown by a later report of the other kind arriving alone: the
// library posts in input order.
TEST_F(HookLibraryTest, AReportSwitchSilencesItsOwnKindOnly) {
  InstallBoth();
  // Keys are silenced first, so the wheel report arrives alone. Then the mouse is silenced, and
  // only the two reports of B come in: scan 0x30 and key 0x42.
  api_.enablehook(0);
  Send(KeyStroke('A', 0x1E));
  Send({MouseInput(MOUSEEVENTF_WHEEL, WHEEL_DELTA)});
  ASSERT_TRUE(collector_.WaitForCount(1));
  EXPECT_EQ(collector_.Reports(), (std::vector<HookReport>{{0x20A, 120}}));

  collector_.Clear();
  api_.enablehook(1);
  api_.enablemousehook(0);
  Send({MouseInput(MOUSEEVENTF_WHEEL, WHEEL_DELTA)});
  Send(KeyStroke('B', 0x30));
  ASSERT_TRUE(collector_.WaitForCount(2));
  EXPECT_EQ(collector_.Reports(), (std::vector<HookReport>{{0x300042, 0}, {0x300042, 0x80}}));
}

TEST_F(HookLibraryTest, RemovingTwiceOrWithoutInstallingIsHarmlessAndStopsTheReports) {
  // Removal before any install still answers true.
  EXPECT_TRUE(api_.removehook());
  EXPECT_TRUE(api_.removemousehook());
  InstallBoth();
  EXPECT_TRUE(api_.removehook());
  EXPECT_TRUE(api_.removehook());
  // Only the keyboard hook was removed, so the wheel still reports while the key, sent before it,
  // does not.
  Send(KeyStroke('A', 0x1E));
  Send({MouseInput(MOUSEEVENTF_WHEEL, WHEEL_DELTA)});
  ASSERT_TRUE(collector_.WaitForCount(1));
  EXPECT_EQ(collector_.Reports(), (std::vector<HookReport>{{0x20A, 120}}));
}

TEST_F(HookLibraryTest, InstallingAgainReportsToTheNewWindow) {
  InstallBoth();
  ReportCollector second;
  // Reinstalling the keyboard hook moves key reports to second. The mouse hook stays with
  // collector_, which receives only the wheel.
  ASSERT_TRUE(api_.installhook(second.Handle()));
  Send(KeyStroke('A', 0x1E));
  ASSERT_TRUE(second.WaitForCount(2));
  Send({MouseInput(MOUSEEVENTF_WHEEL, WHEEL_DELTA)});
  ASSERT_TRUE(collector_.WaitForCount(1));
  EXPECT_EQ(collector_.Reports(), (std::vector<HookReport>{{0x20A, 120}}));
}

TEST_F(HookLibraryTest, KeepsEveryReportOfAFloodOf10000EventsASecond) {
  InstallBoth();
  constexpr int kEvents = 10000;
  std::thread sender([] {
    const auto start = std::chrono::steady_clock::now();
    // Sends 100 batches of 50 keystrokes, 100 events each. Each batch is paced to end at start
    // plus (i + 100) / 10 ms, so i = 0 ends at 10 ms and the last at 1000 ms. That is about 10000
    // events a second.
    for (int i = 0; i < kEvents; i += 100) {
      for (int j = 0; j < 100; j += 2) Send(KeyStroke('A', 0x1E));
      std::this_thread::sleep_until(start + std::chrono::milliseconds((i + 100) / 10));
    }
  });
  const bool all = collector_.WaitForCount(kEvents, std::chrono::seconds(30));
  sender.join();
  EXPECT_TRUE(all) << collector_.Reports().size() << " reports";
  // Each keystroke gives one release report, so 5000 of them must arrive.
  EXPECT_EQ(std::count(collector_.Reports().begin(), collector_.Reports().end(), HookReport{0x1E0041, 0x80}),
            kEvents / 2);
}

// With hooks installed, a program frees the library: the hooks go on reporting, and once
// their window is gone the library removes them and unloads.
TEST(HookLibraryUnloadTest, UnloadsOnceTheHooksHaveNoWindowLeft) {
  // The unload check needs this test's load to be the library's only one. A load made earlier in
  // the process would keep it in memory.
  if (GetModuleHandleW(L"KBHook.dll") != nullptr) GTEST_SKIP() << "the library was loaded before this test";
  HMODULE library = LoadLibraryW(HookLibraryPath().c_str());
  ASSERT_NE(library, nullptr);
  // GetProcAddress gives a FARPROC, so the cast goes through void* to reach the typed pointer.
  auto install = reinterpret_cast<BOOL (*)(HWND)>(reinterpret_cast<void*>(GetProcAddress(library, "installhook")));
  auto collector = std::make_unique<ReportCollector>();
  ASSERT_TRUE(install(static_cast<HWND>(collector->Handle())));
  // Drops the test's only reference while the keyboard hook is still in.
  FreeLibrary(library);
  Send(KeyStroke('A', 0x1E));
  EXPECT_TRUE(collector->WaitForCount(2));
  EXPECT_NE(GetModuleHandleW(L"KBHook.dll"), nullptr) << "held while its hooks run";
  // Destroying the collector destroys the window the hook reports to, after which the library is
  // expected to go. The wait pumps messages while it checks.
  collector.reset();
  EXPECT_TRUE(PumpMessagesUntil([] { return GetModuleHandleW(L"KBHook.dll") == nullptr; }));
}

}  // namespace
}  // namespace vespera::test

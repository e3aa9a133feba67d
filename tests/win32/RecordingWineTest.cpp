// Recording under Wine: KBHook.dll of the program folder reporting to a small window that
// records as the macro editor does (its record, stop and clear buttons, its current macro),
// driven by SendInput; and KBHook missing, damaged or lacking entry points.
#include "recording/LoadHookLibrary.h"
#include "recording/PointerOnButtons.h"
#include "recording/core/MacroRecorder.h"
#include "win32/HookTestSupport.h"

#include "common/MarkupDoc.h"
#include "common/SkinResources.h"
#include "platform/win32/WideText.h"
#include "program/ProgramDriver.h"
#include "settings/KeyCodes.h"
#include "support/PointerInput.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <tlhelp32.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

namespace vespera::test {
namespace {

// A window with the macro editor's three recording buttons that records into its macro.
class RecordingWindow : public RecorderHost {
 public:
  // The recorder is handed this host and a clock that reads `now`. The fields macro, count and now
  // are declared before recorder_, so they already exist when it is built. The window does not
  // exist yet and is only handed to the recorder in Start.
  explicit RecordingWindow(const HookApi& api) : recorder_(*this, Language(), [this] { return now; }) {
    recorder_.SetHookApi(api);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = L"VesperaRecordingProbe";
    RegisterClassW(&windowClass);
    window_ = CreateWindowExW(WS_EX_TOPMOST, windowClass.lpszClassName, L"Recording probe", WS_POPUP | WS_VISIBLE, 240,
                              240, 320, 120, nullptr, nullptr, windowClass.hInstance, nullptr);
    // Messages sent during CreateWindowExW arrive before this pointer is stored, so Procedure
    // finds null for them and passes them on.
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    const wchar_t* captions[] = {L"Record", L"Stop", L"Clear"};
    for (int i = 0; i < 3; ++i) {
      // Buttons sit 100 pixels apart in a borderless popup at 240,240. The first covers screen x
      // 250 to 340 and y 280 to 320, and the third ends at x 540.
      buttons_[i] = CreateWindowExW(0, L"BUTTON", captions[i], WS_CHILD | WS_VISIBLE, 10 + i * 100, 40, 90, 40, window_,
                                    nullptr, windowClass.hInstance, nullptr);
    }
    SetForegroundWindow(window_);
    // The window is in front before any test sends input, so clicks aimed at its buttons land on
    // it.
    PumpMessagesUntil([&] { return GetForegroundWindow() == window_; });
  }
  ~RecordingWindow() override {
    // Recording stops while the window it was started on still exists.
    recorder_.Stop();
    DestroyWindow(window_);
  }

  MacroRecorder& Recorder() { return recorder_; }
  HWND Window() const { return window_; }
  POINT ButtonCentre(int index) const {
    RECT area{};
    GetWindowRect(buttons_[index], &area);
    // Screen coordinates for ClickAt: with the geometry above, the first button's centre is (295,
    // 300).
    return {(area.left + area.right) / 2, (area.top + area.bottom) / 2};
  }
  void Start() { recorder_.Start(window_); }

  // The steps without their waits, as "code/flag"; and the waits.
  std::vector<std::string> Steps() const {
    std::vector<std::string> steps;
    for (int i = 0; i < count; ++i) {
      // Waits are stored as events with code 0 (see AppendStep), and that is how they are told
      // apart here.
      if (macro.events[i].code == 0) continue;
      char text[16];
      // The format %02X/%d turns code 4 with flag 0 into "04/0".
      std::snprintf(text, sizeof text, "%02X/%d", macro.events[i].code, macro.events[i].flag);
      steps.push_back(text);
    }
    return steps;
  }
  bool WaitForSteps(std::size_t number) {
    // The list is rebuilt on each poll, and this is true once at least `number` steps are in.
    // Extra steps are only caught by the equality checks that follow.
    return PumpMessagesUntil([&] { return Steps().size() >= number; });
  }

  // RecorderHost
  bool PointerOnEditorButtons() override { return PointerOnButtons(window_, {buttons_[0], buttons_[1], buttons_[2]}); }
  int CurrentDeviceEvents() override { return CountDeviceEvents(macro); }
  void RenameCurrentMacro(std::u16string_view name) override { macro.name = name; }
  void AppendStep(const MacroEvent& step, std::uint32_t waitBefore) override {
    // A wait goes in only between steps: never before the first, and never when waitBefore is 0.
    // Both writes stop at kMacroEventCount, so a full macro drops later steps. A press and then a
    // release 70000 later give the press at 0, the wait at 1 and the release at 2.
    if (count > 0 && waitBefore != 0 && count < kMacroEventCount) macro.events[count++] = {0, 0, 0, waitBefore, 0};
    if (count < kMacroEventCount) macro.events[count++] = step;
  }

  // These are public so tests can read the macro and its event count, and move the injected clock
  // directly.
  MacroRecord macro;
  int count = 0;
  std::uint32_t now = 1000;

 private:
  static MarkupDoc& Language() {
    static MarkupDoc language;
    // The language is loaded once from the build's program folder and shared by every
    // RecordingWindow.
    if (language.Text().empty()) LoadDocument(language, BuildProgramFolder() + u"Strings.xml");
    return language;
  }
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<RecordingWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Only hook input messages go to the recorder, and they are consumed; everything else takes
    // the default path.
    if (self != nullptr && IsHookInputMessage(message)) {
      self->recorder_.OnHookInput({wParam, lParam});
      return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }

  MacroRecorder recorder_;
  HWND window_ = nullptr;
  HWND buttons_[3] = {};
};

// The threads of this process: KBHook's hook thread ends once its last hook is out.
int ThreadCount() {
  // A thread snapshot lists the threads of every process, so only those owned by this one are
  // counted. The hook thread shows as a difference of one.
  const win32::UniqueKernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  int count = 0;
  for (BOOL more = Thread32First(snapshot.get(), &entry); more; more = Thread32Next(snapshot.get(), &entry)) {
    count += entry.th32OwnerProcessID == GetCurrentProcessId();
  }
  return count;
}


class RecordingWineTest : public ::testing::Test {
 protected:
  // probe_ is built first, with the program folder's hook library. The key table is set
  // afterwards, but before any test starts recording.
  RecordingWineTest() : probe_(ProgramFolderHookLibrary()) {
    SetKeyTableFileForTests(BuildProgramFolder() + u"table.xml");
    // The pointer is parked far from the probe's buttons (screen x 250 to 540, y 280 to 320), so
    // the tests' clicks and wheel turns do not count as being on the editor buttons.
    MoveTo({1900, 1060});
  }
  ~RecordingWineTest() override { SetKeyTableFileForTests(u""); }

  RecordingWindow probe_;
};

TEST_F(RecordingWineTest, EveryConversionRowFromRealInput) {
  probe_.Recorder().SetDelayMode(DelayMode::NoWaits);
  probe_.Start();
  std::vector<INPUT> inputs;
  for (const auto& keys : {KeyStroke('A', 0x1E), KeyStroke(VK_HOME, 0x47, KEYEVENTF_EXTENDEDKEY),
                           KeyStroke(VK_NUMPAD7, 0x47), KeyStroke(0, 0x70, KEYEVENTF_SCANCODE),
                           KeyStroke(0, 0x73, KEYEVENTF_SCANCODE), KeyStroke(0, 0x79, KEYEVENTF_SCANCODE),
                           KeyStroke(0, 0x7B, KEYEVENTF_SCANCODE), KeyStroke(0, 0x7D, KEYEVENTF_SCANCODE)}) {
    inputs.insert(inputs.end(), keys.begin(), keys.end());
  }
  for (DWORD flags : {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP,
                      MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP}) {
    inputs.push_back(MouseInput(flags));
  }
  for (DWORD button : {XBUTTON1, XBUTTON2}) {
    inputs.push_back(MouseInput(MOUSEEVENTF_XDOWN, button));
    inputs.push_back(MouseInput(MOUSEEVENTF_XUP, button));
  }
  inputs.push_back(MouseInput(MOUSEEVENTF_WHEEL, WHEEL_DELTA));
  inputs.push_back(MouseInput(MOUSEEVENTF_WHEEL, static_cast<DWORD>(-WHEEL_DELTA)));
  // All 28 inputs (16 key events, 6 button events, 4 X button events and 2 wheel notches) go in
  // one Send, so they reach the hook in this order.
  Send(inputs);
  // There is one step per input, in input order, with flag 0 then 1 for each press and release.
  // The wheel ends the list: 9D/1 for +WHEEL_DELTA and 9D/0 for -WHEEL_DELTA.
  const std::vector<std::string> expected = {
      "04/0", "04/1", "4A/0", "4A/1", "5F/0", "5F/1", "88/0", "88/1", "87/0", "87/1", "8A/0", "8A/1", "8B/0", "8B/1",
      "89/0", "89/1", "9A/0", "9A/1", "9B/0", "9B/1", "9C/0", "9C/1", "9F/0", "9F/1", "9E/0", "9E/1", "9D/1", "9D/0"};
  EXPECT_TRUE(probe_.WaitForSteps(expected.size()));
  EXPECT_EQ(probe_.Steps(), expected);
}

TEST_F(RecordingWineTest, AHeldKeyGivesOnePressAndOneRelease) {
  probe_.Start();
  // Four downs come without an up between them, and the repeats must not add presses. The trailing
  // wheel notch makes the expected list end right after the release, so any extra step shows up as
  // a mismatch.
  Send({KeyInput('A', 0x1E), KeyInput('A', 0x1E), KeyInput('A', 0x1E), KeyInput('A', 0x1E),
        KeyInput('A', 0x1E, KEYEVENTF_KEYUP), MouseInput(MOUSEEVENTF_WHEEL, WHEEL_DELTA)});
  ASSERT_TRUE(probe_.WaitForSteps(3));
  EXPECT_EQ(probe_.Steps(), (std::vector<std::string>{"04/0", "04/1", "9D/1"}));
}

TEST_F(RecordingWineTest, TwoWheelNotchesAreBothRecorded) {
  probe_.Start();
  // Two identical notches in a row are not merged; each gives its own 9D/1.
  Send({MouseInput(MOUSEEVENTF_WHEEL, WHEEL_DELTA), MouseInput(MOUSEEVENTF_WHEEL, WHEEL_DELTA)});
  ASSERT_TRUE(probe_.WaitForSteps(2));
  EXPECT_EQ(probe_.Steps(), (std::vector<std::string>{"9D/1", "9D/1"}));
}

TEST_F(RecordingWineTest, ClicksOnTheRecordingButtonsAreNotRecordedButTheSameClickInAnotherProgramIs) {
  probe_.Start();
  // These clicks come while the probe is in front, and none of them reach the macro.
  for (int button = 0; button < 3; ++button) ClickAt(probe_.ButtonCentre(button));
  Send(KeyStroke('A', 0x1E));  // arrives after the clicks
  // Seeing the keystroke's two steps means the earlier clicks were already handled, so their
  // absence is settled.
  ASSERT_TRUE(probe_.WaitForSteps(2));
  EXPECT_EQ(probe_.Steps(), (std::vector<std::string>{"04/0", "04/1"}));

  // The game's window lies over the probe and comes to the front.
  ProgramProcess game;
  ASSERT_TRUE(game.Start(TestProgramFolder() + u"ArenaGame.exe"));
  HWND gameWindow = WaitForWindow(u"Arena");
  ASSERT_NE(gameWindow, nullptr);
  // The probe stops being topmost without taking activation, so the game's window can cover it.
  SetWindowPos(probe_.Window(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  PostMessageW(gameWindow, WM_APP + 1, 0, 0);
  ASSERT_TRUE(PumpMessagesUntil([&] { return GetForegroundWindow() == gameWindow; }));
  // This is the same screen point as the Record button, but it is now over the game's window, so
  // the click is recorded.
  ClickAt(probe_.ButtonCentre(0));
  ASSERT_TRUE(probe_.WaitForSteps(4));
  EXPECT_EQ(probe_.Steps(), (std::vector<std::string>{"04/0", "04/1", "9A/0", "9A/1"}));
  PostMessageW(gameWindow, WM_CLOSE, 0, 0);
}

TEST_F(RecordingWineTest, WaitsFollowTheInjectedClockOrAreLeftOut) {
  probe_.Start();
  Send({KeyInput('A', 0x1E)});
  ASSERT_TRUE(probe_.WaitForSteps(1));
  probe_.now += 70000;  // a 70-second pause
  Send({KeyInput('A', 0x1E, KEYEVENTF_KEYUP)});
  ASSERT_TRUE(probe_.WaitForSteps(2));
  // The count is three: the press, then a wait at index 1, then the release.
  ASSERT_EQ(probe_.count, 3);
  EXPECT_EQ(probe_.macro.events[1].delay, 70000u);
  EXPECT_EQ(probe_.macro.name, u"New macro");  // STR_SCRIPT

  // The macro is not cleared, so the new steps go after the three events above.
  probe_.Recorder().Stop();
  probe_.Recorder().SetDelayMode(DelayMode::NoWaits);
  probe_.Start();
  for (int i = 0; i < 3; ++i) {
    // The clock moves between strokes, but NoWaits keeps those waits out: the macro ends with 2 +
    // 6 steps and 3 + 6 events.
    probe_.now += 500;
    Send(KeyStroke('B', 0x30));
  }
  ASSERT_TRUE(probe_.WaitForSteps(8));
  EXPECT_EQ(probe_.count, 9) << "the 70-second wait and eight steps, no wait between them";
}

TEST_F(RecordingWineTest, AFloodOf10000EventsStopsAt198DeviceEventsAndLeavesNoHook) {
  probe_.Recorder().SetDelayMode(DelayMode::NoWaits);
  const int threadsBefore = ThreadCount();
  probe_.Start();
  // Starting the recording adds exactly one thread to this process.
  EXPECT_EQ(ThreadCount(), threadsBefore + 1) << "the hook thread";
  std::thread sender([] {
    const auto start = std::chrono::steady_clock::now();
    // Each batch is 50 keystrokes, or 100 events, and is held to finish by (i + 100) / 10 ms. That
    // is 10 ms for the first batch and 1000 ms for the hundredth, so 10000 events go out in about
    // a second.
    for (int i = 0; i < 10000; i += 100) {
      for (int j = 0; j < 100; j += 2) Send(KeyStroke('A', 0x1E));
      std::this_thread::sleep_until(start + std::chrono::milliseconds((i + 100) / 10));
    }
    Send({MouseInput(MOUSEEVENTF_WHEEL, WHEEL_DELTA)});
  });
  // Polls for up to 30 seconds until the cap of 198 device events is reached.
  const bool full = PumpMessagesUntil([&] { return CountDeviceEvents(probe_.macro) >= 198; }, std::chrono::seconds(30));
  sender.join();
  // Everything still queued is taken before the recording stops.
  PumpMessagesUntil([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_TRUE(full);
  // The count is still 198 after the queue drained, so the recorder took no event past its cap.
  EXPECT_EQ(CountDeviceEvents(probe_.macro), 198);
  probe_.Recorder().Stop();
  // After Stop, the hook thread ends and the thread count returns to its starting value.
  EXPECT_TRUE(PumpMessagesUntil([&] { return ThreadCount() == threadsBefore; })) << "no hook is left";
}

// KBHook missing, not a library, or a library without the entry points: every entry stays
// empty and recording still starts and stops.
TEST(HookLibraryLoadTest, AMissingOrDamagedLibraryLeavesTheEntriesEmpty) {
  // Three ways to fail: no file, a text file, and a real library from the program folder copied
  // under the hook's name.
  const struct { const char* name; const char* content; const char16_t* copyOf; } cases[] = {
      {"missing", nullptr, nullptr},
      {"a text file", "this is no library", nullptr},
      {"another library", nullptr, u"HidDevice.dll"},
  };
  for (const auto& c : cases) {
    // A fresh folder per case means the previous case's file is gone.
    TempFolder folder;
    if (c.content != nullptr) folder.WriteFile(u"KBHook.dll", c.content);
    if (c.copyOf != nullptr) {
      std::filesystem::copy_file(std::filesystem::path(BuildProgramFolder() + c.copyOf).lexically_normal(),
                                 folder.Path() / "KBHook.dll");
    }
    const HookApi api = LoadHookLibraryFrom(folder.File(u""));
    EXPECT_EQ(api.installhook, nullptr) << c.name;
    EXPECT_EQ(api.removehook, nullptr) << c.name;
    EXPECT_EQ(api.installmousehook, nullptr) << c.name;
    EXPECT_EQ(api.removemousehook, nullptr) << c.name;
    EXPECT_EQ(api.enablehook, nullptr) << c.name;
    EXPECT_EQ(api.enablemousehook, nullptr) << c.name;
    // The empty API is still handed to a recorder, which must start and stop without hooks and
    // record nothing.
    RecordingWindow probe(api);
    probe.Start();
    Send(KeyStroke('A', 0x1E));
    probe.Recorder().Stop();
    EXPECT_TRUE(probe.Steps().empty()) << c.name;
  }
}

}  // namespace
}  // namespace vespera::test

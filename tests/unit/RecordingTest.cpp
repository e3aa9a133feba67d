// Macro recording's portable core: KBHook's reports and their conversion into steps, the
// capture dialog's rule, the order of the hook calls, and the recording rules (doubled
// reports, held keys, the editor's own clicks, the device-event limit, the first step,
// waits from the injected tick count, keys without a name).
#include "recording/core/HookApi.h"
#include "recording/core/HookMessages.h"
#include "recording/core/MacroRecorder.h"

#include "platform/KeyboardLayout.h"
#include "settings/KeyCodes.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace vespera {
namespace {

// Minimal language markup for the recorder. The tests check only that the STR_SCRIPT text becomes
// the macro's name.
constexpr std::string_view kLanguage = R"(<?xml version="1.0" encoding="UTF-8"?>
<STRINGS>
  <VK>
    <Left_Button>Left button</Left_Button>
    <Right_Button>Right button</Right_Button>
    <Middle_Button>Middle button</Middle_Button>
    <MOUSE_WINDOWS_4>Forward button</MOUSE_WINDOWS_4>
    <MOUSE_WINDOWS_5>Back button</MOUSE_WINDOWS_5>
    <Mouse_Wheel_UP>Wheel up</Mouse_Wheel_UP>
    <Mouse_Wheel_DOWN>Wheel down</Mouse_Wheel_DOWN>
  </VK>
  <SCRIPT_SETTING>
    <STR_SCRIPT>Recorded macro</STR_SCRIPT>
  </SCRIPT_SETTING>
</STRINGS>)";

// Key goes through KeyboardReport, so tests pack keys exactly as the hook does. Mouse sets lParam
// directly, which holds the wheel delta or the extra-button number.
HookReport Key(unsigned vk, unsigned scan, std::intptr_t flags = 0) { return KeyboardReport(vk, scan, flags); }
HookReport Mouse(std::uintptr_t message, std::intptr_t lParam = 0) { return {message, lParam}; }

// These are packed by hand as wParam = vk | scan << 16 and lParam = 0x80 for a release. For A that
// is 0x41 | 0x1E << 16 = 0x1E0041, matching the first KeyboardReport row.
constexpr HookReport kKeyADown{0x41 | (0x1E << 16), 0};
constexpr HookReport kKeyAUp{0x41 | (0x1E << 16), 0x80};
constexpr HookReport kKeyBDown{0x42 | (0x30 << 16), 0};
constexpr HookReport kKeyBUp{0x42 | (0x30 << 16), 0x80};

// Pins the keyboard layout that key conversion uses for every test, and resets both test overrides
// afterwards so that no later test inherits them.
class UsLayout : public ::testing::Test {
 protected:
  UsLayout() {
    platform::UseKeyboardLayoutForTests(u"00000409");
    SetKeyTableFileForTests(u"");
  }
  ~UsLayout() override {
    platform::UseKeyboardLayoutForTests(u"");
    SetKeyTableFileForTests(u"");
  }
};

// --- reports and their conversion ---

using HookConversionTest = UsLayout;

TEST_F(HookConversionTest, ReportsKeepTheVirtualKeyTheScanCodeAndTwoFlags) {
  // Only the low 8 bits of vk and of scan are kept: vk 0x1FF with scan 0x1E0 gives 0xFF | 0xE0 <<
  // 16 = 0xE000FF. Of the flags, only 0x01 and 0x80 survive, so 0xB1 becomes 0x81.
  const struct { unsigned vk, scan, flags; HookReport report; } cases[] = {
      {0x41, 0x1E, 0x00, {0x1E0041, 0x00}},
      {0x41, 0x1E, 0x80, {0x1E0041, 0x80}},
      {0x24, 0x47, 0x01, {0x470024, 0x01}},
      {0x24, 0x47, 0x81, {0x470024, 0x81}},
      {0x41, 0x1E, 0x10, {0x1E0041, 0x00}},           // injected: not part of the report
      {0x12, 0x38, 0xB1, {0x380012, 0x81}},           // Alt held, injected, released, extended
      {0x1FF, 0x1E0, 0x00, {0xE000FF, 0x00}},         // only bits 0-7 and 16-23 are kept
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeyboardReport(c.vk, c.scan, c.flags), c.report) << std::hex << c.vk << " " << c.flags;
  }
}

TEST_F(HookConversionTest, MouseReportsCarryButtonsExtraButtonsAndTheWheel) {
  // Extra buttons take the high word of data, so 0x10000 gives 1. The wheel takes that high word
  // as a signed 16-bit value, so 0xFF88 gives -120. Movement and the horizontal wheel give
  // nullopt, so they are never reported.
  const struct { std::uint32_t message, data; std::optional<HookReport> report; } cases[] = {
      {0x201, 0, HookReport{0x201, 0}},       {0x202, 0, HookReport{0x202, 0}},
      {0x204, 0, HookReport{0x204, 0}},       {0x205, 0, HookReport{0x205, 0}},
      {0x207, 0, HookReport{0x207, 0}},       {0x208, 0, HookReport{0x208, 0}},
      {0x20B, 0x10000, HookReport{0x20B, 1}}, {0x20C, 0x20000, HookReport{0x20C, 2}},
      {0x20A, 0x00780000, HookReport{0x20A, 120}},
      {0x20A, 0xFF880000, HookReport{0x20A, -120}},
      {0x200, 0, std::nullopt},               // a movement
      {0x20E, 0x00780000, std::nullopt},      // the horizontal wheel
  };
  for (const auto& c : cases) EXPECT_EQ(MouseReport(c.message, c.data), c.report) << std::hex << c.message;
}

TEST_F(HookConversionTest, EveryRowOfTheConversionTables) {
  // The 0x80 flag gives flag 1. With the same scan code 0x47, the extended flag selects Home
  // (0x4A), while without it the row is keypad 7 (0x5F). A wheel delta above zero gives flag 1,
  // and zero or below gives 0. In the recorder's order, extra button 1 maps to 0x9F and button 2
  // to 0x9E.
  const struct { HookReport report; std::uint8_t code, flag; } cases[] = {
      {Key(0x41, 0x1E, 0x00), 0x04, 0},  // A
      {Key(0x41, 0x1E, 0x80), 0x04, 1},
      {Key(0x24, 0x47, 0x01), 0x4A, 0},  // Home: the extended row
      {Key(0x24, 0x47, 0x81), 0x4A, 1},
      {Key(0x67, 0x47, 0x00), 0x5F, 0},  // keypad 7 on the same scan code
      {Key(0x0D, 0x1C, 0x00), 0x28, 0},  // Enter
      {Key(0x00, 0x70, 0x00), 0x88, 0},  // scan codes that stand for a key of their own
      {Key(0x00, 0x73, 0x00), 0x87, 0},
      {Key(0x00, 0x79, 0x00), 0x8A, 0},
      {Key(0x00, 0x7B, 0x80), 0x8B, 1},
      {Key(0x00, 0x7D, 0x00), 0x89, 0},
      {{0x1E0041, 0x10}, 0x00, 0},       // flags the report never carries convert to nothing
      {Mouse(0x201), 0x9A, 0}, {Mouse(0x202), 0x9A, 1},
      {Mouse(0x204), 0x9B, 0}, {Mouse(0x205), 0x9B, 1},
      {Mouse(0x207), 0x9C, 0}, {Mouse(0x208), 0x9C, 1},
      {Mouse(0x20A, 120), 0x9D, 1}, {Mouse(0x20A, 240), 0x9D, 1},
      {Mouse(0x20A, -120), 0x9D, 0}, {Mouse(0x20A, 0), 0x9D, 0},
      {Mouse(0x20B, 1), 0x9F, 0}, {Mouse(0x20B, 2), 0x9E, 0},
      {Mouse(0x20C, 1), 0x9F, 1}, {Mouse(0x20C, 2), 0x9E, 1},
  };
  for (const auto& c : cases) {
    // ConvertReport never sets a wait, so delay is 0 in every row.
    const MacroEvent step = ConvertReport(c.report, ExtraButtonOrder::Recorder);
    EXPECT_EQ(step.code, c.code) << std::hex << c.report.wParam << " " << c.report.lParam;
    EXPECT_EQ(step.flag, c.flag) << std::hex << c.report.wParam << " " << c.report.lParam;
    EXPECT_EQ(step.delay, 0u);
  }
}

TEST_F(HookConversionTest, TheCaptureDialogTakesOnlyTheExpectedKindWithTheExtraButtonsSwapped) {
  // A report of another kind than the one awaited gives nullopt. The extra buttons are swapped
  // against the recorder's table: button 1 is 0x9E here but 0x9F there.
  const struct { HookReport report; InputKind expected; std::optional<std::pair<int, int>> step; } cases[] = {
      {kKeyADown, InputKind::Keyboard, std::pair{0x04, 0}},
      {kKeyAUp, InputKind::Keyboard, std::pair{0x04, 1}},
      {Mouse(0x201), InputKind::Keyboard, std::nullopt},  // a click while a key is awaited
      {Mouse(0x20A, -120), InputKind::Keyboard, std::nullopt},
      {Mouse(0x201), InputKind::MouseButton, std::pair{0x9A, 0}},
      {Mouse(0x208), InputKind::MouseButton, std::pair{0x9C, 1}},
      {Mouse(0x20B, 1), InputKind::MouseButton, std::pair{0x9E, 0}},
      {Mouse(0x20B, 2), InputKind::MouseButton, std::pair{0x9F, 0}},
      {Mouse(0x20C, 1), InputKind::MouseButton, std::pair{0x9E, 1}},
      {kKeyADown, InputKind::MouseButton, std::nullopt},
      {Mouse(0x20A, -120), InputKind::Wheel, std::pair{0x9D, 0}},  // a downward notch
      {Mouse(0x20A, 120), InputKind::Wheel, std::pair{0x9D, 1}},
      {Mouse(0x204), InputKind::Wheel, std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<MacroEvent> step = CaptureReport(c.report, c.expected);
    // ASSERT stops the row before c.step is dereferenced when the presence check disagrees.
    ASSERT_EQ(step.has_value(), c.step.has_value()) << std::hex << c.report.wParam;
    if (step) {
      EXPECT_EQ(step->code, c.step->first) << std::hex << c.report.wParam << " " << c.report.lParam;
      EXPECT_EQ(step->flag, c.step->second) << std::hex << c.report.wParam << " " << c.report.lParam;
    }
  }
}

// --- the hook calls ---

std::vector<std::string> g_calls;
// Keeps the window last given to an install stub, so tests can check that the hooks receive the
// caller's window.
void* g_window = nullptr;

// Each stub logs the name of its entry point and reports success with 1.
int InstallKeyboard(WindowHandle window) { g_calls.push_back("installhook"); g_window = window; return 1; }
int RemoveKeyboard() { g_calls.push_back("removehook"); return 1; }
int InstallMouse(WindowHandle window) { g_calls.push_back("installmousehook"); g_window = window; return 1; }
int RemoveMouse() { g_calls.push_back("removemousehook"); return 1; }
void EnableKeyboard(int on) { g_calls.push_back("enablehook(" + std::to_string(on) + ")"); }
void EnableMouse(int on) { g_calls.push_back("enablemousehook(" + std::to_string(on) + ")"); }

// Supplies all six entry points, which makes Complete() true, as the partial-API test checks.
constexpr HookApi kRecordingApi{InstallKeyboard, RemoveKeyboard, InstallMouse, RemoveMouse, EnableKeyboard, EnableMouse};

class HookCallsTest : public ::testing::Test {
 protected:
  // g_calls is global, so each test starts from an empty log. Only window_'s address is used, as
  // the window handle.
  HookCallsTest() { g_calls.clear(); }
  int window_ = 0;
};

// Recording installs and enables each device in turn, keyboard first. Capture installs both before
// enabling either. Stopping disables both, then removes the mouse hook before the keyboard hook.
TEST_F(HookCallsTest, RecordingAndCaptureInstallInTheirOwnOrderAndStopAlike) {
  StartRecordingHooks(kRecordingApi, &window_);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"installhook", "enablehook(1)", "installmousehook", "enablemousehook(1)"}));
  EXPECT_EQ(g_window, &window_);
  g_calls.clear();
  StartCaptureHooks(kRecordingApi, &window_);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"installhook", "installmousehook", "enablehook(1)", "enablemousehook(1)"}));
  g_calls.clear();
  StopHooks(kRecordingApi);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"enablehook(0)", "enablemousehook(0)", "removemousehook", "removehook"}));
}

// Null entry points are skipped and the remaining calls keep their order. An all-empty HookApi
// makes no call at all.
TEST_F(HookCallsTest, EmptyEntryPointsAreSkipped) {
  HookApi partial = kRecordingApi;
  partial.installmousehook = nullptr;
  partial.enablehook = nullptr;
  EXPECT_FALSE(partial.Complete());
  EXPECT_TRUE(kRecordingApi.Complete());
  StartRecordingHooks(partial, &window_);
  StopHooks(partial);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"installhook", "enablemousehook(1)", "enablemousehook(0)", "removemousehook",
                                               "removehook"}));
  g_calls.clear();
  StartCaptureHooks(HookApi{}, &window_);
  StopHooks(HookApi{});
  EXPECT_TRUE(g_calls.empty());
}

// --- recording ---

// The macro editor as the recorder sees it: steps appended as its InsertEvent appends
// them (a wait in front of every step but the first of an empty macro).
class EditorStandIn : public RecorderHost {
 public:
  bool PointerOnEditorButtons() override { return pointerOnButtons; }
  // Counts through CountDeviceEvents, the same function the device-limit tests check.
  int CurrentDeviceEvents() override { return CountDeviceEvents(macro); }
  void RenameCurrentMacro(std::u16string_view name) override { macro.name = name; }
  // Every wait is logged in waits, including those not stored. A nonzero wait before any step
  // except the first is stored as its own code-0 entry. Nothing is written past kMacroEventCount.
  void AppendStep(const MacroEvent& step, std::uint32_t waitBefore) override {
    waits.push_back(waitBefore);
    if (count > 0 && waitBefore != 0 && count < kMacroEventCount) macro.events[count++] = {0, 0, 0, waitBefore, 0};
    if (count < kMacroEventCount) macro.events[count++] = step;
  }
  // The steps without their waits, as "code/flag".
  std::vector<std::string> Steps() const {
    std::vector<std::string> steps;
    for (int i = 0; i < count; ++i) {
      const MacroEvent& event = macro.events[i];
      // Code-0 entries are the stored waits, so Steps lists device steps only, formatted like
      // "04/0".
      if (event.code == 0) continue;
      char text[16];
      std::snprintf(text, sizeof text, "%02X/%d", event.code, event.flag);
      steps.push_back(text);
    }
    return steps;
  }

  bool pointerOnButtons = false;
  MacroRecord macro;
  // The number of filled entries in macro.events, wait entries included.
  int count = 0;
  std::vector<std::uint32_t> waits;
};

class RecorderTest : public UsLayout {
 protected:
  // The clock lambda returns now_, so a test moves time by assigning now_. recorder_ is declared
  // last and is therefore built after the editor and the language it refers to. The log is cleared
  // before Start, so it holds Start's calls alone.
  RecorderTest() : recorder_(editor_, language_, [this] { return now_; }) {
    language_.LoadBytes(kLanguage);
    language_.Parse();
    g_calls.clear();
    recorder_.SetHookApi(kRecordingApi);
    recorder_.Start(&window_);
  }

  // Returns one outcome per report, in the order the reports were fed.
  std::vector<RecordOutcome> Feed(std::initializer_list<HookReport> reports) {
    std::vector<RecordOutcome> outcomes;
    for (const HookReport& report : reports) outcomes.push_back(recorder_.OnHookInput(report));
    return outcomes;
  }

  int window_ = 0;
  std::uint32_t now_ = 5000;
  MarkupDoc language_;
  EditorStandIn editor_;
  MacroRecorder recorder_;
};

using enum RecordOutcome;

TEST_F(RecorderTest, StartAndStopRunTheHooksAndForgetTheHeldKeys) {
  EXPECT_EQ(g_calls, (std::vector<std::string>{"installhook", "enablehook(1)", "installmousehook", "enablemousehook(1)"}));
  EXPECT_EQ(g_window, &window_);
  // A key down and a left click leave two entries in the held list.
  Feed({kKeyADown, Mouse(0x201)});
  EXPECT_EQ(recorder_.HeldList().size(), 2u);
  g_calls.clear();
  recorder_.Stop();
  EXPECT_FALSE(recorder_.Recording());
  EXPECT_TRUE(recorder_.HeldList().empty());
  EXPECT_EQ(g_calls, (std::vector<std::string>{"enablehook(0)", "enablemousehook(0)", "removemousehook", "removehook"}));
  EXPECT_EQ(recorder_.OnHookInput(kKeyBDown), NotRecording);  // still queued when the recording stopped
  EXPECT_EQ(editor_.Steps().size(), 2u);
}

TEST_F(RecorderTest, AHeldKeyGivesOnePressAndOneRelease) {
  // Downs that repeat the last report return Repeated, so a held key gives exactly one press step
  // and one release step.
  const auto outcomes = Feed({kKeyADown, kKeyADown, kKeyADown, kKeyADown, kKeyAUp});
  EXPECT_EQ(outcomes, (std::vector<RecordOutcome>{Recorded, Repeated, Repeated, Repeated, Recorded}));
  EXPECT_EQ(editor_.Steps(), (std::vector<std::string>{"04/0", "04/1"}));
}

TEST_F(RecorderTest, DoubledReportsAndAutoRepeatAreDroppedAndReleasesAlwaysRecorded) {
  // A keyboard report identical to the last one is Repeated. A press of something already held
  // that is not the last report is AlreadyHeld. A release is recorded even without a matching
  // press. Mouse reports are never Repeated: the doubled button release is recorded twice.
  const auto outcomes = Feed({
      kKeyADown, kKeyBDown,
      kKeyADown,       // A repeats while B is down: not the last report, but A is held
      kKeyBUp, kKeyBUp,  // the same release twice in a row
      kKeyAUp,
      kKeyBUp,         // B's release without a press in the list: recorded
      Mouse(0x20B, 1), Mouse(0x20B, 2), Mouse(0x20C, 2), Mouse(0x20C, 1),
      Mouse(0x201), Mouse(0x201),  // clicks are never the last report, but the button is held
      Mouse(0x202), Mouse(0x202),
  });
  EXPECT_EQ(outcomes, (std::vector<RecordOutcome>{Recorded, Recorded, AlreadyHeld, Recorded, Repeated, Recorded, Recorded,
                                                  Recorded, Recorded, Recorded, Recorded, Recorded, AlreadyHeld, Recorded,
                                                  Recorded}));
  EXPECT_EQ(editor_.Steps(), (std::vector<std::string>{"04/0", "05/0", "05/1", "04/1", "05/1", "9F/0", "9E/0", "9E/1",
                                                       "9F/1", "9A/0", "9A/1", "9A/1"}));
  EXPECT_TRUE(recorder_.HeldList().empty());
}

TEST_F(RecorderTest, EveryWheelNotchIsRecorded) {
  // Wheel notches never enter the held list, so identical notches are all recorded.
  EXPECT_EQ(Feed({Mouse(0x20A, 120), Mouse(0x20A, 120), Mouse(0x20A, -120)}),
            (std::vector<RecordOutcome>{Recorded, Recorded, Recorded}));
  EXPECT_EQ(editor_.Steps(), (std::vector<std::string>{"9D/1", "9D/1", "9D/0"}));
  EXPECT_TRUE(recorder_.HeldList().empty());
}

TEST_F(RecorderTest, ClicksOnTheEditorsOwnButtonsAreNotRecorded) {
  editor_.pointerOnButtons = true;
  // While the pointer is on the editor's buttons, left and right button reports return
  // EditorButton and are not stored. The middle button and keys are still recorded.
  EXPECT_EQ(Feed({Mouse(0x201), Mouse(0x202), Mouse(0x204), Mouse(0x205), Mouse(0x207), Mouse(0x208), kKeyADown}),
            (std::vector<RecordOutcome>{EditorButton, EditorButton, EditorButton, EditorButton, Recorded, Recorded,
                                        Recorded}));
  editor_.pointerOnButtons = false;  // the same click in another program
  EXPECT_EQ(Feed({Mouse(0x201), Mouse(0x202)}), (std::vector<RecordOutcome>{Recorded, Recorded}));
  EXPECT_EQ(editor_.Steps(), (std::vector<std::string>{"9C/0", "9C/1", "04/0", "9A/0", "9A/1"}));
}

TEST_F(RecorderTest, TheFirstStepNamesTheMacroAndHasNoWait) {
  editor_.macro.name = u"Old name";
  now_ = 9000;
  // The first step of a recording renames the macro to the STR_SCRIPT text and is logged with wait
  // 0.
  recorder_.OnHookInput(kKeyADown);
  EXPECT_EQ(editor_.macro.name, u"Recorded macro");
  now_ += 250;
  recorder_.OnHookInput(kKeyAUp);
  // The second wait is the tick difference, 9250 - 9000 = 250.
  EXPECT_EQ(editor_.waits, (std::vector<std::uint32_t>{0, 250}));

  // A new recording appends behind the old steps, renames again and starts without a wait.
  editor_.macro.name = u"Renamed";
  recorder_.Stop();
  now_ += 60000;
  // The 60-second gap before this Start does not appear, because a fresh recording's first step
  // has no wait.
  recorder_.Start(&window_);
  recorder_.OnHookInput(kKeyADown);
  EXPECT_EQ(editor_.macro.name, u"Recorded macro");
  EXPECT_EQ(editor_.waits.back(), 0u);
  EXPECT_EQ(editor_.Steps(), (std::vector<std::string>{"04/0", "04/1", "04/0"}));
}

TEST_F(RecorderTest, WaitsAreMeasuredWithTheTickCountAndCapped) {
  // The wait is after minus before in unsigned 32-bit arithmetic: 0x100 - 0xFFFFFF00 wraps to
  // 0x200. Five hours, 18000000 ms, is capped at 16776704.
  const struct { std::uint32_t before, after, wait; } cases[] = {
      {1000, 71000, 70000},                // a 70-second pause
      {71000, 71000, 0},                   // two reports in the same tick
      {0xFFFFFF00, 0x100, 0x200},          // across the tick count's wrap
      {1000, 1000 + 18000000, 16776704},   // five hours: the largest wait the mouse takes
  };
  for (const auto& c : cases) {
    // Restarting for each row makes the first report wait-free, so waits always starts with 0.
    recorder_.Stop();
    recorder_.Start(&window_);
    editor_.waits.clear();
    now_ = c.before;
    recorder_.OnHookInput(kKeyADown);
    now_ = c.after;
    recorder_.OnHookInput(kKeyAUp);
    EXPECT_EQ(editor_.waits, (std::vector<std::uint32_t>{0, c.wait})) << c.before << " " << c.after;
  }
}

TEST_F(RecorderTest, WithoutWaitsEveryStepFollowsThePreviousOne) {
  // NoWaits passes 0 for every step, so no wait entries are stored and count is the four steps
  // alone.
  recorder_.SetDelayMode(DelayMode::NoWaits);
  for (const HookReport& report : {kKeyADown, kKeyAUp, kKeyBDown, kKeyBUp}) {
    now_ += 1500;
    recorder_.OnHookInput(report);
  }
  EXPECT_EQ(editor_.waits, (std::vector<std::uint32_t>{0, 0, 0, 0}));
  EXPECT_EQ(editor_.count, 4);
}

TEST_F(RecorderTest, NothingIsRecordedOnceTheMacroNeeds198DeviceEvents) {
  recorder_.SetDelayMode(DelayMode::NoWaits);
  // Without waits each press-and-release pair adds two device events, so 99 pairs reach 198.
  for (int i = 0; i < 99; ++i) Feed({kKeyADown, kKeyAUp});
  EXPECT_EQ(CountDeviceEvents(editor_.macro), 198);
  // From 198 on, keys, wheel notches and clicks all return MacroFull, yet the recording stays
  // active.
  EXPECT_EQ(Feed({kKeyBDown, Mouse(0x20A, 120), Mouse(0x201)}), (std::vector<RecordOutcome>{MacroFull, MacroFull, MacroFull}));
  EXPECT_EQ(CountDeviceEvents(editor_.macro), 198);
  EXPECT_TRUE(recorder_.Recording());
}

TEST_F(RecorderTest, MeasuredWaitsFoldIntoTheStepsAndCostNoDeviceEvents) {
  // Each pair waits 10 ticks before the press and 10 before the release, so every step after the
  // first carries a nonzero wait.
  for (int i = 0; i < 80; ++i) {
    now_ += 10;
    Feed({kKeyADown});
    now_ += 10;
    Feed({kKeyAUp});
  }
  // Each wait folds into the step before it: 160 steps need 160 device events.
  EXPECT_EQ(CountDeviceEvents(editor_.macro), 160);
  // Forty more pairs would make 240 steps, but the count stops at the 198-event limit.
  for (int i = 0; i < 40; ++i) {
    now_ += 10;
    Feed({kKeyADown});
    now_ += 10;
    Feed({kKeyAUp});
  }
  EXPECT_EQ(CountDeviceEvents(editor_.macro), 198);
}

class RecorderKeyNameTest : public RecorderTest {
 protected:
  // The table is written to a temporary folder, and temp_ is built before this body runs. Its
  // single entry covers only code 0x41, so names for other keys cannot come from this table.
  RecorderKeyNameTest() {
    // Backspace has no text here, so its name is "VK:8".
    SetKeyTableFileForTests(temp_.WriteFile(
        u"table.xml", "<?xml version=\"1.0\"?>\n<TABLE><KEYTABLE><CODE_41>A</CODE_41></KEYTABLE></TABLE>"));
  }
  test::TempFolder temp_;
};

TEST_F(RecorderKeyNameTest, KeysWithoutANameOrCodeAreDropped) {
  // Backspace down and up, and vk 0xFF with scan 0, return NoName and leave no step. Only A's
  // press and release are stored.
  EXPECT_EQ(Feed({Key(0x08, 0x0E), kKeyADown, Key(0x08, 0x0E, 0x80), Key(0xFF, 0x00), kKeyAUp}),
            (std::vector<RecordOutcome>{NoName, Recorded, NoName, NoName, Recorded}));
  EXPECT_EQ(editor_.Steps(), (std::vector<std::string>{"04/0", "04/1"}));
  EXPECT_EQ(editor_.macro.name, u"Recorded macro");  // the first report names the macro
}

}  // namespace
}  // namespace vespera

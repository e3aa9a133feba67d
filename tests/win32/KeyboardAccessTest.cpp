// The dialogs by keyboard and through a screen reader, under Wine: Tab and Shift+Tab in
// reading order, Space and Enter on the focused button, Esc and Enter never closing a
// dialog by themselves, and every control's name, role and state read by another process.
#include "config_app/dialogs/CInfoDlg.h"
#include "config_app/dialogs/CLoadingDlg.h"
#include "config_app/dialogs/CProgressDlg.h"
#include "config_app/dialogs/CWarnDlg.h"

#include "program/ProbeProcess.h"
#include "win32/SkinTestSupport.h"

#include <oleacc.h>


namespace vespera::test {
namespace {

// A warning that writes down which of its buttons were pressed.
class PressRecordingWarning : public CWarnDlg {
 public:
  // Handles of the buttons whose BN_CLICKED reached OnCommand, in the order they came. The tests
  // compare this with the sequence they expect.
  std::vector<HWND> pressed;

 protected:
  bool OnCommand(UINT code, UINT id, HWND control) override {
    // The click is recorded before the base class handles it, so a button that ends the warning is
    // still recorded after the window is gone.
    if (code == BN_CLICKED) pressed.push_back(control);
    return CWarnDlg::OnCommand(code, id, control);
  }
};

class KeyboardAccessTest : public ::testing::Test {
 protected:
  // Keystrokes made with SendInput go to the focus of the foreground window. For that reason the
  // warning is made topmost, brought to the foreground and focused before any key is sent. The 50
  // ms pump lets the activation messages be handled first.
  void SetUp() override {
    SkinProgramFolder();
    warning_.SetMessageSection(u"WARN_RESET");
    ASSERT_TRUE(warning_.CreateFromTemplate(nullptr, kPopupTemplate));
    SetWindowPos(warning_.Handle(), HWND_TOPMOST, 200, 200, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    SetForegroundWindow(warning_.Handle());
    SetFocus(warning_.Handle());
    PumpFor(std::chrono::milliseconds(50));
  }

  void Key(WORD key, bool shift = false) {
    PressKey(key, shift);
    // A negative GetAsyncKeyState value means the high bit is set and the key is still down. The
    // wait ends once the release is seen, and the 30 ms that follow let the dialog handle the
    // messages the key produced.
    PumpUntil([&] { return GetAsyncKeyState(key) >= 0; });
    PumpFor(std::chrono::milliseconds(30));
  }

  template <typename Condition>
  void PumpUntil(Condition done) {
    // PumpUntil gives up after one second without reporting it. The caller's own EXPECT or ASSERT
    // then shows the time-out as a failed check rather than a hang.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (!done() && std::chrono::steady_clock::now() < end) PumpFor(std::chrono::milliseconds(5));
  }

  PressRecordingWarning warning_;
};

TEST_F(KeyboardAccessTest, TabWalksTheButtonsInReadingOrderAndShiftTabWalksBack) {
  HWND close = warning_.CloseButton().Handle();
  HWND ok = warning_.OkButton().Handle();
  HWND cancel = warning_.CancelButton().Handle();
  EXPECT_EQ(warning_.FocusOrder(), (std::vector<HWND>{close, ok, cancel})) << "the top row first, then left to right";
  EXPECT_FALSE(warning_.KeyboardCues());
  SetFocus(ok);  // where the dialog manager puts it when the warning opens
  const struct {
    bool shift;
    HWND focus;
  } steps[] = {{false, cancel}, {false, close}, {false, ok}, {true, close}, {true, cancel}, {true, ok}};
  for (const auto& step : steps) {
    Key(VK_TAB, step.shift);
    EXPECT_EQ(GetFocus(), step.focus);
  }
  EXPECT_TRUE(warning_.KeyboardCues()) << "the focus is drawn once the user moves by keyboard";
  EXPECT_TRUE(warning_.OkButton().ShowsFocus());
  EXPECT_FALSE(warning_.CancelButton().ShowsFocus());
  EXPECT_TRUE(warning_.pressed.empty()) << "moving presses nothing";
  EXPECT_TRUE(IsWindow(warning_.Handle()));
}

TEST_F(KeyboardAccessTest, SpaceAndEnterPressTheFocusedButtonEscAndEnterAloneCloseNothing) {
  // After SetUp the focus is on the dialog itself, not on a button.
  Key(VK_ESCAPE);
  Key(VK_RETURN);
  EXPECT_TRUE(IsWindow(warning_.Handle())) << "Esc and Enter with nothing chosen by keyboard";
  EXPECT_TRUE(warning_.pressed.empty());

  SetFocus(warning_.CancelButton().Handle());
  Key(VK_RETURN);
  EXPECT_TRUE(warning_.pressed.empty()) << "a focus the program set is no keyboard choice";
  Key(VK_TAB, true);  // back to OK, by keyboard
  HWND ok = warning_.OkButton().Handle();
  ASSERT_EQ(GetFocus(), ok);
  // The picture is taken while OK shows the keyboard focus, before Space ends the warning.
  SaveWindowPicture(warning_.Handle(), u"warn_dialog_keyboard_focus.bmp");
  Key(VK_SPACE);
  ASSERT_EQ(warning_.pressed, (std::vector<HWND>{ok})) << "Space presses OK";
  EXPECT_FALSE(IsWindow(warning_.Handle())) << "and OK ends the warning";
}

TEST_F(KeyboardAccessTest, EnterOnAButtonReachedByTabPressesIt) {
  SetFocus(warning_.OkButton().Handle());
  Key(VK_TAB);
  HWND cancel = warning_.CancelButton().Handle();
  ASSERT_EQ(GetFocus(), cancel);
  Key(VK_RETURN);
  EXPECT_EQ(warning_.pressed, (std::vector<HWND>{cancel}));
  EXPECT_FALSE(IsWindow(warning_.Handle())) << "Cancel ends the warning";
}

TEST_F(KeyboardAccessTest, AMouseClickHidesTheFocusAgain) {
  // One Tab turns the keyboard cues on, so the click below has something to turn off.
  Key(VK_TAB);
  ASSERT_TRUE(warning_.KeyboardCues());
  RECT area{};
  GetWindowRect(warning_.Handle(), &area);
  SetCursorPos(area.left + 30, area.top + 120);  // the dialog's own face, no button
  MouseButton(true);
  MouseButton(false);
  // The click's messages arrive asynchronously, so the test pumps until the cues go off or a
  // second passes.
  PumpUntil([&] { return !warning_.KeyboardCues(); });
  EXPECT_FALSE(warning_.KeyboardCues());
}

// --- screen readers ---

TEST_F(KeyboardAccessTest, AScreenReaderHearsEveryButtonsNameRoleAndState) {
  // Disabling Cancel makes the Tab from OK skip it. The table below then expects Cancel to read as
  // unavailable.
  EnableWindow(warning_.CancelButton().Handle(), FALSE);
  SetFocus(warning_.OkButton().Handle());
  Key(VK_TAB);  // past the disabled Cancel to Close
  ASSERT_EQ(GetFocus(), warning_.CloseButton().Handle());
  const std::map<HWND, ReadControl> read = ReadFromAnotherProcess(warning_.Handle());
  const struct {
    CBitmapBtn& button;
    const wchar_t* name;
    long setState;
    long clearState;
  } expected[] = {
      {warning_.OkButton(), L"OK", STATE_SYSTEM_FOCUSABLE, STATE_SYSTEM_FOCUSED | STATE_SYSTEM_UNAVAILABLE},
      {warning_.CancelButton(), L"Cancel", STATE_SYSTEM_UNAVAILABLE, STATE_SYSTEM_FOCUSED},
      {warning_.CloseButton(), L"Close", STATE_SYSTEM_FOCUSED, STATE_SYSTEM_UNAVAILABLE},
  };
  // Exactly three accessible controls are expected, so an extra control reported for the dialog
  // fails here.
  ASSERT_EQ(read.size(), std::size(expected));
  for (const auto& e : expected) {
    const auto found = read.find(e.button.Handle());
    ASSERT_NE(found, read.end()) << e.name;
    EXPECT_EQ(found->second.name, e.name);
    EXPECT_EQ(found->second.role, ROLE_SYSTEM_PUSHBUTTON) << e.name;
    // Every bit in setState must be set and every bit in clearState must be clear. For example, OK
    // must be focusable but neither focused nor unavailable.
    EXPECT_EQ(found->second.state & e.setState, e.setState) << e.name;
    EXPECT_EQ(found->second.state & e.clearState, 0) << e.name;
  }
}

TEST_F(KeyboardAccessTest, AToggleIsACheckButtonThatReadsChecked) {
  CBitmapBtn toggle;
  ASSERT_TRUE(toggle.Create(warning_.Handle(), {20, 60, 120, 90}));
  toggle.SetToggle(1);
  // The doubled backslashes put the literal sequences backslash-r and backslash-n into the
  // caption, not control characters. The test expects the read name to join the two lines with one
  // space.
  toggle.SetCaption(u"Angle\\r\\ncorrection");
  for (bool latched : {false, true}) {
    toggle.SetChecked(latched);
    // operator[] on the returned map gives a default ReadControl if the toggle is missing, so that
    // case fails on the name check.
    const ReadControl read = ReadFromAnotherProcess(warning_.Handle())[toggle.Handle()];
    EXPECT_EQ(read.name, L"Angle correction") << "a caption of two lines is read as one";
    EXPECT_EQ(read.role, ROLE_SYSTEM_CHECKBUTTON);
    EXPECT_EQ((read.state & STATE_SYSTEM_CHECKED) != 0, latched);
  }
}

TEST_F(KeyboardAccessTest, AScreenReadersPressReachesTheDialog) {
  ProbeProcess probe;
  HWND cancel = warning_.CancelButton().Handle();
  // std::to_wstring writes the button handle as a decimal number after the word press.
  ASSERT_TRUE(probe.Start(L"accessibility_probe.exe", L"press " + std::to_wstring(reinterpret_cast<UINT_PTR>(cancel))));
  // The probe's reply is one line read within 5000 ms. An empty optional means no line came.
  const std::optional<std::string> answer = probe.ReadLine(5000);
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, "press 0x00000000");
  // The press reaches the dialog as a message, so the test pumps until a click is recorded.
  PumpUntil([&] { return !warning_.pressed.empty(); });
  EXPECT_EQ(warning_.pressed, (std::vector<HWND>{cancel}));
}

// The dialogs without buttons: nothing to walk, and no key closes them.
TEST(KeyboardWithoutButtonsTest, TheWaitingAndProgressWindowsIgnoreEveryKey) {
  SkinProgramFolder();
  CProgressDlg progress(u"1920x1080");
  CLoadingDlg loading;  // its job starts a second after it opens; the test is done by then
  CInfoDlg information;
  for (CBaseDlg* dialog : std::initializer_list<CBaseDlg*>{&progress, &loading, &information}) {
    ASSERT_TRUE(dialog->CreateFromTemplate(nullptr, kPopupTemplate));
    ShowWindow(dialog->Handle(), SW_SHOW);
    SetForegroundWindow(dialog->Handle());
    SetFocus(dialog->Handle());
    // All four keys are sent without waiting between them. The single 100 ms pump below handles
    // them together.
    for (WORD key : {VK_TAB, VK_ESCAPE, VK_RETURN, VK_SPACE}) PressKey(key);
    PumpFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(IsWindow(dialog->Handle()));
    // An empty FocusOrder means Tab has no control to move to.
    EXPECT_TRUE(dialog->FocusOrder().empty());
    // Each dialog is destroyed before the next one is created and focused.
    DestroyWindow(dialog->Handle());
  }
}

}  // namespace
}  // namespace vespera::test

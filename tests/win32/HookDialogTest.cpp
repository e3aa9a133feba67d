// The key capture dialog under Wine with KBHook.dll of the program folder, driven by
// SendInput: each expected kind, the click rule, OK, Cancel and Close, the dialog closed
// before its hooks went in, KBHook missing, the hooks gone once it ends, and screenshots of
// each prompt in English, French and German.
#include "recording/CHookDlg.h"
#include "win32/HookTestSupport.h"
#include "win32/SkinTestSupport.h"

#include "common/SkinResources.h"
#include "skin/SkinDocuments.h"

#include <gtest/gtest.h>

#include <functional>

namespace vespera::test {
namespace {

// The library of the program folder, with a note of which hooks are in.
HookApi g_library;
// These are set by the wrappers below from what the library answered, so TearDown can see whether
// a hook was left in. g_installs counts every install call, whether it succeeded or not.
bool g_keyboardHooked = false;
bool g_mouseHooked = false;
int g_installs = 0;

// The wrapper returns 1 or 0 from the comparison rather than the library's own value. It marks the
// keyboard hooked only on a nonzero answer.
int InstallKeyboard(WindowHandle window) { ++g_installs; return g_keyboardHooked = g_library.installhook(window) != 0; }
int RemoveKeyboard() { g_keyboardHooked = false; return g_library.removehook(); }
int InstallMouse(WindowHandle window) { ++g_installs; return g_mouseHooked = g_library.installmousehook(window) != 0; }
int RemoveMouse() { g_mouseHooked = false; return g_library.removemousehook(); }
void EnableKeyboard(int on) { g_library.enablehook(on); }
void EnableMouse(int on) { g_library.enablemousehook(on); }

// Handed to each dialog in place of the library itself, so every install and removal passes
// through the flags above.
constexpr HookApi kWatchedLibrary{InstallKeyboard, RemoveKeyboard, InstallMouse, RemoveMouse, EnableKeyboard, EnableMouse};

// Runs the action on the dialog's own thread, inside its modal loop, once its hooks are in
// (or at once when asked), and then the dialog's answer.
std::function<void()> g_pending;
// A thread timer with no window is run by the message loop of the thread that set it. Here that is
// the dialog's modal loop, so the action runs on the dialog's thread.
VOID CALLBACK RunPending(HWND, UINT, UINT_PTR, DWORD) {
  if (g_pending) g_pending();
}

INT_PTR RunDialog(CHookDlg& dialog, std::function<void(CHookDlg&)> action, bool waitForHooks = true) {
  bool done = false;
  g_pending = [&] {
    // Until the dialog has a window, and its hooks are in when they are awaited, the call does
    // nothing and the next tick tries again. done limits the action to a single run.
    if (done || dialog.Handle() == nullptr || (waitForHooks && !dialog.HooksInstalled())) return;
    done = true;
    action(dialog);
  };
  // Fires every 10 ms while DoModal runs. The timer is set before the dialog exists, which is why
  // the pending call checks for a window.
  const UINT_PTR timer = SetTimer(nullptr, 0, 10, RunPending);
  const INT_PTR answer = dialog.DoModal(nullptr);
  KillTimer(nullptr, timer);
  // Cleared because the lambda holds references to this call's locals, which end on return.
  g_pending = nullptr;
  return answer;
}

POINT ScreenPoint(HWND window, POINT client) {
  ClientToScreen(window, &client);
  return client;
}


// Inside the dialog, on the prompt's field, away from its buttons.
POINT FieldPoint(CHookDlg& dialog) { return ScreenPoint(dialog.Handle(), {60, 140}); }

class HookDialogTest : public ::testing::Test {
 protected:
  // Each test reloads the library record and zeroes the install count. The pointer is parked at
  // 1900,1060, which is where the right click of the first case lands.
  void SetUp() override {
    SkinProgramFolder();
    g_library = ProgramFolderHookLibrary();
    ASSERT_TRUE(g_library.Complete());
    g_installs = 0;
    MoveTo({1900, 1060});
  }
  void TearDown() override {
    EXPECT_FALSE(g_keyboardHooked) << "no hook is left once the dialog has ended";
    EXPECT_FALSE(g_mouseHooked);
  }
};

// code and flag are what the captured event must hold. The cases that send an input of another
// kind first show that it is passed over and that only the expected kind ends the dialog with
// answer 1.
TEST_F(HookDialogTest, CapturesOnlyAnInputOfTheExpectedKind) {
  const struct {
    const char* name;
    InputKind expected;
    std::function<void(CHookDlg&)> input;
    std::uint8_t code, flag;
  } cases[] = {
      {"a key, after a click elsewhere", InputKind::Keyboard,
       [](CHookDlg&) { Send({MouseInput(MOUSEEVENTF_RIGHTDOWN), MouseInput(MOUSEEVENTF_RIGHTUP)});
                       Send(KeyStroke('A', 0x1E)); }, 0x04, 0},
      {"an extended key", InputKind::Keyboard,
       [](CHookDlg&) { Send(KeyStroke(VK_HOME, 0x47, KEYEVENTF_EXTENDEDKEY)); }, 0x4A, 0},
      {"a click inside the dialog, after a key", InputKind::MouseButton,
       [](CHookDlg& dialog) { Send(KeyStroke('A', 0x1E)); ClickAt(FieldPoint(dialog)); }, 0x9A, 0},
      {"the first extra button", InputKind::MouseButton,
       [](CHookDlg&) { Send({MouseInput(MOUSEEVENTF_XDOWN, XBUTTON1), MouseInput(MOUSEEVENTF_XUP, XBUTTON1)}); },
       0x9E, 0},
      {"the second extra button", InputKind::MouseButton,
       [](CHookDlg&) { Send({MouseInput(MOUSEEVENTF_XDOWN, XBUTTON2), MouseInput(MOUSEEVENTF_XUP, XBUTTON2)}); },
       0x9F, 0},
      {"a downward notch, after a key", InputKind::Wheel,
       [](CHookDlg&) { Send(KeyStroke('A', 0x1E));
                       // mouseData is a DWORD, so the downward notch is cast from -WHEEL_DELTA.
                       // Both notches share code 0x9D and differ only in flag: 0 for down, 1 for
                       // up.
                       Send({MouseInput(MOUSEEVENTF_WHEEL, static_cast<DWORD>(-WHEEL_DELTA))}); }, 0x9D, 0},
      {"an upward notch", InputKind::Wheel,
       [](CHookDlg&) { Send({MouseInput(MOUSEEVENTF_WHEEL, WHEEL_DELTA)}); }, 0x9D, 1},
  };
  for (const auto& c : cases) {
    // A fresh dialog for each case, so no captured event carries over.
    CHookDlg dialog;
    dialog.SetHookApi(kWatchedLibrary);
    dialog.SetExpectedKind(c.expected);
    EXPECT_EQ(RunDialog(dialog, c.input), 1) << c.name;
    EXPECT_EQ(dialog.CapturedEvent().code, c.code) << c.name;
    EXPECT_EQ(dialog.CapturedEvent().flag, c.flag) << c.name;
    EXPECT_EQ(dialog.CapturedEvent().delay, 0u) << c.name;
    EXPECT_FALSE(g_keyboardHooked || g_mouseHooked) << c.name;
  }
}

// A click on the dialog answers 2 when a key or the wheel is awaited. The previous test shows the
// same click being captured when a mouse button is awaited.
TEST_F(HookDialogTest, ButtonsAndAClickOnTheDialogAnswerWithoutCapturing) {
  const struct {
    const char* name;
    InputKind expected;
    std::function<void(CHookDlg&)> action;
    INT_PTR answer;
  } cases[] = {
      {"OK", InputKind::Keyboard, [](CHookDlg& d) { PostMessageW(d.OkButton().Handle(), BM_CLICK, 0, 0); }, 1},
      {"Cancel", InputKind::Keyboard, [](CHookDlg& d) { PostMessageW(d.CancelButton().Handle(), BM_CLICK, 0, 0); }, 2},
      {"Close", InputKind::Wheel, [](CHookDlg& d) { PostMessageW(d.CloseButton().Handle(), BM_CLICK, 0, 0); }, 2},
      {"a click on the dialog while a key is awaited", InputKind::Keyboard,
       [](CHookDlg& d) { ClickAt(FieldPoint(d)); }, 2},
      {"a click on the dialog while the wheel is awaited", InputKind::Wheel,
       [](CHookDlg& d) { ClickAt(FieldPoint(d)); }, 2},
  };
  for (const auto& c : cases) {
    CHookDlg dialog;
    dialog.SetHookApi(kWatchedLibrary);
    dialog.SetExpectedKind(c.expected);
    EXPECT_EQ(RunDialog(dialog, c.action), c.answer) << c.name;
    EXPECT_EQ(dialog.CapturedEvent(), MacroEvent{}) << c.name;
  }
}

TEST_F(HookDialogTest, ClosedBeforeItsHooksWentInItInstallsNone) {
  CHookDlg dialog;
  dialog.SetHookApi(kWatchedLibrary);
  // Without waiting for hooks, Cancel is posted as soon as the window exists. A count of zero then
  // shows that no install call came before the dialog ended.
  EXPECT_EQ(RunDialog(dialog, [](CHookDlg& d) { PostMessageW(d.CancelButton().Handle(), BM_CLICK, 0, 0); }, false), 2);
  EXPECT_EQ(g_installs, 0);
}

TEST_F(HookDialogTest, WithoutKBHookOnlyItsButtonsOrAClickEndIt) {
  // Answer 1 comes from OK and answer 2 from a click on the field. The key sent first ends
  // neither.
  for (INT_PTR answer : {1, 2}) {
    CHookDlg dialog;
    dialog.SetHookApi(HookApi{});
    bool keySent = false;
    g_pending = nullptr;
    EXPECT_EQ(RunDialog(dialog, [&](CHookDlg& d) {
      Send(KeyStroke('A', 0x1E));
      keySent = true;
      if (answer == 1) {
        PostMessageW(d.OkButton().Handle(), BM_CLICK, 0, 0);
      } else {
        ClickAt(FieldPoint(d));
      }
    }), answer);
    EXPECT_TRUE(keySent);
    EXPECT_EQ(dialog.CapturedEvent(), MacroEvent{});
  }
}

TEST_F(HookDialogTest, PromptsLookFinishedInEveryLanguage) {
  const struct { const char16_t* folder; const char16_t* suffix; } languages[] = {
      {u"Lang\\EN\\", u""}, {u"Lang\\French\\", u"_french"}, {u"Lang\\German\\", u"_german"}};
  const struct { const char16_t* section; InputKind kind; const char16_t* name; } prompts[] = {
      {u"HOOK_KB", InputKind::Keyboard, u"hook_dialog_key"},
      {u"HOOK_MOUSE", InputKind::MouseButton, u"hook_dialog_mouse"},
      {u"HOOK_WHEEL", InputKind::Wheel, u"hook_dialog_wheel"}};
  for (const auto& language : languages) {
    // Each language's strings are loaded into the skin before its three prompts are captured.
    LoadDocument(Skin().language, SkinProgramFolder() + language.folder + u"Strings.xml");
    for (const auto& prompt : prompts) {
      CHookDlg dialog;
      dialog.SetHookApi(kWatchedLibrary);
      dialog.SetPromptSection(prompt.section);
      dialog.SetExpectedKind(prompt.kind);
      const std::u16string file = std::u16string(prompt.name) + language.suffix + u".bmp";
      EXPECT_EQ(RunDialog(dialog, [&](CHookDlg& d) {
        // Repaints the dialog and every child now, before the picture is taken.
        RedrawWindow(d.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        SaveWindowPicture(d.Handle(), file);
        PostMessageW(d.CloseButton().Handle(), BM_CLICK, 0, 0);
      }), 2);
      // What a screen reader hears of the buttons.
      for (CBitmapBtn* button : {&dialog.OkButton(), &dialog.CancelButton(), &dialog.CloseButton()}) {
        EXPECT_FALSE(button->Caption().empty() && button->AccessibleName().empty());
      }
    }
  }
  // The default strings are loaded again so later tests do not see the last language.
  LoadDocument(Skin().language, SkinProgramFolder() + u"Strings.xml");
}

}  // namespace
}  // namespace vespera::test

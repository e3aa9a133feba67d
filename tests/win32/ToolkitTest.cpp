// The window toolkit under Wine: messages unpacked into their typed handlers and their
// results handed back the way the dialog manager reads them, windows and objects that go
// in either order, and no GDI, user or COM object left behind by the dialogs.
#include "config_app/dialogs/CInfoDlg.h"
#include "config_app/dialogs/CLoadingDlg.h"
#include "config_app/dialogs/CProgressDlg.h"
#include "config_app/dialogs/CWarnDlg.h"
#include "skin/CBitmapBtn.h"
#include "wintk/BaseWindow.h"
#include "wintk/Control.h"

#include "win32/SkinTestSupport.h"

#include <commctrl.h>
#include <oleacc.h>

#include <memory>
#include <string>
#include <vector>

namespace vespera::test {
namespace {

using win32::MouseAction;

// Handlers that write down what reached them, with the values they were given.
class RecordingHandlers : public win32::MessageHandlers {
 public:
  std::vector<std::string> log;
  // A stock brush, which needs no deleting, for colour requests to hand back.
  HBRUSH brush = reinterpret_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));

 protected:
  void Note(std::string text) { log.push_back(std::move(text)); }
  // The comma notes the call and then returns true, the handled answer.
  bool OnTimer(UINT_PTR id) override { return Note("timer " + std::to_string(id)), true; }
  HBRUSH OnColourRequest(const win32::ColourRequest& request) override {
    // The kind is counted from WM_CTLCOLORMSGBOX: WM_CTLCOLORSTATIC is 6 past it, as the expected
    // log shows.
    Note("colour " + std::to_string(request.kind - WM_CTLCOLORMSGBOX) + " dc " +
         std::to_string(reinterpret_cast<UINT_PTR>(request.dc)) + " control " +
         std::to_string(reinterpret_cast<UINT_PTR>(request.control)));
    return brush;
  }
  bool OnScroll(const win32::ScrollInput& scroll) override {
    Note(std::string(scroll.bar == win32::ScrollBarKind::Vertical ? "vscroll " : "hscroll ") +
         std::to_string(scroll.code) + " " + std::to_string(scroll.position));
    return true;
  }
  bool OnMouseWheel(const win32::WheelInput& wheel) override {
    Note("wheel " + std::to_string(wheel.delta) + " at " + std::to_string(wheel.point.x) + "," +
         std::to_string(wheel.point.y) + " keys " + std::to_string(wheel.keys));
    return true;
  }
  bool OnMouse(const win32::MouseInput& mouse) override {
    Note("mouse " + std::to_string(static_cast<int>(mouse.action)) + " at " + std::to_string(mouse.point.x) + "," +
         std::to_string(mouse.point.y) + " keys " + std::to_string(mouse.keys));
    return false;  // the default handling runs as well
  }
  bool OnKeyDown(const win32::KeyInput& key) override {
    return Note("key " + std::to_string(key.key) + (key.repeated ? " repeated" : "")), true;
  }
  bool OnDrawItem(const DRAWITEMSTRUCT& item) override { return Note("draw " + std::to_string(item.itemID)), true; }
  std::optional<LRESULT> OnNotify(const NMHDR& header) override {
    Note("notify " + std::to_string(header.code));
    return 42;
  }
  std::optional<LRESULT> OnAppMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    Note("app " + std::to_string(message) + " " + std::to_string(wParam) + " " + std::to_string(lParam));
    return 7;
  }
};

// The wheel's wParam packs MK_SHIFT (4) low and -240 high, and its lParam holds x -5: both come
// out signed, as does the move's x, stored as the word of -3. Bit 30 of the key's lParam marks the
// key as already down, logged as repeated.
TEST(MessageDispatchTest, EachMessageReachesItsHandlerWithItsValues) {
  DRAWITEMSTRUCT item{};
  item.itemID = 9;
  NMHDR header{};
  header.code = static_cast<UINT>(NM_CLICK);
  // Handled messages come back as 0, or as the brush, TRUE, 42 or 7 their handlers give; the mouse
  // handler's false and a message with no handler come back as nullopt.
  const struct {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::string logged;  // empty: no handler of this kind
    std::optional<LRESULT> result;
  } cases[] = {
      {WM_TIMER, 4097, 0, "timer 4097", 0},
      {WM_CTLCOLORSTATIC, 0x10, 0x20, "colour 6 dc 16 control 32",
       reinterpret_cast<LRESULT>(GetStockObject(GRAY_BRUSH))},
      {WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 300), 0, "vscroll 5 300", 0},
      {WM_HSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0, "hscroll 1 0", 0},
      {WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, static_cast<WORD>(-240)), MAKELPARAM(-5, 700), "wheel -240 at -5,700 keys 4", 0},
      {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(12, 34), "mouse 1 at 12,34 keys 1", std::nullopt},
      {WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(-3), 8), "mouse 0 at -3,8 keys 0", std::nullopt},
      {WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(1, 2), "mouse 4 at 1,2 keys 2", std::nullopt},
      {WM_KEYDOWN, VK_SPACE, 1 << 30, "key 32 repeated", 0},
      {WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item), "draw 9", TRUE},
      {WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header), "notify " + std::to_string(static_cast<UINT>(NM_CLICK)), 42},
      {WM_USER + 5, 1, 2, "app 1029 1 2", 7},
      {WM_SETTEXT, 0, 0, "", std::nullopt},
  };
  for (const auto& c : cases) {
    // A fresh set for each case, so its log holds only this message.
    RecordingHandlers handlers;
    EXPECT_EQ(handlers.Route(c.message, c.wParam, c.lParam), c.result) << c.logged;
    EXPECT_EQ(handlers.log, c.logged.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.logged});
  }
}

// A dialog whose handlers answer what the test asks of the dialog manager.
class AnsweringDialog : public CDialog {
 public:
  int timers = 0;

 protected:
  HBRUSH OnColourRequest(const win32::ColourRequest&) override {
    return reinterpret_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH));
  }
  std::optional<LRESULT> OnNotify(const NMHDR&) override { return 42; }
  bool OnTimer(UINT_PTR) override { return ++timers, true; }
};

// A control that counts the draws its parent forwards to it.
class CountingControl : public win32::Control {
 public:
  int draws = 0;
  // A 20 by 20 owner-drawn button at the dialog's top-left corner.
  bool Create(HWND parent) {
    return CreateControlWindow(L"BUTTON", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, parent, {0, 0, 20, 20});
  }
  bool DrawItem(const DRAWITEMSTRUCT&) override { return ++draws, true; }
};

TEST(MessageDispatchTest, ResultsGoBackTheWayTheDialogManagerReadsThem) {
  AnsweringDialog dialog;
  ASSERT_TRUE(dialog.CreateFromTemplate(nullptr, kPopupTemplate));
  CountingControl control;
  ASSERT_TRUE(control.Create(dialog.Handle()));
  HWND window = dialog.Handle();

  // The dialog manager returns a colour request's brush as the message result itself.
  EXPECT_EQ(SendMessageW(window, WM_CTLCOLORSTATIC, 0, reinterpret_cast<LPARAM>(control.Handle())),
            reinterpret_cast<LRESULT>(GetStockObject(DKGRAY_BRUSH)))
      << "a colour request returns its brush directly";
  // A click notification as if from the control; the dialog's 42 must reach the sender.
  NMHDR header{control.Handle(), 0, static_cast<UINT>(NM_CLICK)};
  EXPECT_EQ(SendMessageW(window, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header)), 42) << "through DWLP_MSGRESULT";
  SendMessageW(window, WM_TIMER, 5, 0);
  EXPECT_EQ(dialog.timers, 1);
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_BUTTON;
  item.hwndItem = control.Handle();
  // hwndItem names the control, so the dialog passes the draw on to it.
  EXPECT_EQ(SendMessageW(window, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item)), TRUE);
  EXPECT_EQ(control.draws, 1) << "owner drawing reaches the control that owns the item";
  EXPECT_EQ(win32::Control::FromHandle(control.Handle()), &control);
  EXPECT_EQ(win32::Control::FromHandle(window), nullptr) << "a window that is no control of ours";
}

// --- windows and objects going in either order ---

class LoggingWindow : public win32::BaseWindow {
 public:
  // The log is held by reference and must outlive the window object; each test declares it first.
  explicit LoggingWindow(std::vector<std::string>& log) : log_(log) {}
  ~LoggingWindow() override { log_.push_back("object gone"); }
  bool Create() { return BaseWindow::Create(L"VesperaToolkitTestWindow", {L"toolkit test", WS_POPUP, 0, 0, 10, 10}); }

 protected:
  bool OnDestroy() override { return log_.push_back("window destroyed"), false; }

 private:
  std::vector<std::string>& log_;
};

TEST(WindowLifetimeTest, AWindowAndItsObjectGoInEitherOrder) {
  std::vector<std::string> log;
  auto first = std::make_unique<LoggingWindow>(log);
  ASSERT_TRUE(first->Create());
  HWND window = first->Handle();
  EXPECT_EQ(win32::BaseWindow::FromHandle(window), first.get());
  first.reset();
  EXPECT_FALSE(IsWindow(window)) << "the window goes with its object";
  EXPECT_EQ(log, (std::vector<std::string>{"object gone"})) << "and no handler runs on the object taken apart";

  log.clear();
  // Declared after log, so it is destroyed first and can still write object gone into it.
  LoggingWindow second(log);
  ASSERT_TRUE(second.Create());
  // The window goes first: OnDestroy runs and the object drops its handle; its own object gone
  // comes only at the end of the test, after the log has been checked.
  DestroyWindow(second.Handle());
  EXPECT_EQ(second.Handle(), nullptr) << "the object knows its window has gone";
  EXPECT_EQ(log, (std::vector<std::string>{"window destroyed"}));
}

class ControlLifetimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Loads the skin documents before the warning dialog is made.
    SkinProgramFolder();
    ASSERT_TRUE(host_.CreateFromTemplate(nullptr, kPopupTemplate));
    ShowWindow(host_.Handle(), SW_SHOW);
  }
  CWarnDlg host_;
};

TEST_F(ControlLifetimeTest, ADestroyedControlMissesWhatWasOnItsWayToIt) {
  // Each case leaves something queued for the button: a pending paint, a 1 ms timer or a posted
  // message.
  const struct {
    const char* what;
    void (*send)(HWND button);
  } cases[] = {
      {"a paint", [](HWND button) { InvalidateRect(button, nullptr, FALSE); }},
      {"a timer", [](HWND button) { SetTimer(button, kAutoRepeatTimer, 1, nullptr); }},
      {"a posted press", [](HWND button) { PostMessageW(button, win32::PressMessage(), 0, 0); }},
      {"a posted click", [](HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }},
  };
  for (const auto& c : cases) {
    // Both orders: the object deleted, which takes its window with it, or the window destroyed
    // while the object lives on.
    for (bool objectFirst : {true, false}) {
      auto button = std::make_unique<CBitmapBtn>();
      ASSERT_TRUE(button->Create(host_.Handle(), {10, 10, 60, 40}));
      HWND window = button->Handle();
      c.send(window);
      if (objectFirst) {
        button.reset();
      } else {
        DestroyWindow(window);
        EXPECT_EQ(button->Handle(), nullptr) << c.what;
        EXPECT_EQ(win32::Control::FromHandle(window), nullptr) << c.what;
      }
      // 30 ms gives the 1 ms timer and the posted messages time to come due after the window is
      // gone.
      PumpFor(std::chrono::milliseconds(30));
      EXPECT_FALSE(IsWindow(window)) << c.what;
    }
  }
  EXPECT_TRUE(IsWindow(host_.Handle())) << "nothing reached the dialog in the button's place";
}

TEST_F(ControlLifetimeTest, AScreenReaderAskingADestroyedControlGetsAnErrorNotACrash) {
  auto button = std::make_unique<CBitmapBtn>();
  ASSERT_TRUE(button->Create(host_.Handle(), {10, 10, 60, 40}));
  button->SetCaption(u"Apply");
  // The COM object is kept past the button's deletion.
  const win32::ComPtr<IAccessible> object = AccessibleOf(button->Handle());
  ASSERT_TRUE(object);
  EXPECT_EQ(AccessibleNameOf(*object.get()), L"Apply");
  button.reset();
  BSTR name = nullptr;
  // Still held, the object outlives its control and answers CO_E_OBJNOTCONNECTED, leaving the name
  // null.
  EXPECT_EQ(object->get_accName(ChildId(CHILDID_SELF), &name), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(name, nullptr);
}

// --- what the dialogs leave behind ---

// The dialog stays hidden: Wine waits two seconds for a shown window to leave the X
// display when it is destroyed. Its paints are asked for directly instead.
void OpenPaintAndClose(CBaseDlg& dialog) {
  ASSERT_TRUE(dialog.CreateFromTemplate(nullptr, kPopupTemplate));
  SendMessageW(dialog.Handle(), WM_PAINT, 0, 0);
  // GW_CHILD then GW_HWNDNEXT walks the dialog's direct children, one paint each.
  for (HWND child = GetWindow(dialog.Handle(), GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    SendMessageW(child, WM_PAINT, 0, 0);
    AccessibleOf(child);  // a screen reader asks every control once, and lets go
  }
  // Destroying the window ends the dialog; the object itself is deleted by the caller.
  DestroyWindow(dialog.Handle());
}

struct DialogKind {
  const char* name;
  std::unique_ptr<CBaseDlg> (*make)();
};

// Captureless lambdas convert to the make pointer; each makes a new dialog behind a CBaseDlg
// pointer.
const DialogKind kDialogs[] = {
    {"warning", [] { return std::unique_ptr<CBaseDlg>(std::make_unique<CWarnDlg>()); }},
    {"loading", [] { return std::unique_ptr<CBaseDlg>(std::make_unique<CLoadingDlg>()); }},
    {"progress", [] { return std::unique_ptr<CBaseDlg>(std::make_unique<CProgressDlg>(u"1920x1080")); }},
    {"information", [] { return std::unique_ptr<CBaseDlg>(std::make_unique<CInfoDlg>()); }},
};

class DialogResourcesTest : public ::testing::TestWithParam<DialogKind> {};

TEST_P(DialogResourcesTest, OpenedAndClosedAHundredTimesLeavesNothingBehind) {
  SkinProgramFolder();
  const DialogKind& kind = GetParam();
  {  // once first, so what the process makes once (classes, the system's fonts) is made
    const std::unique_ptr<CBaseDlg> dialog = kind.make();
    OpenPaintAndClose(*dialog);
  }
  // Lets anything posted during the close be handled before the counting.
  PumpFor(std::chrono::milliseconds(20));
  const DWORD gdi = GdiObjectCount();
  const DWORD user = UserObjectCount();
  // The accessible objects still alive; those from the AccessibleOf calls in each round must all
  // be released.
  const int com = win32::AccessibleObjectCount();
  for (int round = 0; round < 100; ++round) {
    const std::unique_ptr<CBaseDlg> dialog = kind.make();
    OpenPaintAndClose(*dialog);
  }
  PumpFor(std::chrono::milliseconds(20));
  // Exact equality: one leaked object per round would show as a difference of 100.
  EXPECT_EQ(GdiObjectCount(), gdi);
  EXPECT_EQ(UserObjectCount(), user);
  EXPECT_EQ(win32::AccessibleObjectCount(), com);
}

// Each instance is named after its kind, such as warning.
INSTANTIATE_TEST_SUITE_P(EveryDialog, DialogResourcesTest, ::testing::ValuesIn(kDialogs),
                         [](const ::testing::TestParamInfo<DialogKind>& kind) { return std::string(kind.param.name); });

}  // namespace
}  // namespace vespera::test

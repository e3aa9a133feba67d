// Image buttons in a skinned dialog, with real mouse input: faces and colours on the drawn
// pixels, toggling, auto-repeat, groups and the sign caption.
#include "skin/CBaseDlg.h"
#include "skin/CBitmapBtn.h"
#include "skin/CSignBitmapBtn.h"

#include "common/TextUtf.h"
#include "platform/win32/WideText.h"
#include "win32/SkinTestSupport.h"

#include <commctrl.h>

#include <array>
#include <memory>

namespace vespera::test {
namespace {

// One solid colour per face, in the ButtonFace order that MakeButton's cast and the structured
// binding at the top of the first test rely on: normal, over, down, disabled. The values are
// 0xRRGGBB, as MakePicture takes them and DrawnButton::At returns them.
constexpr std::array<std::uint32_t, 4> kFaceColours = {0x800000, 0x008000, 0x000080, 0x808080};

// A plain skinned dialog, of a section no skin names, that keeps the commands its buttons
// send.
class ButtonHost : public CBaseDlg {
 public:
  ButtonHost() : CBaseDlg(u"", u"BUTTON_TEST") {}
  // Each command is kept as MAKEWPARAM(id, code), so a test compares the control ID and the
  // notification code in one value.
  std::vector<WPARAM> commands;

 protected:
  bool OnCommand(UINT code, UINT id, HWND) override {
    commands.push_back(MAKEWPARAM(id, code));
    return true;
  }
};

class BitmapButtonTest : public ::testing::Test {
 protected:
  // The dialog is made topmost and foreground and then pumped for 100 ms, so the real mouse input
  // that follows lands on it. SkinProgramFolder is called only for what it does.
  void SetUp() override {
    SkinProgramFolder();
    ASSERT_TRUE(host_.CreateFromTemplate(nullptr, kPopupTemplate));
    SetWindowPos(host_.Handle(), HWND_TOPMOST, 100, 100, 300, 200, SWP_SHOWWINDOW);
    SetForegroundWindow(host_.Handle());
    PumpFor(std::chrono::milliseconds(100));
  }

  // Every face is a solid picture of the button's own size, so any pixel shows which face was
  // drawn. The default rectangle gives a 100 by 40 button.
  void MakeButton(CBitmapBtn& button, RECT rectangle = {40, 40, 140, 80}) {
    ASSERT_TRUE(button.Create(host_.Handle(), rectangle));
    for (std::size_t face = 0; face < kFaceColours.size(); ++face) {
      button.Face(static_cast<ButtonFace>(face)) =
          MakePicture(rectangle.right - rectangle.left, rectangle.bottom - rectangle.top,
                      [&](int, int) { return kFaceColours[face]; });
    }
  }

  // The pixel at (5, 5) lies on the face and clear of any caption drawn in the middle.
  std::uint32_t DrawnColour(CBitmapBtn& button, UINT itemState, POINT at = {5, 5}) {
    return DrawButton(button, itemState).At(at.x, at.y);
  }

  ButtonHost host_;
};

TEST_F(BitmapButtonTest, FaceFollowsTheStateOnTheDrawnPixels) {
  CBitmapBtn button;
  MakeButton(button);
  const auto [normal, over, down, disabled] = kFaceColours;
  EXPECT_EQ(DrawnColour(button, 0), normal);
  EXPECT_EQ(DrawnColour(button, ODS_SELECTED), down);
  EXPECT_EQ(DrawnColour(button, ODS_DISABLED), disabled);
  // A latched button draws the down face even when no ODS_SELECTED state is passed.
  button.SetChecked(true);
  EXPECT_EQ(DrawnColour(button, 0), down) << "latched shows the down face";
  button.SetChecked(false);
  button.SetInverse(true);
  EXPECT_EQ(DrawnColour(button, 0), over) << "inverse shows the over face when idle";
  button.SetInverse(false);

  // Hover comes only from real pointer movement, and the 150 ms pump lets the button take it
  // before the drawing.
  MoveMouseTo(button.Handle());
  PumpFor(std::chrono::milliseconds(150));
  ASSERT_TRUE(button.IsHovered());
  EXPECT_EQ(DrawnColour(button, 0), over);
}

TEST_F(BitmapButtonTest, LatchedAndHoveredPlainButtonUsesTheOverColourOnTheDownFace) {
  CBitmapBtn button;
  MakeButton(button);
  // A large caption in a negative height, meaning character height, makes enough text pixels to
  // count. Pixels read as 0xRRGGBB, so RGB(0, 255, 255) shows up as 0x00FFFF. Magenta reads the
  // same both ways.
  button.SetCaption(u"HHHH");
  button.SetTextColour(ButtonFace::Over, RGB(0, 255, 255));
  button.SetTextColour(ButtonFace::Down, RGB(255, 0, 255));
  button.SetFontSize(-30);
  button.SetChecked(true);
  MoveMouseTo(button.Handle());
  PumpFor(std::chrono::milliseconds(150));
  ASSERT_TRUE(button.IsHovered());
  const DrawnButton drawn = DrawButton(button, 0);
  EXPECT_EQ(drawn.At(2, 2), kFaceColours[2]) << "the down face";
  EXPECT_NE(std::count(drawn.pixels.begin(), drawn.pixels.end(), 0x00FFFFu), 0) << "in the over colour";
  EXPECT_EQ(std::count(drawn.pixels.begin(), drawn.pixels.end(), 0xFF00FFu), 0) << "not the down colour";
}

TEST_F(BitmapButtonTest, ToggleFlipsOnEachClickAndReportsCommand23) {
  CBitmapBtn button;
  MakeButton(button);
  button.SetToggle(1);
  // The first click latches the button and the second releases it.
  for (bool expected : {true, false}) {
    MoveMouseTo(button.Handle());
    MouseButton(true);
    PumpFor(std::chrono::milliseconds(60));
    MouseButton(false);
    // Two separate clicks, not a double click.
    PumpFor(std::chrono::milliseconds(GetDoubleClickTime() + 100));
    EXPECT_EQ(button.IsChecked(), expected);
  }
  // Only the toggle command is sent, once per click.
  EXPECT_EQ(host_.commands, (std::vector<WPARAM>{SKIN_CMD_TOGGLE, SKIN_CMD_TOGGLE})) << "and never BN_CLICKED";
}

TEST_F(BitmapButtonTest, PlainButtonClicksAndAutoRepeats) {
  CBitmapBtn button;
  MakeButton(button);
  // With repeats every 100 ms and a 350 ms hold, two to four repeats leave room for the timing of
  // the first repeat and of the pump.
  button.SetAutoRepeat(true, 100);
  MoveMouseTo(button.Handle());
  MouseButton(true);
  PumpFor(std::chrono::milliseconds(350));
  MouseButton(false);
  PumpFor(std::chrono::milliseconds(250));
  const auto repeats = std::count(host_.commands.begin(), host_.commands.end(), SKIN_CMD_REPEAT);
  EXPECT_GE(repeats, 2);
  EXPECT_LE(repeats, 4);
  // The commands come with control ID 0, as with every button MakeButton creates.
  EXPECT_EQ(host_.commands.back(), MAKEWPARAM(0, BN_CLICKED)) << "the release clicks; the repeats stop";
}

TEST_F(BitmapButtonTest, RightAndMiddleButtonsNotifyTheParent) {
  CBitmapBtn button;
  MakeButton(button);
  // The presses are sent straight to the button rather than as real input. A right press arrives
  // as code 0xFF and a middle press as 0xFFFF.
  SendMessageW(button.Handle(), WM_RBUTTONDOWN, 0, MAKELPARAM(5, 5));
  SendMessageW(button.Handle(), WM_MBUTTONDOWN, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(host_.commands, (std::vector<WPARAM>{MAKEWPARAM(0, 0xFF), MAKEWPARAM(0, 0xFFFF)}));
}

TEST_F(BitmapButtonTest, SelectInGroupLatchesOneAndReleasesTheRest) {
  std::array<CBitmapBtn, 3> buttons;
  // The buttons are 40 by 30 and 50 pixels apart: button 2 spans x 110 to 150.
  for (int i = 0; i < 3; ++i) MakeButton(buttons[i], {10 + 50 * i, 10, 50 + 50 * i, 40});
  const std::array<CBitmapBtn*, 3> group = {&buttons[0], &buttons[1], &buttons[2]};
  buttons[0].SetChecked(true);
  // The index is preset to 7 so the test can see it overwritten with the selected position.
  int index = 7;
  EXPECT_EQ(CBitmapBtn::SelectInGroup(buttons[2].Handle(), group, &index), 2);
  EXPECT_EQ(index, 2);
  EXPECT_FALSE(buttons[0].IsChecked());
  EXPECT_TRUE(buttons[2].IsChecked());
  // The dialog's window belongs to no button of the group, so the result is -1 and neither the
  // index nor any latch changes.
  EXPECT_EQ(CBitmapBtn::SelectInGroup(host_.Handle(), group, &index), -1);
  EXPECT_EQ(index, 2);
  EXPECT_TRUE(buttons[2].IsChecked()) << "a window of none of them changes nothing";
}

TEST_F(BitmapButtonTest, SignCaptionPutsANarrowSignLeftOfTheNumber) {
  // Returns, in ascending order, each column among the first 100 that has a white text pixel in
  // rows 5 to 34; front() is therefore the leftmost ink.
  const auto inkColumns = [&](CBitmapBtn& button, std::u16string_view caption) {
    button.SetCaption(caption);
    const DrawnButton drawn = DrawButton(button, 0);
    std::vector<int> columns;
    for (int x = 0; x < 100; ++x) {
      for (int y = 5; y < 35; ++y) {
        if (drawn.At(x, y) == 0xFFFFFFu) {
          columns.push_back(x);
          break;
        }
      }
    }
    return columns;
  };
  CSignBitmapBtn sign;
  MakeButton(sign);
  sign.SetFontSize(-24);
  const std::vector<int> plain = inkColumns(sign, u"5");
  // The same number with a plus-minus sign in front, so any ink further left must be the sign.
  const std::vector<int> signed_ = inkColumns(sign, u"\u00b15");
  ASSERT_FALSE(plain.empty());
  ASSERT_FALSE(signed_.empty());
  EXPECT_LT(signed_.front(), plain.front()) << "the sign stands left of the number";
}

TEST_F(BitmapButtonTest, EscapedLineBreakWithSeveralLinesDrawsTwoLines) {
  CBitmapBtn button;
  MakeButton(button, {10, 10, 210, 110});
  button.SetFontSize(-20);
  button.SetTextFlags(kTextCentred | kTextMultiline);
  // The caption holds a literal backslash-r-backslash-n, not control characters.
  button.SetCaption(u"first\\r\\nsecond");
  const DrawnButton drawn = DrawButton(button, 0);
  int bands = 0;
  bool previous = false;
  // A band is a run of rows with any white pixel. Ink in rows 30 to 44, none from 45 to 54 and ink
  // from 55 to 69 makes 2 bands.
  for (int y = 0; y < 100; ++y) {
    bool ink = false;
    for (int x = 0; x < 200 && !ink; ++x) ink = drawn.At(x, y) == 0xFFFFFFu;
    if (ink && !previous) ++bands;
    previous = ink;
  }
  EXPECT_EQ(bands, 2);
}

// The tooltip control a button made: the tooltip window of this thread that knows the
// button as a tool.
HWND TooltipOf(HWND button) {
  // Enumerates this thread's top-level windows for one of the tooltip class that answers
  // TTM_GETTOOLINFOW for tool 1 of the button. A nonzero reply means the control knows that tool.
  struct Search {
    HWND button;
    HWND found = nullptr;
  } search{button};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM state) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(state);
        // Class names longer than 63 characters are cut off, which cannot affect the comparison
        // with the tooltip class name.
        wchar_t name[64] = {};
        GetClassNameW(window, name, 64);
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = s.button;
        tool.uId = 1;
        if (_wcsicmp(name, TOOLTIPS_CLASSW) == 0 && SendMessageW(window, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool))) {
          s.found = window;
        }
        // Returning FALSE stops the enumeration at the first match.
        return s.found == nullptr;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// What the tooltip control holds for the button: its tools, the rectangle and text of tool 1.
struct RegisteredTip {
  // The number of tools the control holds, which should stay 1 however often the text changes.
  LRESULT tools = 0;
  RECT rectangle{};
  std::u16string text;
};
// The text buffer of 1024 characters holds the 259-character case with room to spare.
RegisteredTip ReadTip(HWND tooltip, HWND button) {
  RegisteredTip tip;
  tip.tools = SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0);
  std::wstring buffer(1024, L'\0');
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = button;
  tool.uId = 1;
  tool.lpszText = buffer.data();
  // The rectangle is kept only when the tool is found; the text is read in any case and comes out
  // empty if nothing was written.
  if (SendMessageW(tooltip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool))) tip.rectangle = tool.rect;
  // TTM_GETTOOLINFOW fills the whole structure, so the text pointer is set again before
  // TTM_GETTEXTW, which takes the buffer length in characters.
  tool.lpszText = buffer.data();
  SendMessageW(tooltip, TTM_GETTEXTW, buffer.size(), reinterpret_cast<LPARAM>(&tool));
  tip.text = win32::FromWide(buffer.c_str());
  return tip;
}

TEST_F(BitmapButtonTest, TooltipRegistersTheButtonOnceAndTakesEachNewText) {
  CBitmapBtn button;
  // The caption comes from the skin's language text for this section and key.
  CreateSkinButton(button, {.section = u"WarnDlg", .key = u"BUTTON_CANCEL", .parent = host_.Handle(), .hasText = true});
  ASSERT_EQ(button.Caption(), u"Cancel") << "the language document's text";
  EXPECT_EQ(TooltipOf(button.Handle()), nullptr) << "no tooltip before one is asked for";
  button.SetTooltip(button.Caption());
  const HWND tooltip = TooltipOf(button.Handle());
  ASSERT_NE(tooltip, nullptr);
  RECT client{};
  GetClientRect(button.Handle(), &client);
  const RegisteredTip first = ReadTip(tooltip, button.Handle());
  EXPECT_EQ(first.tools, 1);
  EXPECT_EQ(first.text, u"Cancel");
  // The tool covers the button's client area, in the button's own coordinates.
  EXPECT_TRUE(EqualRect(&first.rectangle, &client)) << "the tool is the button's client area";

  const struct {
    const char* name;
    std::u16string text;
  } changes[] = {
      {"a path", u"C:\\Games\\Arena\\ArenaGame.exe"},
      {"other letters", u"Stra\u00dfe \u00e9t\u00e9 \u65e5\u672c"},
      {"a row's longest text", std::u16string(259, u'w')},
      {"empty", u""},
      {"after an empty one", u"Macros"},
  };
  for (const auto& change : changes) {
    button.SetTooltip(std::u16string(change.text));  // the caller's text goes away at once
    EXPECT_EQ(TooltipOf(button.Handle()), tooltip) << change.name << ": the same control";
    const RegisteredTip tip = ReadTip(tooltip, button.Handle());
    EXPECT_EQ(tip.tools, 1) << change.name;
    EXPECT_EQ(tip.text, change.text) << change.name;
  }
}

TEST_F(BitmapButtonTest, TooltipShowsWhileTheMouseRestsOnTheButton) {
  const struct {
    const char* name;
    std::u16string text;
    bool shown;
  } cases[] = {
      {"with a text", u"Performance", true},
      {"with an empty text", u"", false},
  };
  // A fresh button in each pass; it is destroyed at the end of the pass, and moving the pointer
  // away first lets any shown tip hide.
  for (const auto& c : cases) {
    CBitmapBtn button;
    MakeButton(button);
    button.SetTooltip(c.text);
    const HWND tooltip = TooltipOf(button.Handle());
    ASSERT_NE(tooltip, nullptr) << c.name;
    MoveMouseTo(button.Handle());
    // 1.5 s is long enough for the tooltip's initial delay before the test reads its visibility.
    PumpFor(std::chrono::milliseconds(1500));
    EXPECT_EQ(IsWindowVisible(tooltip) != FALSE, c.shown) << c.name;
    MoveMouseTo(GetDesktopWindow());
    PumpFor(std::chrono::milliseconds(100));
  }
}

TEST_F(BitmapButtonTest, TooltipGoesWithItsButton) {
  const struct {
    const char* name;
    std::function<void(std::unique_ptr<CBitmapBtn>&, HWND dialog)> end;
  } cases[] = {
      {"the button object", [](std::unique_ptr<CBitmapBtn>& button, HWND) { button.reset(); }},
      {"the button's window", [](std::unique_ptr<CBitmapBtn>& button, HWND) { DestroyWindow(button->Handle()); }},
      {"the dialog", [](std::unique_ptr<CBitmapBtn>&, HWND dialog) { DestroyWindow(dialog); }},
  };
  // Each case ends the button differently: destroying the object, destroying only its window, or
  // destroying the dialog, which takes its child button with it.
  for (const auto& c : cases) {
    ButtonHost dialog;
    ASSERT_TRUE(dialog.CreateFromTemplate(nullptr, kPopupTemplate));
    auto button = std::make_unique<CBitmapBtn>();
    ASSERT_TRUE(button->Create(dialog.Handle(), {10, 10, 90, 40}));
    button->SetTooltip(u"Buttons");
    const HWND tooltip = TooltipOf(button->Handle());
    ASSERT_NE(tooltip, nullptr) << c.name;
    c.end(button, dialog.Handle());
    EXPECT_FALSE(IsWindow(tooltip)) << c.name;
    // In the last two cases the object outlives its window, so SetTooltip must not make a new
    // tooltip, and the handle reads as null.
    if (button) {
      button->SetTooltip(u"no window to register it with");
      EXPECT_EQ(button->Handle(), nullptr) << c.name;
    }
  }
}

}  // namespace
}  // namespace vespera::test

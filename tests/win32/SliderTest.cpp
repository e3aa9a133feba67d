// The picture slider with real mouse and keyboard input, read from the pixels it shows: the
// thumb and the filled track for a value, clicks, drags and hovering, the disabled look, a
// thumb that will not load, ranges without room to step, the keyboard and a screen reader,
// and the skin's own slider pictures.
#include "skin/CBaseDlg.h"
#include "skin/CPngHSliderBar.h"

#include "common/SkinResources.h"
#include "platform/win32/WideText.h"
#include "win32/SkinTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace vespera::test {
namespace {

// The id the slider reports with each value, as the lParam of WM_SLIDER_CHANGED.
constexpr int kSliderId = 1000;
// Flat colours of the three track pictures SetUp makes: the track, its fill and the disabled
// track.
constexpr std::uint32_t kTrack = 0x303030;
constexpr std::uint32_t kFill = 0x00A0F0;
constexpr std::uint32_t kDisabledTrack = 0x505050;
// The thumb fixtures: opaque in their top half, transparent below.
constexpr std::uint32_t kThumb = 0xFF0000;
constexpr std::uint32_t kOverThumb = 0x00FF00;
constexpr std::uint32_t kDisabledThumb = 0x0000FF;
// Row 5 falls in the 20-high thumb's opaque top half; row 15 falls in its transparent lower half,
// where the track shows through.
constexpr int kThumbRow = 5;
constexpr int kBelowThumbRow = 15;

std::u16string Fixture(const wchar_t* name) {
  // Any forward slash in the fixture folder becomes a backslash, so the whole path uses
  // backslashes.
  std::u16string path = win32::FromWide((std::wstring(VESPERA_PICTURE_FIXTURES_W L"\\") + name).c_str());
  std::replace(path.begin(), path.end(), u'/', u'\\');
  return path;
}

// The performance page's face, keeping what its sliders ask for; it sets a slider's value
// to what was asked when it follows one, as the page does.
class SliderHost : public CBaseDlg {
 public:
  SliderHost() : CBaseDlg(u"1920x1080", u"CPI_SETTING") {}
  // One report: the value from wParam and the id from lParam; the defaulted comparison lets
  // vectors of reports be compared in EXPECT_EQ.
  struct Change {
    int value;
    LPARAM id;
    bool operator==(const Change&) const = default;
  };
  std::vector<Change> changes;
  // Null by default; when set, each report is fed back through SetSliderPos, so the slider's value
  // moves as it does on the real page.
  CPngHSliderBar* follower = nullptr;

  std::vector<int> Values() const {
    std::vector<int> values;
    for (const Change& change : changes) values.push_back(change.value);
    return values;
  }

 protected:
  std::optional<LRESULT> OnAppMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Anything other than a slider report goes to the page's own handling.
    if (message != WM_SLIDER_CHANGED) return CBaseDlg::OnAppMessage(message, wParam, lParam);
    changes.push_back({static_cast<int>(wParam), lParam});
    if (follower != nullptr) follower->SetSliderPos(static_cast<int>(wParam));
    return 0;
  }
};

class SliderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Called first so the skin documents are loaded before the host is made.
    SkinProgramFolder();
    ASSERT_TRUE(host_.CreateFromTemplate(nullptr, kPopupTemplate));
    ShowPageInFront(host_.Handle());
    RECT client{};
    GetClientRect(host_.Handle(), &client);
    // Each picture fills the host's whole client area in one colour, so whatever part of it the
    // slider shows is that flat colour.
    normal_ = MakePicture(client.right, client.bottom, [](int, int) { return kTrack; });
    down_ = MakePicture(client.right, client.bottom, [](int, int) { return kFill; });
    disabled_ = MakePicture(client.right, client.bottom, [](int, int) { return kDisabledTrack; });
    // SLIDER is 240 by 20 at 20,40 and TALL is 240 by 30 at 20,80, both in section SLIDER_TEST.
    layout_.LoadBytes(
        "<SKIN><SLIDER_TEST><SLIDER>slider,20,40,240,20,,0</SLIDER><TALL>slider,20,80,240,30,,0</TALL></SLIDER_TEST>"
        "</SKIN>");
    layout_.Parse();
    // A pointer left over the page by an earlier test could show the slider hovered.
    PointerAway();
  }

  // A 240 x 20 slider (or the 30-high TALL one) with the 20 x 20 fixture thumbs.
  void MakeSlider(CPngHSliderBar& slider, int minimum, int maximum, bool disabledTrack = true,
                  const wchar_t* thumb = L"thumb.png", const char16_t* key = u"SLIDER", bool thumbAtTop = false) {
    // The down picture gives the fill; the disabled slot is null when a test wants a slider with
    // no disabled track.
    pictures_ = {normal_.get(), nullptr, nullptr, down_.get(), disabledTrack ? disabled_.get() : nullptr};
    pictures_.layout = &layout_;
    const SkinSliderSpec spec{.controlId = kSliderId,
                              .section = u"SLIDER_TEST",
                              .key = key,
                              .pictures = &pictures_,
                              .parent = host_.Handle(),
                              .thumbFile = Fixture(thumb),
                              .disabledThumbFile = Fixture(L"thumb_disabled.png"),
                              .overThumbFile = Fixture(L"thumb_over.png"),
                              .thumbAtTop = thumbAtTop,
                              .minimum = minimum,
                              .maximum = maximum};
    ASSERT_TRUE(CreateSkinSlider(slider, spec));
    // Paints now, so the first pixels read come from this slider.
    UpdateWindow(slider.Handle());
  }

  static POINT OnScreen(HWND window, int x, int y) {
    POINT point{x, y};
    ClientToScreen(window, &point);
    return point;
  }

  static void PointerTo(POINT screen) {
    MoveTo(screen);
    // Waits, at most the default two seconds, until the cursor stands at the point.
    PumpUntil([&] {
      POINT cursor{};
      GetCursorPos(&cursor);
      return cursor.x == screen.x && cursor.y == screen.y;
    });
    PumpFor(std::chrono::milliseconds(10));  // the move's own message
  }

  // Off every window of the test: the desktop beyond the page.
  static void PointerAway() { PointerTo({GetSystemMetrics(SM_CXSCREEN) - 40, GetSystemMetrics(SM_CYSCREEN) - 40}); }

  void Click(CPngHSliderBar& slider, int x) {
    // Counted first so only this click's report ends the wait.
    const std::size_t before = host_.changes.size();
    // Row 10 is the vertical middle of a 20-high slider.
    PointerTo(OnScreen(slider.Handle(), x, 10));
    MouseButton(true);
    // The press must start a drag before the button is let go; the release must then end it and
    // add a report.
    ASSERT_TRUE(PumpUntil([&] { return slider.IsDragging(); }));
    MouseButton(false);
    ASSERT_TRUE(PumpUntil([&] { return host_.changes.size() > before && !slider.IsDragging(); }));
  }

  // Waits until the slider shows the colour at the pixel; the pixels it shows then.
  static DrawnButton ShownOnceAt(const CPngHSliderBar& slider, int x, int y, std::uint32_t colour) {
    // If the colour never shows within two seconds the pixels are taken anyway, so the caller's
    // checks fail on what is really shown.
    PumpUntil([&] { return ShownPixels(slider.Handle()).At(x, y) == colour; });
    return ShownPixels(slider.Handle());
  }

  SliderHost host_;
  UniqueBitmap normal_;
  UniqueBitmap down_;
  UniqueBitmap disabled_;
  MarkupDoc layout_;
  SkinSection pictures_;
};

TEST_F(SliderTest, TheThumbAndTheFilledTrackShowTheValue) {
  CPngHSliderBar slider;
  MakeSlider(slider, 0, 119);
  // Thumb left = value × 220 / 119 truncated, and the fill ends 10 further, at the thumb's middle:
  // 0 gives 0 and 10, 119 gives 220 and 230.
  const struct {
    int value;
    int thumbLeft;
    int fillEnd;
  } cases[] = {
      {60, 110, 120},  // 220 pixels of travel over 119 steps: 110.9 truncated; the fill to the thumb's middle
      {0, 0, 10},
      {119, 220, 230},
  };
  for (const auto& c : cases) {
    slider.SetSliderPos(c.value);
    const DrawnButton shown = ShownOnceAt(slider, c.thumbLeft, kThumbRow, kThumb);
    // At value 0 the thumb starts at column 0, which has no column to its left.
    if (c.thumbLeft > 0) {
      EXPECT_EQ(shown.At(c.thumbLeft - 1, kThumbRow), kFill) << "value " << c.value;
    }
    EXPECT_EQ(shown.At(c.thumbLeft, kThumbRow), kThumb) << "value " << c.value;
    EXPECT_EQ(shown.At(c.thumbLeft + 19, kThumbRow), kThumb) << "value " << c.value;
    // At value 119 the thumb ends at column 239, the slider's last.
    if (c.thumbLeft + 20 < 240) {
      EXPECT_EQ(shown.At(c.thumbLeft + 20, kThumbRow), kTrack) << "value " << c.value;
    }
    EXPECT_EQ(shown.At(0, kBelowThumbRow), kFill) << "the thumb's transparent half shows the track, value " << c.value;
    EXPECT_EQ(shown.At(c.fillEnd - 1, kBelowThumbRow), kFill) << "value " << c.value;
    EXPECT_EQ(shown.At(c.fillEnd, kBelowThumbRow), kTrack) << "value " << c.value;
  }
}

TEST_F(SliderTest, InATallerSliderTheThumbSitsAtTheBottomOrAtTheTop) {
  // A 20-high thumb at the bottom of a 30-high slider starts at row 10, so row 15 is opaque and
  // row 5 above shows the fill at value 0; at the top, rows 0 to 9 are opaque and row 25 below
  // shows the fill.
  const struct {
    bool atTop;
    int thumbRow;  // a row of the thumb's opaque top half
    int otherRow;
  } cases[] = {{false, 15, 5}, {true, 5, 25}};  // 30 high: the thumb from row 10, or from row 0
  for (const auto& c : cases) {
    CPngHSliderBar slider;
    MakeSlider(slider, 0, 119, true, L"thumb.png", u"TALL", c.atTop);
    const DrawnButton shown = ShownOnceAt(slider, 5, c.thumbRow, kThumb);
    EXPECT_EQ(shown.At(5, c.thumbRow), kThumb) << (c.atTop ? "at the top" : "at the bottom");
    EXPECT_EQ(shown.At(5, c.otherRow), kFill) << (c.atTop ? "at the top" : "at the bottom");
  }
}

TEST_F(SliderTest, AClickReportsTheValueOfItsPlaceOnRelease) {
  CPngHSliderBar slider;
  MakeSlider(slider, 0, 119);
  slider.SetSliderPos(50);  // the thumb at 92 to 112
  // The expected values fit (x − 10) × 119 / 220 rounded, with x measured to the thumb's middle:
  // 102 gives 49.8, reported as 50; 2 falls below 0 and 239 beyond 119, both held to the range.
  const struct {
    int x;
    int reported;
    const char* where;
  } cases[] = {
      {2, 0, "in the left half thumb: the minimum"},
      {239, 119, "beyond the end of the travel: the maximum"},
      {102, 50, "on the thumb's middle without moving: the current value again"},
  };
  for (const auto& c : cases) {
    // Cleared for each case, so each click must give exactly one report.
    host_.changes.clear();
    Click(slider, c.x);
    EXPECT_EQ(host_.changes, (std::vector<SliderHost::Change>{{c.reported, kSliderId}})) << c.where;
  }
  EXPECT_EQ(slider.Value(), 50) << "the slider never sets its own value";
}

TEST_F(SliderTest, DraggingReportsEachNewValueAndShowsTheOverThumb) {
  CPngHSliderBar slider;
  MakeSlider(slider, 0, 119);
  slider.SetSliderPos(50);
  // With the follower set, each report moves the slider, so the thumb is drawn where the reported
  // value puts it.
  host_.follower = &slider;
  PointerTo(OnScreen(slider.Handle(), 102, 10));
  MouseButton(true);
  ASSERT_TRUE(PumpUntil([&] { return slider.IsDragging(); }));
  // Pressed on the thumb, the slider is hovered from the start of the drag.
  EXPECT_TRUE(slider.IsHovered());
  PointerTo(OnScreen(slider.Handle(), 60, 10));
  ASSERT_TRUE(PumpUntil([&] { return slider.Value() == 27; })) << "50 pixels along: 27.05 steps";
  PointerTo(OnScreen(slider.Handle(), 200, 30));  // below the slider, still dragging
  // 190 pixels along: 102.8 steps, reported as 103; the thumb then starts at 103 × 220 / 119 =
  // 190.
  ASSERT_TRUE(PumpUntil([&] { return slider.Value() == 103; }));
  const DrawnButton shown = ShownOnceAt(slider, 190, kThumbRow, kOverThumb);
  EXPECT_EQ(shown.At(190, kThumbRow), kOverThumb) << "the thumb follows, drawn hovered while dragged";
  MouseButton(false);
  ASSERT_TRUE(PumpUntil([&] { return !slider.IsDragging() && host_.changes.size() == 3; }));
  EXPECT_EQ(host_.Values(), (std::vector<int>{27, 103, 103})) << "each new value, then the release's";
  EXPECT_FALSE(slider.IsHovered()) << "released away from the thumb";
}

TEST_F(SliderTest, ThePointerOverTheThumbShowsTheOverThumbUntilItLeaves) {
  CPngHSliderBar slider;
  MakeSlider(slider, 0, 119);
  slider.SetSliderPos(60);
  // Value 60 puts the thumb at 110 to 129, so column 40 is track and column 115 is thumb.
  PointerTo(OnScreen(slider.Handle(), 40, 10));
  EXPECT_FALSE(slider.IsHovered()) << "over the track, not the thumb";
  PointerTo(OnScreen(slider.Handle(), 115, 10));
  ASSERT_TRUE(PumpUntil([&] { return slider.IsHovered(); }));
  EXPECT_EQ(ShownOnceAt(slider, 110, kThumbRow, kOverThumb).At(110, kThumbRow), kOverThumb);
  // A point on the host well to the right of the slider, so the pointer leaves it.
  PointerTo(OnScreen(host_.Handle(), 600, 400));
  ASSERT_TRUE(PumpUntil([&] { return !slider.IsHovered(); }));
  EXPECT_EQ(ShownOnceAt(slider, 110, kThumbRow, kThumb).At(110, kThumbRow), kThumb);
  EXPECT_NE(GetCapture(), slider.Handle()) << "the pointer is let go over another window";
  EXPECT_TRUE(host_.changes.empty()) << "hovering asks for nothing";
}

TEST_F(SliderTest, ADisabledSliderShowsItsDisabledTrackAndThumb) {
  // The thumb is at 110 for value 60; column 5 lies left of it and column 200 right of it, both in
  // row 15, where the thumb is transparent.
  const struct {
    bool disabledTrack;
    std::uint32_t left;   // below the thumb, left of it
    std::uint32_t right;  // and right of it
    const char* what;
  } cases[] = {
      {true, kDisabledTrack, kDisabledTrack, "the disabled track alone, no fill"},
      {false, kFill, kTrack, "without a disabled track: the track and its fill"},
  };
  for (const auto& c : cases) {
    CPngHSliderBar slider;
    MakeSlider(slider, 0, 119, c.disabledTrack);
    slider.SetSliderPos(60);
    EnableWindow(slider.Handle(), FALSE);
    const DrawnButton shown = ShownOnceAt(slider, 110, kThumbRow, kDisabledThumb);
    EXPECT_EQ(shown.At(110, kThumbRow), kDisabledThumb) << c.what;
    EXPECT_EQ(shown.At(5, kBelowThumbRow), c.left) << c.what;
    EXPECT_EQ(shown.At(200, kBelowThumbRow), c.right) << c.what;
    // Re-enabled within the same case, so the normal look must come back.
    EnableWindow(slider.Handle(), TRUE);
    EXPECT_EQ(ShownOnceAt(slider, 110, kThumbRow, kThumb).At(5, kBelowThumbRow), kFill) << "enabled again";
  }
}

TEST_F(SliderTest, AThumbThatWillNotLoadLeavesAWorkingSliderWithoutOne) {
  // A missing file and a cut-short one.
  for (const wchar_t* file : {L"no_such_thumb.png", L"truncated_thumb.png"}) {
    CPngHSliderBar slider;
    MakeSlider(slider, 0, 119, true, file);
    // Without a thumb its size is 0 by 0, and all 240 pixels become travel.
    EXPECT_EQ(slider.ThumbSize().cx, 0);
    EXPECT_EQ(slider.ThumbSize().cy, 0);
    slider.SetSliderPos(60);  // 240 pixels over 119 steps: the fill ends at 121
    const DrawnButton shown = ShownOnceAt(slider, 121, kThumbRow, kTrack);
    EXPECT_EQ(shown.At(120, kThumbRow), kFill);
    EXPECT_EQ(shown.At(121, kThumbRow), kTrack);
    host_.changes.clear();
    // The last column still reports the maximum.
    Click(slider, 239);
    EXPECT_EQ(host_.Values(), std::vector<int>{119});
  }
}

TEST_F(SliderTest, RangesWithoutRoomToStepReportValuesInsideThem) {
  const struct {
    int minimum;
    int maximum;
    std::vector<int> leftAndRightClicks;
    const char* what;
  } cases[] = {
      {5, 5, {5, 5}, "one value: every place stands for it"},
      {10, 0, {0, 10}, "reversed: taken in order"},
  };
  for (const auto& c : cases) {
    CPngHSliderBar slider;
    MakeSlider(slider, c.minimum, c.maximum);
    // A reversed pair is swapped: 10, 0 becomes minimum 0 and maximum 10.
    EXPECT_EQ(slider.Minimum(), std::min(c.minimum, c.maximum)) << c.what;
    EXPECT_EQ(slider.Maximum(), std::max(c.minimum, c.maximum)) << c.what;
    EXPECT_EQ(slider.Value(), slider.Minimum()) << "the value moves into the range, " << c.what;
    EXPECT_EQ(ShownOnceAt(slider, 0, kThumbRow, kThumb).At(0, kThumbRow), kThumb) << "the thumb at the left, " << c.what;
    host_.changes.clear();
    // The two ends of the slider: column 2 and column 239.
    Click(slider, 2);
    Click(slider, 239);
    EXPECT_EQ(host_.Values(), c.leftAndRightClicks) << c.what;
  }
}

// --- the skin's slider: its groove in the three state pictures and its PNG thumbs ---

class SkinnedSliderTest : public SliderTest {
 protected:
  void MakePageSlider(CPngHSliderBar& slider) {
    // The file names of the three state pictures come from the skin's SLIDER_PREVIEW section and
    // are loaded from the host's picture folder; LoadPicture answers 0 on success.
    const std::u16string folder = host_.PictureFolder();
    const struct {
      const char16_t* key;
      UniqueBitmap& picture;
    } states[] = {{u"NORMAL", pageNormal_}, {u"DOWN", pageDown_}, {u"DISABLE", pageDisabled_}};
    for (const auto& state : states) {
      ASSERT_EQ(LoadPicture(folder + Skin().skin.LookupText(u"SLIDER_PREVIEW", state.key), state.picture), 0)
          << win32::Wide(state.key);
    }
    // The same slots as in MakeSlider: normal, two null, down and disabled.
    pictures_ = {pageNormal_.get(), nullptr, nullptr, pageDown_.get(), pageDisabled_.get()};
    SkinSliderSpec spec;
    spec.controlId = kSliderId;
    spec.section = u"SLIDER_PREVIEW";
    spec.key = u"SLIDER_X";
    spec.pictures = &pictures_;
    spec.parent = host_.Handle();
    // The minimum is left at its default; the maximum is 119, which End reaches in the keyboard
    // test.
    spec.maximum = 119;
    ASSERT_TRUE(CreateSkinSlider(slider, WithSkinThumbs(spec, folder)));
    slider.SetSliderPos(60);
    // The follower keeps each keyboard step's value, so the next key steps from it.
    host_.follower = &slider;
  }

  UniqueBitmap pageNormal_;
  UniqueBitmap pageDown_;
  UniqueBitmap pageDisabled_;
};

// Once the screen shows the whole slider as drawn: its thumb and both ends of its track.
void Screenshot(const CPngHSliderBar& slider, const std::u16string& name) {
  // Both ends and the middle of row 10, and the top-left corner, must reach the screen before the
  // picture is saved.
  for (const POINT point : {POINT{2, 10}, POINT{120, 10}, POINT{237, 10}, POINT{0, 0}}) {
    EXPECT_TRUE(WaitUntilOnScreen(slider.Handle(), point)) << win32::Wide(name);
  }
  SaveWindowPicture(slider.Handle(), name);
}

// Within a few steps of each channel: the thumbs are smoothed pictures.
bool Near(std::uint32_t shown, std::uint32_t wanted) {
  // Blue, green and red bytes in turn; a difference over 24 in any one fails. 0x35C8FF against
  // 0x30C0F0 differs by 15, 8 and 5: near.
  for (int shift : {0, 8, 16}) {
    const int a = static_cast<int>((shown >> shift) & 0xFF);
    const int b = static_cast<int>((wanted >> shift) & 0xFF);
    if (std::abs(a - b) > 24) return false;
  }
  return true;
}

TEST_F(SkinnedSliderTest, ThePageSliderDrawsItsGrooveAndRoundThumbInEachState) {
  CPngHSliderBar slider;
  MakePageSlider(slider);
  constexpr std::uint32_t kPanel = 0x191C22;
  constexpr std::uint32_t kAccent = 0x35C8FF;
  constexpr std::uint32_t kWhite = 0xFFFFFF;
  // With a 20-wide thumb at value 60, column 120 is taken as the thumb's middle and (110, 0) as
  // its top-left corner.
  ASSERT_EQ(slider.ThumbSize().cx, 20);
  DrawnButton shown = ShownOnceAt(slider, 120, 10, kWhite);
  EXPECT_EQ(shown.At(120, 10), kWhite) << "the thumb's face";
  EXPECT_EQ(shown.At(110, 0), kPanel) << "the thumb's corner is transparent";
  EXPECT_EQ(shown.At(50, 10), kAccent) << "the groove is filled up to the thumb";
  EXPECT_NE(shown.At(200, 10), kAccent) << "and empty beyond it";
  Screenshot(slider, u"slider_normal.bmp");

  PointerTo(OnScreen(slider.Handle(), 120, 10));
  ASSERT_TRUE(PumpUntil([&] { return slider.IsHovered(); }));
  // The hovered thumb is a smoothed picture, so its centre is compared with Near, not exactly.
  PumpUntil([&] { return Near(ShownPixels(slider.Handle()).At(120, 10), kAccent); });
  EXPECT_TRUE(Near(ShownPixels(slider.Handle()).At(120, 10), kAccent)) << "the hovered thumb's accent centre";
  Screenshot(slider, u"slider_hover.bmp");

  // Moved away first so the thumb is not hovered while disabled.
  PointerAway();
  EnableWindow(slider.Handle(), FALSE);
  shown = ShownOnceAt(slider, 50, 10, 0x23272E);
  EXPECT_EQ(shown.At(50, 10), 0x23272Eu) << "the dimmed groove, no fill";
  EXPECT_NE(shown.At(120, 10), kWhite) << "the dimmed thumb";
  Screenshot(slider, u"slider_disabled.bmp");
}

TEST_F(SkinnedSliderTest, TheKeyboardStepsTheValueAndAScreenReaderNamesTheSlider) {
  CPngHSliderBar slider;
  MakePageSlider(slider);
  // One Tab moves the focus from the host onto the slider.
  PressKey(VK_TAB);
  ASSERT_TRUE(PumpUntil([&] { return GetFocus() == slider.Handle(); })) << "Tab reaches the slider";
  // Each key adds a report even when the value stays, as Right at 119 and Left at 0 do; Page Up
  // from 0 gives 11.
  const struct {
    WORD key;
    int value;
  } steps[] = {{VK_RIGHT, 61}, {VK_LEFT, 60}, {VK_END, 119}, {VK_RIGHT, 119}, {VK_HOME, 0}, {VK_LEFT, 0}, {VK_PRIOR, 11}};
  for (const auto& step : steps) {
    const std::size_t before = host_.changes.size();
    PressKey(step.key);
    // Waits on the report count rather than the value, since some keys leave the value unchanged.
    ASSERT_TRUE(PumpUntil([&] { return host_.changes.size() > before; })) << "key " << step.key;
    EXPECT_EQ(host_.changes.back(), (SliderHost::Change{step.value, kSliderId})) << "key " << step.key;
  }
  Screenshot(slider, u"slider_keyboard_focus.bmp");
  // operator[] yields an empty ReadControl if the probe read no such window, so the checks below
  // would fail on it.
  const ReadControl read = ReadFromAnotherProcess(host_.Handle())[slider.Handle()];
  EXPECT_EQ(read.name, L"X resolution");
  EXPECT_EQ(read.role, ROLE_SYSTEM_SLIDER);
  EXPECT_NE(read.state & STATE_SYSTEM_FOCUSED, 0);
  // The same slider asked in this process: its accessible value is the number as text.
  const win32::ComPtr<IAccessible> object = AccessibleOf(slider.Handle());
  ASSERT_TRUE(object);
  BSTR value = nullptr;
  ASSERT_EQ(object->get_accValue(ChildId(CHILDID_SELF), &value), S_OK);
  EXPECT_EQ(std::wstring(value, SysStringLen(value)), L"11") << "the value the page set last";
  SysFreeString(value);
}

}  // namespace
}  // namespace vespera::test

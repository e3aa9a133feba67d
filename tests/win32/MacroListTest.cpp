// The macro editor's event and slot lists under Wine: rows that draw their steps in
// columns with the skin's images, the loop row, slot rows with their profile marks, one-line
// and over-long texts, a label that follows a row, the keyboard and screen readers; and
// screenshots of both lists.
#include "macro_lists/CBitmapEventListBtn.h"
#include "macro_lists/CBitmapNameListBtn.h"
#include "macro_lists/CBtnNameMenu.h"
#include "macro_lists/CEventBtnMenu.h"
#include "macro_lists/ListFill.h"
#include "macro_lists/core/EventRowText.h"
#include "macro_lists/core/SlotRowText.h"

#include "skin/GdiplusSession.h"
#include "platform/win32/WideText.h"
#include "skin/MenuSkin.h"
#include "skin/SkinDocuments.h"
#include "settings/MacroFiles.h"
#include "support/TempFolder.h"
#include "unit/FolderOverrides.h"
#include "win32/MenuTestSupport.h"
#include "win32/SkinTestSupport.h"

#include <oleacc.h>

#include <algorithm>
#include <string>

namespace vespera::test {
namespace {

constexpr std::uint32_t kGreenMark = 0x00E600;
constexpr std::uint32_t kPurpleMark = 0xAA00DC;
// kMarkColours[p] is the colour expected for profile p's mark. It is compared directly with the
// drawn pixel values.
constexpr std::uint32_t kMarkColours[] = {0xFF0000, kGreenMark, 0x0000E6, kPurpleMark, 0x00EBEB};

// The parameters are in the order code, flag, delay, but the aggregate stores the flag first and
// the code second. In the tests, flag 0 is a press (or wheel -1) and flag 1 is a release (or wheel
// +1).
MacroEvent Step(std::uint8_t code, std::uint8_t flag, std::uint32_t delay) { return {flag, code, 0, delay, 0}; }

// A macro with one step of every kind: keys, waits, mouse buttons, a movement and the wheel.
MacroRecord EveryKindOfStep() {
  MacroRecord record;
  MacroEvent movement = Step(kMovementEvent, 0, 0);
  // The movement is heard as "X 120      Y -40" in the spoken-name test.
  movement.SetMovement(120, -40);
  const MacroEvent steps[] = {Step(0x04, 0, 0),          Step(kWaitEvent, 0, 120),      Step(0x04, 1, 0),
                              Step(kLeftButtonEvent, 0, 0), Step(kWaitEvent, 0, 16776704), Step(kLeftButtonEvent, 1, 0),
                              movement,                  Step(kWheelEvent, 1, 0),       Step(kWheelEvent, 0, 0),
                              Step(kSideButton4Event, 0, 0), Step(0x28, 1, 0)};
  // Only the first eleven events are replaced. FillEvents stops at the first end step after them,
  // which gives a loop row plus eleven step rows, twelve in all.
  std::copy(std::begin(steps), std::end(steps), record.events.begin());
  return record;
}

// The skin's look for a list of the macro page.
void StyleList(CBtnMenu& list, std::u16string_view key, std::u16string_view name) {
  MenuSkin skin;
  skin.Load({u"1920x1080", key, u"SCRIPT_SETTING", key});
  skin.Apply(list);
  list.Style().fixedList = true;
  list.Style().accessibleName = name;
}

BMPMENUINFO EventItem(const MacroEvent& event, int number) {
  // The item's id packs the code and the flag. For example, code 0x04 with flag 1 gives 4 × 256 +
  // 1 = 1025.
  BMPMENUINFO item = MakeMenuItem(EventRowText(Skin().language, event, number), event.code * 256 + event.flag);
  item.iconId = EventIconNumber(event);
  return item;
}

// The loop row and a row per step, as the editor fills the list.
void FillEvents(CEventBtnMenu& list, const MacroRecord& record) {
  // The loop row comes first with id 0. Step j is shown as number j + 1, so the rows read 1, 2,
  // and so on.
  list.AppendItem(MakeMenuItem(LoopRowText(record.loopType), 0));
  for (int j = 0; j < kMacroEventCount && !record.events[j].IsEnd(); ++j) list.AppendItem(EventItem(record.events[j], j + 1));
}

// A copy of the drawn pixels with a picture blended in, as a row would blend it.
std::vector<std::uint32_t> WithImage(const DrawnButton& face, int height, const MacroImages& images, RowImage image,
                                     POINT at) {
  BITMAPINFO info{};
  // A negative height gives a top-down 32-bit DIB, so pixel (x, y) sits at index y × width + x.
  // This is the same layout the copy from face.pixels relies on.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), face.width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  const UniqueBitmap canvas(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  // face.pixels must hold width × height values, or the copy runs past the section's bits.
  std::copy(face.pixels.begin(), face.pixels.end(), static_cast<std::uint32_t*>(bits));
  {
    const win32::UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
    const win32::ScopedSelection selection(dc.get(), canvas.get());
    // The selection and the DC belong to this block, so both are gone before the bits are read.
    images.Draw(dc.get(), image, at.x, at.y);
  }
  // GdiFlush makes sure GDI has finished writing into the section before the pixels are read
  // directly.
  GdiFlush();
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  std::vector<std::uint32_t> result;
  // The top byte is masked off, so only the colour is compared.
  for (int i = 0; i < face.width * height; ++i) result.push_back(pixels[i] & 0x00FFFFFF);
  return result;
}

// The row height is derived from the pixel count. For example, 12,000 pixels at width 400 give a
// height of 30.
int Height(const DrawnButton& drawn) { return static_cast<int>(drawn.pixels.size()) / drawn.width; }

// Whether the drawing holds exactly the image blended over the face at the point.
bool ImageDrawnAt(const DrawnButton& drawn, const DrawnButton& face, const MacroImages& images, RowImage image, POINT at) {
  const SIZE size = images.ImageSize(image);
  const std::vector<std::uint32_t> expected = WithImage(face, Height(face), images, image, at);
  for (int y = at.y; y < at.y + size.cy; ++y) {
    for (int x = at.x; x < at.x + size.cx; ++x) {
      // Only the image's own rectangle is compared, with the expected pixels indexed as y × width
      // + x.
      if (drawn.At(x, y) != expected[static_cast<std::size_t>(y) * drawn.width + x]) return false;
    }
  }
  // An image that failed to load has width 0, and the loops above then compare nothing. This line
  // keeps that case from passing.
  return size.cx > 0;
}

// The columns where the drawing differs from the bare face, within the rows top..bottom.
struct Ink {
  // right stays -1 while no pixel differs, which is what Any checks. The area's right and bottom
  // edges are exclusive.
  int left = INT_MAX, right = -1, top = INT_MAX, bottom = -1;
  bool Any() const { return right >= 0; }
};
Ink InkOf(const DrawnButton& drawn, const DrawnButton& face, RECT area) {
  Ink ink;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      if (drawn.At(x, y) == face.At(x, y)) continue;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
    }
  }
  return ink;
}

// A picture of the list's column headings, shown above it for the screenshot.
class ColumnStrip {
 public:
  ColumnStrip(HWND owner, const MacroImages& images, POINT at) {
    int width = 0;
    for (const ColumnPicture c : {ColumnPicture::Item, ColumnPicture::Action, ColumnPicture::Time}) {
      width += images.ColumnSize(c).cx;
    }
    const int height = images.ColumnSize(ColumnPicture::Item).cy;
    // The strip is as wide as the Item, Action and Time headings together and as tall as the Item
    // heading.
    picture_ = MakePicture(width, height, [](int, int) { return 0x15171Cu; });
    {
      const win32::WindowDc screen(nullptr);
      const win32::PictureSurface surface(screen.get(), picture_.get());
      images.DrawColumns(surface.get(), 0, 0);
    }
    // The window starts height pixels above at, so its bottom edge meets a list opened at the same
    // point.
    window_.reset(CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, L"STATIC", nullptr,
                                  WS_POPUP | WS_VISIBLE | SS_BITMAP, at.x, at.y - height, width, height, owner,
                                  nullptr, GetModuleHandleW(nullptr), nullptr));
    SendMessageW(window_.get(), STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture_.get()));
  }
  HWND Handle() const { return window_.get(); }

 private:
  UniqueBitmap picture_;
  // Members are destroyed in reverse order, so the window goes before the bitmap it shows.
  win32::UniqueWindow window_;
};

class MacroListTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(ShowMenuOwner(owner_)); }

  std::unique_ptr<CEventBtnMenu> OpenEventList(const MacroRecord& record, POINT at = {400, 120}) {
    auto list = std::make_unique<CEventBtnMenu>(owner_.Handle());
    StyleList(*list, u"LIST_MACRO", u"Macro steps");
    list->LoadImages();
    FillEvents(*list, record);
    list->Style().position = at;
    // The window is created only after the style, images, rows and position are set. The 30 ms
    // pump lets it paint.
    list->CreateFromTemplate(owner_.Handle(), kPopupTemplate);
    PumpFor(std::chrono::milliseconds(30));
    return list;
  }

  std::unique_ptr<CBtnNameMenu> OpenSlotList(const std::vector<std::u16string>& texts, POINT at = {60, 120}) {
    auto list = std::make_unique<CBtnNameMenu>(owner_.Handle());
    StyleList(*list, u"LIST_NAME", u"Macro slots");
    list->Style().numbering = true;
    for (const std::u16string& text : texts) list->AppendItem(MakeMenuItem(text, 0));
    list->Style().position = at;
    list->CreateFromTemplate(owner_.Handle(), kPopupTemplate);
    PumpFor(std::chrono::milliseconds(30));
    return list;
  }

  // What the row draws, and what its face alone is.
  static std::pair<DrawnButton, DrawnButton> DrawWithAndWithout(CBitmapListBtn& row) {
    const std::u16string caption = row.Caption();
    const int number = row.RowNumber();
    DrawnButton drawn = DrawButton(row, 0);
    // Number -1 and an empty caption give the bare face. The face then has no number either, which
    // is why the number column shows ink in the comparisons.
    row.SetRowCaption(u"", 0, -1);
    DrawnButton face = DrawButton(row, 0);
    // Restores the caption and row number, so the row stays as it was.
    row.SetRowCaption(caption, 0, number);
    return {drawn, face};
  }

  // The GDI+ session is declared first, so it starts before the owner and the lists and ends after
  // them.
  GdiplusSession gdiplus_;
  MenuOwner owner_;
};

TEST_F(MacroListTest, TheLoopRowShowsTheImageAndWordsOfItsLoopType) {
  const struct {
    int loopType;
    RowImage image;
    RowImage other;
    const wchar_t* spoken;
  } cases[] = {{0, RowImage::LoopOne, RowImage::LoopLoop, L"Play once"},
               {1, RowImage::LoopLoop, RowImage::LoopFire, L"Repeat until pressed again"},
               {2, RowImage::LoopFire, RowImage::LoopOne, L"Repeat while held"}};
  for (const auto& c : cases) {
    MacroRecord record = EveryKindOfStep();
    record.loopType = static_cast<std::uint8_t>(c.loopType);
    const std::unique_ptr<CEventBtnMenu> list = OpenEventList(record);
    CBitmapListBtn& loopRow = *list->RowAt(0);
    const auto [drawn, face] = DrawWithAndWithout(loopRow);
    const int height = Height(drawn);
    const SIZE image = list->Images().ImageSize(c.image);
    ASSERT_GT(image.cx, 0) << "the skin's MACRO pictures were loaded";
    // The image sits 8 pixels right of the Item column and is centred vertically. For example, a
    // 30-pixel row with a 20-pixel image puts it at y = 5.
    const POINT at{list->Images().ColumnSize(ColumnPicture::Item).cx + 8, (height - image.cy) / 2};
    EXPECT_TRUE(ImageDrawnAt(drawn, face, list->Images(), c.image, at)) << c.loopType << ": at the image column";
    // Checking another loop type's image at the same point shows that the check can tell the
    // images apart.
    EXPECT_FALSE(ImageDrawnAt(drawn, face, list->Images(), c.other, at)) << c.loopType;
    const Ink words = InkOf(drawn, face, {at.x + image.cx + 4, 0, drawn.width, height});
    EXPECT_TRUE(words.Any()) << c.loopType << ": its words follow the image";

    const std::map<HWND, ReadControl> read = ReadFromAnotherProcess(list->Handle());
    const auto found = read.find(loopRow.Handle());
    ASSERT_NE(found, read.end());
    EXPECT_EQ(found->second.name, c.spoken);
    EXPECT_EQ(found->second.role, ROLE_SYSTEM_LISTITEM);
    // Each case closes its list before the next case opens one.
    list->CloseMenu();
  }
}

TEST_F(MacroListTest, StepRowsDrawTheirImageWordsAndDelayAndAreHeardInWords) {
  const std::unique_ptr<CEventBtnMenu> list = OpenEventList(EveryKindOfStep());
  ASSERT_EQ(list->RowCount(), 12);
  const struct {
    int row;
    RowImage image;
    const wchar_t* spoken;
  } cases[] = {
      {1, RowImage::Press, L"1. Key down [A], 0 ms"},
      {2, RowImage::Time, L"2. Delay, 120 ms"},
      {3, RowImage::Release, L"3. Key up [A], 0 ms"},
      {4, RowImage::MousePress, L"4. Button down [Left button]"},
      {5, RowImage::Time, L"5. Delay, 16776704 ms"},
      {6, RowImage::MouseRelease, L"6. Button up [Left button]"},
      {7, RowImage::MousePress, L"7. Move [X 120      Y -40]"},
      {8, RowImage::Wheel, L"8. Scroll wheel +1, 0"},
      {9, RowImage::Wheel, L"9. Scroll wheel -1, 0"},
      {10, RowImage::MousePress, L"10. Button down [Forward button]"},
      {11, RowImage::Release, L"11. Key up [Enter], 0 ms"},
  };
  const std::map<HWND, ReadControl> read = ReadFromAnotherProcess(list->Handle());
  const int numberWidth = list->Images().ColumnSize(ColumnPicture::Item).cx;
  // The delay column starts after the Item and Action columns.
  const int delayLeft = numberWidth + list->Images().ColumnSize(ColumnPicture::Action).cx;
  for (const auto& c : cases) {
    CBitmapListBtn& row = *list->RowAt(c.row);
    const auto [drawn, face] = DrawWithAndWithout(row);
    const int height = Height(drawn);
    const SIZE image = list->Images().ImageSize(c.image);
    const POINT at{numberWidth + 8, (height - image.cy) / 2};
    EXPECT_TRUE(ImageDrawnAt(drawn, face, list->Images(), c.image, at)) << c.row;
    EXPECT_TRUE(InkOf(drawn, face, {0, 0, numberWidth, height}).Any()) << c.row << ": the number";
    // The words lie between 4 pixels after the image and 4 pixels before the delay column.
    EXPECT_TRUE(InkOf(drawn, face, {at.x + image.cx + 4, 0, delayLeft - 4, height}).Any()) << c.row << ": the words";
    EXPECT_TRUE(InkOf(drawn, face, {delayLeft, 0, drawn.width, height}).Any()) << c.row << ": the delay column";
    const auto found = read.find(row.Handle());
    ASSERT_NE(found, read.end()) << c.row;
    EXPECT_EQ(found->second.name, c.spoken) << c.row;
  }
  list->CloseMenu();
}

TEST_F(MacroListTest, ASlotRowMarksOnlyTheProfilesThatPlayItInTheirColours) {
  const struct {
    int mask;
    std::vector<int> marked;
  } cases[] = {{0b01010, {1, 3}}, {0b11111, {0, 1, 2, 3, 4}}, {0, {}}, {-1, {}}};
  for (const auto& c : cases) {
    const std::unique_ptr<CBtnNameMenu> list =
        OpenSlotList({SlotRowText(Skin().language, u"Jump", 0, 12, c.mask), u"Macro 2\r\n0,0"});
    const DrawnButton drawn = DrawButton(*list->RowAt(0), 0);
    const int right = drawn.width;
    const int bottom = Height(drawn);
    for (int p = 0; p < 5; ++p) {
      const bool marked = std::find(c.marked.begin(), c.marked.end(), p) != c.marked.end();
      int inColour = 0;
      for (int y = bottom - 6; y < bottom - 1; ++y) {
        // Each mark is a 10×5 block: x runs from right − 53 + 10p to right − 44 + 10p, and y from
        // bottom − 6 to bottom − 2. A marked profile must fill all 50 of those pixels with its
        // colour.
        for (int x = right - 53 + 10 * p; x < right - 43 + 10 * p; ++x) inColour += drawn.At(x, y) == kMarkColours[p];
      }
      EXPECT_EQ(inColour, marked ? 50 : 0) << "mask " << c.mask << ", profile " << p;
    }
    list->CloseMenu();
  }
}

// The list is filled from the slot files, and the slots that hold steps are counted from
// the same reads: a slot with only a name, a missing file and a button's own file count not.
TEST_F(MacroListTest, FillingTheSlotListFindsTheSlotsThatHoldSteps) {
  const TempFolder temp;
  // Both folder overrides point at the temporary folder for the rest of the test, so the saves
  // below stay inside it.
  const ScopedFolderOverrides overrides({temp.Path().u16string(), temp.Path().u16string()});
  EnsureDataFolder(u"\\KALDOREX\\VESPERA CONTROL 2.2\\Profiles\\");
  constexpr std::u16string_view kMacroText = u"Macro";
  MacroRecord jump;
  jump.name = u"Jump";
  jump.events[0] = Step(0x2C, 0, 10);
  jump.events[1] = Step(0x2C, 1, 10);
  MacroRecord named;
  named.name = u"only a name";
  // The slot comments fit slot = profile × 11 + offset + 1. For example, profile 4 with offset 10
  // is slot 55, which is row index 54 below.
  SaveProfileMacro(jump, 0, kFirstSlotDeviceIndex, kMacroText);       // slot 1
  SaveProfileMacro(jump, 4, kFirstSlotDeviceIndex + 10, kMacroText);  // slot 55
  SaveProfileMacro(named, 2, kFirstSlotDeviceIndex + 3, kMacroText);  // slot 26
  SaveProfileMacro(jump, 1, 3, kMacroText);                           // button 4's own file
  ProfileSet profiles;
  const std::unique_ptr<CBtnNameMenu> list = OpenSlotList({});
  // Only the two saved Jump macros set bits. The slot with only a name and button 4's own file set
  // none.
  EXPECT_EQ(FillSlotList(*list, Skin().language, profiles, kMacroText), UsedSlots().set(0).set(54));
  EXPECT_EQ(CountUsedSlots(kMacroText), 2);
  // The list has one row for every slot, whether or not it is used.
  ASSERT_EQ(list->Items().size(), static_cast<std::size_t>(kSlotCount));
  const struct {
    int slot;
    std::u16string name;
    int count;
  } rows[] = {{0, u"Jump", 2}, {54, u"Jump", 2}, {25, u"only a name", 0}};
  for (const auto& row : rows) {
    const SlotRowView view = ParseSlotRow(list->Items()[static_cast<std::size_t>(row.slot)].text);
    EXPECT_EQ(view.name, row.name) << row.slot;
    EXPECT_EQ(view.count, row.count) << row.slot;
  }
  list->CloseMenu();
}

TEST_F(MacroListTest, ASlotRowTextWithoutALineBreakIsOneLeftAlignedLine) {
  const std::unique_ptr<CBtnNameMenu> list =
      OpenSlotList({u"Only one line of text", SlotRowText(Skin().language, u"Only one line of text", 1, 12, 0)});
  CBitmapListBtn& row = *list->RowAt(0);
  const auto [drawn, face] = DrawWithAndWithout(row);
  const int numberWidth = 40;  // LIST_NAME OFFSETX
  // Starts at the number column's width, so the slot number is not counted as ink.
  const Ink ink = InkOf(drawn, face, {numberWidth, 0, drawn.width, Height(drawn)});
  ASSERT_TRUE(ink.Any());
  EXPECT_LT(ink.left, numberWidth + 4) << "from the left";
  EXPECT_LT(ink.bottom - ink.top, 20) << "one line";
  EXPECT_LT(std::abs((ink.top + ink.bottom) / 2 - Height(drawn) / 2), 4) << "in the row's middle";

  const auto [twoLines, twoLinesFace] = DrawWithAndWithout(*list->RowAt(1));
  // The rightmost 80 pixels are left out, so the count drawn there is not counted as part of the
  // name.
  const Ink name = InkOf(twoLines, twoLinesFace, {numberWidth, 0, twoLines.width - 80, Height(twoLines)});
  EXPECT_EQ(name.top, ink.top) << "the name of a slot row sits where the one line does";
  EXPECT_EQ(name.left, ink.left);
  list->CloseMenu();
}

// A name of 255 characters ends in an ellipsis before the count, or before the delay
// column; the count and the delay are drawn whole, as beside a short name.
TEST_F(MacroListTest, LongNamesStopBeforeTheNumbersBesideThem) {
  const std::u16string longName(255, u'W');
  const std::unique_ptr<CBtnNameMenu> slots = OpenSlotList({SlotRowText(Skin().language, longName, 0, 198, 0b00100),
                                                            SlotRowText(Skin().language, u"W", 1, 198, 0b00100)});
  const auto [longRow, longFace] = DrawWithAndWithout(*slots->RowAt(0));
  const auto [shortRow, shortFace] = DrawWithAndWithout(*slots->RowAt(1));
  const int height = Height(longRow);
  // The count is looked for in the right half, above the bottom six rows where the profile marks
  // are drawn.
  const Ink count = InkOf(shortRow, shortFace, {shortRow.width / 2, 0, shortRow.width, height - 6});
  ASSERT_TRUE(count.Any());
  EXPECT_LE(count.right, shortRow.width - 23) << "the count's right edge 23 pixels in";
  for (int y = 0; y < height; ++y) {
    // From 6 pixels left of the count to the right edge, the long and short rows must be
    // identical. So the long name's ellipsis ends at least 6 pixels before the count.
    for (int x = count.left - 6; x < longRow.width; ++x) {
      ASSERT_EQ(longRow.At(x, y), shortRow.At(x, y)) << "the long name reaches the count at " << x << "," << y;
    }
  }
  slots->CloseMenu();

  auto longEvent = [&](std::u16string_view name) {
    // The caption uses tab-separated fields: number, name, delay and a last field of 0.
    return u"1\t" + std::u16string(name) + u"\t20    \t0";
  };
  const std::unique_ptr<CEventBtnMenu> events = OpenEventList(EveryKindOfStep());
  const int delayLeft =
      events->Images().ColumnSize(ColumnPicture::Item).cx + events->Images().ColumnSize(ColumnPicture::Action).cx;
  CBitmapListBtn& row = *events->RowAt(1);
  row.SetRowCaption(longEvent(longName), 0, -1);
  const DrawnButton longStep = DrawButton(row, 0);
  row.SetRowCaption(longEvent(u"W"), 0, -1);
  const DrawnButton shortStep = DrawButton(row, 0);
  for (int y = 0; y < Height(longStep); ++y) {
    for (int x = delayLeft - 6; x < longStep.width; ++x) {
      ASSERT_EQ(longStep.At(x, y), shortStep.At(x, y)) << "the long name reaches the delay at " << x << "," << y;
    }
  }
  events->CloseMenu();
}

// Pictures that are missing or cut short draw nothing, and the rows keep their columns.
TEST_F(MacroListTest, WithoutItsPicturesARowStillDrawsItsWordsInTheirColumns) {
  const std::unique_ptr<CEventBtnMenu> whole = OpenEventList(EveryKindOfStep());
  const std::u16string folder = MacroPictureFolder(Skin().programFolder);
  const std::string press = ReadBytes(std::filesystem::path(win32::Wide(folder + u"press.png")));
  ASSERT_GT(press.size(), 100u);
  TempFolder damaged;
  // Only the first half of the shipped press.png is written. The folder holds no other picture, so
  // the Time image is missing as well.
  damaged.WriteFile(u"press.png", std::string_view(press).substr(0, press.size() / 2));
  auto list = std::make_unique<CEventBtnMenu>(owner_.Handle());
  StyleList(*list, u"LIST_MACRO", u"Macro steps");
  list->LoadImages(damaged.File(u""));
  EXPECT_EQ(list->Images().ImageSize(RowImage::Press).cx, 0) << "a picture cut short is refused";
  EXPECT_EQ(list->Images().ImageSize(RowImage::Time).cx, 0);
  FillEvents(*list, EveryKindOfStep());
  list->Style().position = {400, 120};
  list->CreateFromTemplate(owner_.Handle(), kPopupTemplate);
  PumpFor(std::chrono::milliseconds(30));

  const auto [bare, bareFace] = DrawWithAndWithout(*list->RowAt(1));
  const auto [drawn, face] = DrawWithAndWithout(*whole->RowAt(1));
  const int height = Height(drawn);
  // x = 40 skips the start of the number column, so ink comes from the image and words only.
  const Ink withImage = InkOf(drawn, face, {40, 0, drawn.width, height});
  const Ink withoutImage = InkOf(bare, bareFace, {40, 0, bare.width, height});
  ASSERT_TRUE(withoutImage.Any());
  // Without an image, the first ink is the words, which start further right.
  EXPECT_GT(withoutImage.left, withImage.left) << "no image is drawn";
  EXPECT_EQ(withoutImage.right, withImage.right) << "the delay column stays where it was";
  const int wordsLeft = 48 + 8 + 20 + 8;  // number column, gap, image, gap
  EXPECT_EQ(InkOf(bare, bareFace, {wordsLeft - 4, 0, wordsLeft + 40, height}).left,
            InkOf(drawn, face, {wordsLeft - 4, 0, wordsLeft + 40, height}).left)
      << "the words start where they start beside an image";
  list->CloseMenu();
  whole->CloseMenu();
}

TEST_F(MacroListTest, AnAttachedLabelShowsTheRowsText) {
  const std::unique_ptr<CEventBtnMenu> list = OpenEventList(EveryKindOfStep());
  const win32::UniqueWindow label(CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 200, 20, owner_.Handle(), nullptr,
                                                  GetModuleHandleW(nullptr), nullptr));
  // Row 2 is attached to the label, so SetItemText on item 2 updates both the label and the row's
  // caption.
  list->EventRowAt(2)->AttachLabel(label.get());
  const std::u16string text = EventRowText(Skin().language, Step(kWaitEvent, 0, 750), 2);
  list->SetItemText(2, text);
  wchar_t shown[300]{};
  GetWindowTextW(label.get(), shown, 300);
  EXPECT_EQ(win32::FromWide(shown), text);
  EXPECT_EQ(list->RowAt(2)->Caption(), text);
  list->CloseMenu();
}

TEST_F(MacroListTest, RowsAreReachedByKeyboardAndBothListsAreHeardInWords) {
  const std::unique_ptr<CEventBtnMenu> events = OpenEventList(EveryKindOfStep());
  SetForegroundWindow(events->Handle());
  SetFocus(events->RowAt(0)->Handle());
  PressKey(VK_DOWN);
  PumpFor(std::chrono::milliseconds(40));
  PressKey(VK_DOWN);
  PumpFor(std::chrono::milliseconds(40));
  EXPECT_EQ(events->Selected(), 1) << "the arrows move the selection";
  PressKey(VK_END);
  PumpFor(std::chrono::milliseconds(40));
  // End selects index 11, the last of the twelve rows.
  EXPECT_EQ(events->Selected(), 11);

  const win32::ComPtr<IAccessible> object = AccessibleOf(events->Handle());
  ASSERT_TRUE(object);
  VARIANT child{};
  child.vt = VT_I4;
  // In MSAA, child id 0 is the object itself and children count from 1, so 2 is the second row.
  child.lVal = 2;  // the first step, after the loop row
  BSTR name = nullptr;
  ASSERT_EQ(object->get_accName(child, &name), S_OK);
  EXPECT_STREQ(name, L"1. Key down [A], 0 ms") << "the list's own items are heard in words too";
  // The caller owns the BSTR that get_accName returns and must free it.
  SysFreeString(name);
  events->CloseMenu();

  const std::unique_ptr<CBtnNameMenu> slots =
      OpenSlotList({SlotRowText(Skin().language, u"Jump", 0, 12, 0b01010), SlotRowText(Skin().language, u"", 1, 0, 0)});
  const std::map<HWND, ReadControl> read = ReadFromAnotherProcess(slots->Handle());
  // The mask 0b01010 is heard as profiles 2 and 4, counted from one. An empty name is heard as
  // "Macro 2", using the row's number.
  const std::wstring expected[] = {L"1. Jump, 12 events, used by profiles 2 4", L"2. Macro 2, 0 events"};
  for (int r = 0; r < 2; ++r) {
    const auto found = read.find(slots->RowAt(r)->Handle());
    ASSERT_NE(found, read.end()) << r;
    EXPECT_EQ(found->second.name, expected[r]);
    EXPECT_EQ(found->second.role, ROLE_SYSTEM_LISTITEM);
  }
  slots->CloseMenu();
}

TEST_F(MacroListTest, ScreenshotsOfBothLists) {
  MacroRecord record = EveryKindOfStep();
  record.events[11] = Step(kWaitEvent, 0, 35);
  // Events 11 and 12 follow the eleven steps, so this list has thirteen step rows.
  record.events[12] = Step(0x2C, 0, 0);  // Space
  const std::unique_ptr<CEventBtnMenu> events = OpenEventList(record, {440, 160});
  // Opened at the same point as the list, the strip sits directly above it.
  const ColumnStrip columns(owner_.Handle(), events->Images(), {440, 160});
  events->SelectItem(3, false);
  PumpFor(std::chrono::milliseconds(60));
  EXPECT_TRUE(SaveWindowsPicture({columns.Handle(), events->Handle()}, u"macro_event_list.bmp"));

  ProfileSet profiles;
  profiles.profiles[1].buttons[3].SetFunctionCode(0x2101);
  profiles.profiles[3].buttons[5].SetFunctionCode(0x2101);
  profiles.profiles[0].buttons[4].SetFunctionCode(0x2103);
  std::vector<std::u16string> texts;
  const std::u16string names[] = {u"Reload combo", u"", u"Build order", u"", u"Quick scope", u"",
                                  u"A name long enough to reach the count of the row", u"", u"", u"", u"", u"", u""};
  const int counts[] = {14, 0, 22, 0, 6, 0, 198, 0, 0, 0, 0, 0, 0};
  for (int slot = 0; slot < 13; ++slot) {
    // SlotProfileMask derives each slot's mask from the function codes set above.
    texts.push_back(SlotRowText(Skin().language, names[slot], slot, counts[slot], SlotProfileMask(profiles, slot)));
  }
  const std::unique_ptr<CBtnNameMenu> slots = OpenSlotList(texts, {100, 160});
  slots->SelectItem(2, false);
  PumpFor(std::chrono::milliseconds(60));
  EXPECT_TRUE(SaveWindowPicture(slots->Handle(), u"macro_slot_list.bmp"));
  slots->CloseMenu();
  events->CloseMenu();

  // The longest words of the shipped languages.
  MarkupDoc english = std::move(Skin().language);
  LoadDocument(Skin().language, Skin().programFolder + u"Lang\\German\\Strings.xml");
  const std::unique_ptr<CEventBtnMenu> german = OpenEventList(record, {440, 160});
  const ColumnStrip germanColumns(owner_.Handle(), german->Images(), {440, 160});
  PumpFor(std::chrono::milliseconds(60));
  EXPECT_TRUE(SaveWindowsPicture({germanColumns.Handle(), german->Handle()}, u"macro_event_list_german.bmp"));
  german->CloseMenu();
  Skin().language = std::move(english);
}

}  // namespace
}  // namespace vespera::test

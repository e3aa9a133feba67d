// Skin texts drawn into a memory surface, checked on its pixels.
#include "skin/SkinText.h"

#include "wintk/Handles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace vespera {
namespace {

// 320 by 200 pixels: the placements that start at 0,0 with size 320,200 cover the whole surface,
// so centring is measured against its edges.
constexpr int kWidth = 320;
constexpr int kHeight = 200;

// A white 32-bit surface whose pixels the test reads directly.
class Surface {
 public:
  // The negative height makes the DIB top-down, so row 0 is the top and pixel (x, y) is pixels_[y
  // * kWidth + x]; with BI_RGB at 32 bits each value reads as 0x00RRGGBB.
  Surface() : dc_(CreateCompatibleDC(nullptr)) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    bitmap_.reset(CreateDIBSection(dc_.get(), &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&pixels_), nullptr, 0));
    // The selection is made only once the bitmap exists, and as the last member it is destroyed
    // first, so the bitmap leaves the DC before the bitmap and the DC are deleted.
    selection_.emplace(dc_.get(), bitmap_.get());
    std::fill(pixels_, pixels_ + kWidth * kHeight, 0x00FFFFFF);
    // With a transparent background only the glyphs leave the white, so every non-white pixel is
    // ink.
    SetBkMode(dc_.get(), TRANSPARENT);
  }
  HDC Dc() const { return dc_.get(); }
  bool Inked(int x, int y) const {
    // GDI may batch drawing; flushing makes what was drawn reach the pixel memory before it is
    // read, and the top byte is masked off so only the colour counts.
    GdiFlush();
    return (pixels_[y * kWidth + x] & 0x00FFFFFF) != 0x00FFFFFF;
  }
  // The rows and columns that hold ink: {left, top, right, bottom}, all -1 when none.
  RECT InkBox() const {
    RECT box{-1, -1, -1, -1};
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (!Inked(x, y)) continue;
        // Rows are scanned top-down, so the first inked pixel sets all four edges and fixes top;
        // later pixels widen left and right and push bottom down. Ink at (5, 3) then (2, 4) gives
        // {2, 3, 5, 4}.
        if (box.top < 0) box = {x, y, x, y};
        box.left = std::min<LONG>(box.left, x);
        box.right = std::max<LONG>(box.right, x);
        box.bottom = y;
      }
    }
    return box;
  }
  // How many separate bands of inked rows there are (lines of text).
  int InkedBands() const {
    int bands = 0;
    bool previous = false;
    for (int y = 0; y < kHeight; ++y) {
      bool any = false;
      for (int x = 0; x < kWidth && !any; ++x) any = Inked(x, y);
      // A band starts on an inked row that follows a blank one (or at row 0); two lines with a
      // blank gap between them give 2.
      if (any && !previous) ++bands;
      previous = any;
    }
    return bands;
  }
  std::uint32_t Pixel(int x, int y) const {
    GdiFlush();
    return pixels_[y * kWidth + x] & 0x00FFFFFF;
  }

 private:
  win32::UniqueMemoryDc dc_;
  win32::UniqueBitmap bitmap_;
  std::uint32_t* pixels_ = nullptr;
  std::optional<win32::ScopedSelection> selection_;
};

MarkupDoc Layout(const std::string& entries) {
  MarkupDoc layout;
  // The entries become keys of the DLG section, each read by its element name.
  const std::string text = "<?xml version=\"1.0\"?><LAYOUT><DLG>" + entries + "</DLG></LAYOUT>";
  layout.LoadBytes(text);
  layout.Parse();
  return layout;
}

TEST(DrawSkinText, DrawsInsideThePlacementInTheEntrysColour) {
  MarkupDoc layout = Layout(R"(<TITLE FONT="Arial" SIZE="-20" WEIGHT="700" COLOR="255">t,40,50,200,60,,0</TITLE>)");
  Surface surface;
  // Black is set first so the test can see that DrawSkinText puts it back after drawing in the
  // entry's colour.
  SetTextColor(surface.Dc(), RGB(0, 0, 0));
  DrawSkinText(layout, u"DLG", u"TITLE", u"Profile", surface.Dc(), kSkinTextFormat);
  const RECT box = surface.InkBox();
  // The bounds are the entry's 40 and 50 plus 200 and 60: its second to fifth fields taken as
  // left, top, width and height.
  ASSERT_GE(box.left, 40);
  EXPECT_LE(box.right, 240);
  EXPECT_GE(box.top, 50);
  EXPECT_LE(box.bottom, 110);
  bool red = false;
  for (int y = box.top; y <= box.bottom && !red; ++y) {
    // Anti-aliased edges blend into the white, so one exactly red pixel is enough.
    for (int x = box.left; x <= box.right && !red; ++x) red = surface.Pixel(x, y) == 0x00FF0000;
  }
  EXPECT_TRUE(red) << "COLOR 255 is 0x00BBGGRR red";
  EXPECT_EQ(GetTextColor(surface.Dc()), RGB(0, 0, 0)) << "the previous colour is put back";
}

TEST(DrawSkinText, EscapedLineBreakGivesTwoLinesCentredTogether) {
  MarkupDoc layout = Layout(R"(<TIP FONT="Arial" SIZE="-16">t,0,0,320,200,,0</TIP>)");
  Surface surface;
  // The doubled backslashes put a literal backslash-r backslash-n into the text, not control
  // characters.
  DrawSkinText(layout, u"DLG", u"TIP", u"first\\r\\nsecond", surface.Dc(), kSkinTextFormat);
  EXPECT_EQ(surface.InkedBands(), 2);
  const RECT box = surface.InkBox();
  const int above = box.top;
  const int below = kHeight - 1 - box.bottom;
  EXPECT_NEAR(above, below, 8) << "the block of two lines sits in the vertical middle";
}

TEST(DrawSkinText, FaceWithoutSizeKeepsTheSelectedFont) {
  // Draws HH, which has no descender, with a 48-pixel Arial already selected in the DC, and
  // returns the height of its ink.
  const auto inkHeight = [](const std::string& entry) {
    MarkupDoc layout = Layout(entry);
    Surface surface;
    LOGFONTW big{};
    big.lfHeight = -48;
    wcscpy(big.lfFaceName, L"Arial");
    const win32::UniqueFont font(CreateFontIndirectW(&big));
    // Declared after the font, the selection is undone before the font is deleted.
    const win32::ScopedSelection selection(surface.Dc(), font.get());
    DrawSkinText(layout, u"DLG", u"T", u"HH", surface.Dc(), DT_LEFT | DT_TOP | DT_SINGLELINE);
    const RECT box = surface.InkBox();
    return box.bottom - box.top;
  };
  const int selected = inkHeight(R"(<T FONT="Arial">t,0,0,320,200,,0</T>)");
  const int own = inkHeight(R"(<T FONT="Arial" SIZE="-12">t,0,0,320,200,,0</T>)");
  EXPECT_GT(selected, 25) << "drawn with the 48-pixel font already selected";
  EXPECT_LT(own, 15);
}

TEST(DrawSkinString, TakesItsTextFromTheLanguageDocument) {
  MarkupDoc layout = Layout(R"(<NAME>t,0,0,320,200,,0</NAME>)");
  MarkupDoc language;
  language.LoadBytes("<?xml version=\"1.0\"?><S><DLG><NAME>Name</NAME></DLG></S>");
  language.Parse();
  Surface surface;
  DrawSkinString(layout, language, u"DLG", u"NAME", surface.Dc(), kSkinTextFormat);
  EXPECT_NE(surface.InkBox().top, -1);
  Surface empty;
  // On a fresh surface: a key the language document lacks draws nothing, so its ink box stays all
  // -1.
  DrawSkinString(layout, language, u"DLG", u"MISSING", empty.Dc(), kSkinTextFormat);
  EXPECT_EQ(empty.InkBox().top, -1);
}

}  // namespace
}  // namespace vespera

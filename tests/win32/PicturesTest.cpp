// Loading, cutting and outlining pictures.
#include "skin/Pictures.h"

#include "common/TextUtf.h"
#include "platform/win32/WideText.h"
#include "support/TempFolder.h"
#include "win32/SkinTestSupport.h"

#include <algorithm>
#include <array>
#include <vector>

namespace vespera::test {
namespace {

// Colours are 0x00RRGGBB.
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;

// EqualRgn returns nonzero when both regions cover the same pixels.
bool SameRegion(HGDIOBJ a, HGDIOBJ b) { return EqualRgn(static_cast<HRGN>(a), static_cast<HRGN>(b)) != FALSE; }

// The region of the rectangles joined one by one, in a single step of unions.
UniqueRegion Expected(const std::vector<RECT>& rectangles) {
  // Starts from an empty region and ORs each rectangle into it in place.
  UniqueRegion region(CreateRectRgn(0, 0, 0, 0));
  for (const RECT& r : rectangles) {
    const UniqueRegion part(CreateRectRgn(r.left, r.top, r.right, r.bottom));
    CombineRgn(static_cast<HRGN>(region.get()), static_cast<HRGN>(region.get()), static_cast<HRGN>(part.get()), RGN_OR);
  }
  return region;
}

// Only exact white 0xFFFFFF lies outside; 0xFEFFFF, one step off in a single channel, counts as
// inside.
TEST(RegionFromMask, WhiteIsOutsideEveryOtherColourInside) {
  const struct {
    const char* name;
    int width, height;
    std::function<std::uint32_t(int, int)> colour;
    std::vector<RECT> inside;
  } cases[] = {
      {"left half white", 20, 10, [](int x, int) { return x < 10 ? kWhite : kBlack; }, {{10, 0, 20, 10}}},
      {"near-white is inside", 3, 1, [](int x, int) { return x == 1 ? 0xFEFFFFu : kWhite; }, {{1, 0, 2, 1}}},
      {"1 by 1 black", 1, 1, [](int, int) { return kBlack; }, {{0, 0, 1, 1}}},
      {"1 by 1 white", 1, 1, [](int, int) { return kWhite; }, {}},
      {"two runs in a row", 7, 2, [](int x, int y) { return (x == 1 || x >= 4) && y == 1 ? kBlack : kWhite; },
       {{1, 1, 2, 2}, {4, 1, 7, 2}}},
  };
  for (const auto& c : cases) {
    const UniqueBitmap mask = MakePicture(c.width, c.height, c.colour);
    const UniqueRegion region = RegionFromMask(static_cast<HBITMAP>(mask.get()));
    ASSERT_TRUE(region) << c.name;
    EXPECT_TRUE(SameRegion(region.get(), Expected(c.inside).get())) << c.name;
  }
}

TEST(RegionFromMask, ManyRunsGiveTheSameOutlineAsOneStep) {
  // Alternating columns: 2,100 runs in each of three rows, over the 2,000 of one batch.
  const int width = 4200;
  const UniqueBitmap mask = MakePicture(width, 3, [](int x, int) { return x % 2 ? kBlack : kWhite; });
  std::vector<RECT> runs;
  for (int y = 0; y < 3; ++y) {
    // The odd columns are black, so each row has runs x = 1, 3, ..., 4199, each one pixel wide.
    for (int x = 1; x < width; x += 2) runs.push_back({x, y, x + 1, y + 1});
  }
  const UniqueRegion region = RegionFromMask(static_cast<HBITMAP>(mask.get()));
  ASSERT_TRUE(region);
  EXPECT_TRUE(SameRegion(region.get(), Expected(runs).get()));
}

TEST(RegionFromMask, LargeMaskAndNoPicture) {
  // Black where x + y < 4000: row 0 is black from 0 to 3999 and column 0 down to row 3999, so the
  // box reaches 4000 on both axes.
  const UniqueBitmap mask = MakePicture(4000, 4000, [](int x, int y) { return x + y < 4000 ? kBlack : kWhite; });
  const UniqueRegion region = RegionFromMask(static_cast<HBITMAP>(mask.get()));
  ASSERT_TRUE(region);
  RECT box{};
  GetRgnBox(static_cast<HRGN>(region.get()), &box);
  EXPECT_EQ(box.right, 4000);
  EXPECT_EQ(box.bottom, 4000);
  EXPECT_FALSE(RegionFromMask(nullptr));
}

TEST(LoadPicture, ReadsTheSkinsBitmapsAndReportsWhatFails) {
  const std::u16string folder = SkinProgramFolder() + u"Skins\\PopDlg\\";
  UniqueBitmap picture;
  SIZE size{};
  // 0 means success; the size is reported through the optional out-parameter.
  EXPECT_EQ(LoadPicture(folder + u"warn_normal.bmp", picture, &size), 0);
  EXPECT_EQ(size.cx, 460);
  EXPECT_EQ(size.cy, 236);
  EXPECT_EQ(PixelOf(static_cast<HBITMAP>(picture.get()), 0, 0), kWhite) << "outside the rounded corner";

  TempFolder temp;
  const HGDIOBJ before = picture.get();
  // A missing file gives ERROR_FILE_NOT_FOUND; empty, garbage and header-only files give E_FAIL.
  EXPECT_EQ(LoadPicture(temp.File(u"missing.bmp"), picture), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(LoadPicture(temp.WriteFile(u"empty.bmp", ""), picture), E_FAIL);
  EXPECT_EQ(LoadPicture(temp.WriteFile(u"garbage.bmp", std::string(300, '\x5A')), picture), E_FAIL);
  const std::string truncated = "BM" + std::string(40, '\0');
  EXPECT_EQ(LoadPicture(temp.WriteFile(u"truncated.bmp", truncated), picture), E_FAIL);
  // None of the failed loads may replace or release the bitmap already held.
  EXPECT_EQ(picture.get(), before) << "a failed load leaves the picture";
}

// A picture made by tests/fixtures/pictures/make_pictures.py.
std::u16string Fixture(std::u16string_view name) {
  // The fixture folder comes as a wide string literal, converted and joined with the file name.
  return win32::FromWide(VESPERA_PICTURE_FIXTURES_W L"\\") + std::u16string(name);
}

// How far each colour channel of two 0x00RRGGBB colours lies apart, at most.
int ChannelDistance(std::uint32_t a, std::uint32_t b) {
  int distance = 0;
  for (int shift : {0, 8, 16}) {
    distance = std::max(distance, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  }
  return distance;
}

// The picture drawn onto a 32-bit surface of its own size, as a dialog paints it.
std::vector<std::uint32_t> DrawnPixels(HBITMAP picture, SIZE size) {
  BITMAPINFO info{};
  // The negative height makes the surface top-down, so pixel (x, y) sits at index y * width + x.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), size.cx, -size.cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  const UniqueBitmap canvas(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  const win32::UniqueMemoryDc target(CreateCompatibleDC(nullptr));
  const win32::UniqueMemoryDc source(CreateCompatibleDC(nullptr));
  {
    // Both selections are undone at the end of the block, before the bits are read.
    const win32::ScopedSelection canvasSelection(target.get(), canvas.get());
    const win32::ScopedSelection pictureSelection(source.get(), picture);
    BitBlt(target.get(), 0, 0, size.cx, size.cy, source.get(), 0, 0, SRCCOPY);
  }
  // Makes sure the blit has finished before the surface's memory is read.
  GdiFlush();
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  std::vector<std::uint32_t> drawn(pixels, pixels + static_cast<std::size_t>(size.cx) * size.cy);
  // Drops the top byte so only the colour is compared.
  for (std::uint32_t& pixel : drawn) pixel &= 0x00FFFFFF;
  return drawn;
}

TEST(LoadPicture, DecodesJpegGifAndIconPicturesTheRightWayUp) {
  // Quadrants red, green, blue, white (top left, top right, bottom left, bottom right).
  constexpr std::array<std::uint32_t, 4> kColour = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  // The expected quadrants for the greyscale JPEG.
  constexpr std::array<std::uint32_t, 4> kGrey = {0x4C4C4C, 0x959595, 0x1D1D1D, 0xFFFFFF};
  const struct {
    const char16_t* file;
    std::array<std::uint32_t, 4> quadrants;
    int tolerance;  // JPEG rounds colours a little
  } cases[] = {
      {u"quadrants.jpg", kColour, 8},
      {u"quadrants_progressive.jpg", kColour, 8},
      {u"grey.jpg", kGrey, 8},
      {u"quadrants.gif", kColour, 0},
      {u"quadrants_interlaced.gif", kColour, 0},
      {u"animated.gif", kColour, 0},  // the first frame
      {u"quadrants.ico", kColour, 0},  // the transparent quadrant reads as white
  };
  for (const auto& c : cases) {
    const std::string name = Utf16ToUtf8(c.file);
    UniqueBitmap picture;
    SIZE size{};
    ASSERT_EQ(LoadPicture(Fixture(c.file), picture, &size), 0) << name;
    EXPECT_EQ(size.cx, 32) << name;
    EXPECT_EQ(size.cy, 24) << name;
    const std::vector<std::uint32_t> drawn = DrawnPixels(static_cast<HBITMAP>(picture.get()), size);
    // The middle of each quadrant, away from the edges JPEG blurs.
    const POINT centres[] = {{8, 6}, {24, 6}, {8, 18}, {24, 18}};
    for (std::size_t q = 0; q < 4; ++q) {
      // The row stride is 32, the width checked just above.
      const std::uint32_t pixel = drawn[static_cast<std::size_t>(centres[q].y) * 32 + centres[q].x];
      EXPECT_LE(ChannelDistance(pixel, c.quadrants[q]), c.tolerance)
          << name << " quadrant " << q << std::hex << " is 0x" << pixel;
    }
  }
}

TEST(LoadPicture, TruncatedAndUnreadablePicturesLeaveTheTargetAndLeakNothing) {
  const char16_t* const files[] = {u"truncated.jpg", u"truncated_end.jpg", u"truncated.gif", u"truncated_end.gif",
                                   u"quadrants.png"};
  // A 2 by 2 black picture to begin with, so any replacement by a failed load would show.
  UniqueBitmap picture = MakePicture(2, 2, [](int, int) { return kBlack; });
  const HGDIOBJ kept = picture.get();
  const DWORD before = GdiObjectCount();
  for (const char16_t* file : files) {
    // -1 marks the size as untouched, so a failed load that wrote a size would show.
    SIZE size{-1, -1};
    EXPECT_EQ(LoadPicture(Fixture(file), picture, &size), E_FAIL) << Utf16ToUtf8(file);
    EXPECT_EQ(picture.get(), kept) << Utf16ToUtf8(file);
    EXPECT_EQ(size.cx, -1) << "no size is reported for " << Utf16ToUtf8(file);
  }
  EXPECT_EQ(GdiObjectCount(), before);
}

// A bitmap file without compression: `value` gives a pixel's colour (24 and 32 bits) or
// its index in the palette (1, 4 and 8 bits). A negative height stores the top row first.
std::string BitmapFileOf(int width, int height, int bits, const std::vector<std::uint32_t>& palette,
                         const std::function<std::uint32_t(int x, int y)>& value) {
  const int rows = std::abs(height);
  // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 *
  // 4 = 16 bytes, one of them padding.
  const int stride = (width * bits + 31) / 32 * 4;
  std::string pixels(static_cast<std::size_t>(stride) * rows, '\0');
  for (int row = 0; row < rows; ++row) {
    // With a positive height the file's first row is the bottom one, y = rows - 1.
    const int y = height < 0 ? row : rows - 1 - row;
    char* line = pixels.data() + static_cast<std::size_t>(row) * stride;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t v = value(x, y);
      if (bits >= 24) {
        // Low byte first, so blue comes first; a 32-bit pixel's fourth byte is zero.
        for (int b = 0; b < bits / 8; ++b) line[x * bits / 8 + b] = static_cast<char>(b < 3 ? v >> (8 * b) : 0);
      } else {
        const int bit = x * bits;
        // The leftmost pixel takes the highest bits: at 4 bits, x = 0 shifts by 4 into the high
        // nibble and x = 1 by 0 into the low one; at 1 bit, x = 0 shifts by 7.
        line[bit / 8] = static_cast<char>(line[bit / 8] | v << (8 - bits - bit % 8));
      }
    }
  }
  // Writes v as size little-endian bytes.
  const auto put = [](std::string& out, std::uint32_t v, int size) {
    for (int i = 0; i < size; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
  };
  // 54 bytes of headers, 14 for the file and 40 for the info, then 4 bytes per palette entry.
  const std::uint32_t offset = 54 + static_cast<std::uint32_t>(palette.size()) * 4;
  std::string file = "BM";
  // The file header: total size, four reserved zero bytes, and where the pixels start.
  put(file, offset + static_cast<std::uint32_t>(pixels.size()), 4);
  put(file, 0, 4);
  put(file, offset, 4);
  // Header size 40, then width and height; a negative height is written as its two's complement
  // bits.
  for (const std::uint32_t v : {40u, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)}) put(file, v, 4);
  put(file, 1, 2);
  put(file, static_cast<std::uint32_t>(bits), 2);
  // No compression, the pixel data's size, 2835 pixels per metre on both axes, the palette's entry
  // count, and 0 for important colours.
  for (const std::uint32_t v : {0u, static_cast<std::uint32_t>(pixels.size()), 2835u, 2835u,
                                static_cast<std::uint32_t>(palette.size()), 0u}) {
    put(file, v, 4);
  }
  for (const std::uint32_t colour : palette) put(file, colour, 4);
  return file + pixels;
}

TEST(LoadPicture, PlainBitmapsOfEveryDepthAndOrderReadAsDrawn) {
  // Each row a colour of its own, each column a shade, so a flipped or shifted row shows.
  const auto colour = [](int x, int y) { return static_cast<std::uint32_t>(0x400000 * (y + 1) + 0x20 * x + 0x1100); };
  const std::vector<std::uint32_t> palette = {0x102030, 0xF0E0D0, 0x00FF00, 0xFF0000};
  // Indices 0 and 1 alternate, and row 2 uses entries 2 and 3 instead.
  const auto index = [](int x, int y) { return static_cast<std::uint32_t>((x + y) % 2 + (y == 2 ? 2 : 0)); };
  const struct {
    const char* name;
    int width, height, bits;
    bool paletted;
  } cases[] = {
      {"24 bits, rows padded", 5, 3, 24, false}, {"24 bits, top row first", 5, -3, 24, false},
      {"32 bits", 4, 3, 32, false},              {"8 bits", 5, 3, 8, true},
      {"4 bits", 7, 3, 4, true},                 {"1 bit, a mask", 9, -3, 1, true},
  };
  TempFolder temp;
  for (const auto& c : cases) {
    const bool twoColours = c.bits == 1;
    const std::vector<std::uint32_t> table = !c.paletted ? std::vector<std::uint32_t>{}
                                             : twoColours ? std::vector<std::uint32_t>{kBlack, kWhite}
                                                          : palette;
    const auto value = [&](int x, int y) {
      if (!c.paletted) return colour(x, y);
      // The 1-bit case keeps only index 0 or 1, for its black and white table.
      return twoColours ? index(x, y) % 2 : index(x, y);
    };
    const std::u16string file = temp.WriteFile(u"plain.bmp", BitmapFileOf(c.width, c.height, c.bits, table, value));
    UniqueBitmap picture;
    SIZE size{};
    ASSERT_EQ(LoadPicture(file, picture, &size), 0) << c.name;
    ASSERT_EQ(size.cx, c.width) << c.name;
    ASSERT_EQ(size.cy, std::abs(c.height)) << c.name;
    const std::vector<std::uint32_t> drawn = DrawnPixels(static_cast<HBITMAP>(picture.get()), size);
    for (int y = 0; y < size.cy; ++y) {
      for (int x = 0; x < size.cx; ++x) {
        const std::uint32_t expected = c.paletted ? table[value(x, y)] : colour(x, y);
        ASSERT_EQ(drawn[static_cast<std::size_t>(y) * size.cx + x], expected) << c.name << " at " << x << "," << y;
      }
    }
  }
}

TEST(LoadPicture, ABitmapCutShortIsRefused) {
  const std::string whole = BitmapFileOf(5, 3, 24, {}, [](int, int) { return 0x123456u; });
  TempFolder temp;
  UniqueBitmap picture = MakePicture(2, 2, [](int, int) { return kBlack; });
  const HGDIOBJ kept = picture.get();
  // One byte short, 16 bytes short, and cut down to the 54 header bytes with no pixels at all.
  for (const std::size_t cut : {std::size_t{1}, std::size_t{16}, whole.size() - 54}) {
    const std::u16string file = temp.WriteFile(u"short.bmp", whole.substr(0, whole.size() - cut));
    EXPECT_EQ(LoadPicture(file, picture), E_FAIL) << cut << " bytes short";
    EXPECT_EQ(picture.get(), kept) << cut << " bytes short";
  }
}

TEST(CopyPictureRect, CutsThePartOrLeavesTheTarget) {
  // Blue everywhere except the bottom right quadrant from (5, 5), which is green.
  const UniqueBitmap source = MakePicture(10, 10, [](int x, int y) { return x >= 5 && y >= 5 ? 0x00FF00u : 0x0000FFu; });
  UniqueBitmap piece;
  HDC screen = GetDC(nullptr);
  // The coordinates 4, 4, 8, 9 give a 4 by 5 piece, so its (0, 0) comes from source (4, 4), blue,
  // and its (1, 1) from (5, 5), green.
  CopyPictureRect(piece, screen, static_cast<HBITMAP>(source.get()), 4, 4, 8, 9);
  const SIZE size = PictureSize(static_cast<HBITMAP>(piece.get()));
  EXPECT_EQ(size.cx, 4);
  EXPECT_EQ(size.cy, 5);
  EXPECT_EQ(PixelOf(static_cast<HBITMAP>(piece.get()), 0, 0), 0x0000FFu);
  EXPECT_EQ(PixelOf(static_cast<HBITMAP>(piece.get()), 1, 1), 0x00FF00u);
  const HGDIOBJ kept = piece.get();
  // A null source leaves the piece already held.
  CopyPictureRect(piece, screen, nullptr, 0, 0, 4, 4);
  EXPECT_EQ(piece.get(), kept);
  ReleaseDC(nullptr, screen);
}

}  // namespace
}  // namespace vespera::test

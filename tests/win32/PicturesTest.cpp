// Loading, cutting and outlining pictures.
#include "skin/Pictures.h"

#include "support/TempFolder.h"
#include "win32/SkinTestSupport.h"

#include <vector>

namespace vespera::test {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;

bool SameRegion(HGDIOBJ a, HGDIOBJ b) { return EqualRgn(static_cast<HRGN>(a), static_cast<HRGN>(b)) != FALSE; }

// The region of the rectangles joined one by one, in a single step of unions.
UniqueRegion Expected(const std::vector<RECT>& rectangles) {
  UniqueRegion region(CreateRectRgn(0, 0, 0, 0));
  for (const RECT& r : rectangles) {
    const UniqueRegion part(CreateRectRgn(r.left, r.top, r.right, r.bottom));
    CombineRgn(static_cast<HRGN>(region.get()), static_cast<HRGN>(region.get()), static_cast<HRGN>(part.get()), RGN_OR);
  }
  return region;
}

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
    for (int x = 1; x < width; x += 2) runs.push_back({x, y, x + 1, y + 1});
  }
  const UniqueRegion region = RegionFromMask(static_cast<HBITMAP>(mask.get()));
  ASSERT_TRUE(region);
  EXPECT_TRUE(SameRegion(region.get(), Expected(runs).get()));
}

TEST(RegionFromMask, LargeMaskAndNoPicture) {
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
  EXPECT_EQ(LoadPicture(folder + u"warn_normal.bmp", picture, &size), 0);
  EXPECT_EQ(size.cx, 460);
  EXPECT_EQ(size.cy, 236);
  EXPECT_EQ(PixelOf(static_cast<HBITMAP>(picture.get()), 0, 0), kWhite) << "outside the rounded corner";

  TempFolder temp;
  const HGDIOBJ before = picture.get();
  EXPECT_EQ(LoadPicture(temp.File(u"missing.bmp"), picture), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(LoadPicture(temp.WriteFile(u"empty.bmp", ""), picture), E_FAIL);
  EXPECT_EQ(LoadPicture(temp.WriteFile(u"garbage.bmp", std::string(300, '\x5A')), picture), E_FAIL);
  const std::string truncated = "BM" + std::string(40, '\0');
  EXPECT_EQ(LoadPicture(temp.WriteFile(u"truncated.bmp", truncated), picture), E_FAIL);
  EXPECT_EQ(picture.get(), before) << "a failed load leaves the picture";
}

TEST(CopyPictureRect, CutsThePartOrLeavesTheTarget) {
  const UniqueBitmap source = MakePicture(10, 10, [](int x, int y) { return x >= 5 && y >= 5 ? 0x00FF00u : 0x0000FFu; });
  UniqueBitmap piece;
  HDC screen = GetDC(nullptr);
  CopyPictureRect(piece, screen, static_cast<HBITMAP>(source.get()), 4, 4, 8, 9);
  const SIZE size = PictureSize(static_cast<HBITMAP>(piece.get()));
  EXPECT_EQ(size.cx, 4);
  EXPECT_EQ(size.cy, 5);
  EXPECT_EQ(PixelOf(static_cast<HBITMAP>(piece.get()), 0, 0), 0x0000FFu);
  EXPECT_EQ(PixelOf(static_cast<HBITMAP>(piece.get()), 1, 1), 0x00FF00u);
  const HGDIOBJ kept = piece.get();
  CopyPictureRect(piece, screen, nullptr, 0, 0, 4, 4);
  EXPECT_EQ(piece.get(), kept);
  ReleaseDC(nullptr, screen);
}

}  // namespace
}  // namespace vespera::test

// What a drag carries and what a drop target takes: the drag ID's text both ways, texts of
// other programs, the accepted range, and the size of the picture under the pointer.
#include "skin/DragDropRules.h"

#include <gtest/gtest.h>

#include <climits>

namespace vespera {
namespace {

TEST(DragDropRulesTest, ADragIdTravelsAsDecimalTextAndComesBackWhole) {
  for (const int id : {0, 5, 0x4601, -3, INT_MAX, INT_MIN}) {
    EXPECT_EQ(ParseDragId(DragIdText(id)), id) << id;
  }
  EXPECT_EQ(DragIdText(0x4400), u"17408");
}

TEST(DragDropRulesTest, TextThatIsNotExactlyANumberIsNoDragId) {
  const std::u16string_view texts[] = {u"", u"-", u"hello", u"5x", u" 5", u"5 ", u"+5", u"0x10", u"2147483648",
                                       u"-2147483649", u"99999999999999999999"};
  for (const auto text : texts) {
    EXPECT_EQ(ParseDragId(text), std::nullopt) << std::string(text.begin(), text.end());
  }
  EXPECT_EQ(ParseDragId(std::u16string_view(u"42\0garbage", 10)), 42) << "the text ends at its zero";
}

TEST(DragDropRulesTest, ARangeAcceptsItsBoundsAndNothingOutside) {
  const struct {
    DropRange range;
    std::u16string_view text;
    bool accepted;
  } cases[] = {
      {{0, 4}, u"5", false}, {{0, 9}, u"5", true},  {{0, 9}, u"0", true},   {{0, 9}, u"9", true},
      {{0, 9}, u"10", false}, {{0, 9}, u"-1", false}, {{0, 9}, u"five", false}, {{0, 0}, u"", false},
      {{0x4000, 0x4600}, u"17920", true},  // 0x4600, the trash itself
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AcceptsDroppedText(c.range, c.text), c.accepted)
        << c.range.minimum << ".." << c.range.maximum << " " << std::string(c.text.begin(), c.text.end());
  }
}

TEST(DragDropRulesTest, PicturesLargerThanSixtyEitherWayAreShrunkToSixtyBySixty) {
  const struct {
    PictureExtent picture;
    PictureExtent shown;
  } cases[] = {
      {{32, 32}, {32, 32}}, {{60, 60}, {60, 60}}, {{61, 10}, {60, 60}}, {{10, 61}, {60, 60}},
      {{4000, 4000}, {60, 60}}, {{1, 1}, {1, 1}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DragImageExtent(c.picture), c.shown) << c.picture.width << " x " << c.picture.height;
  }
}

}  // namespace
}  // namespace vespera

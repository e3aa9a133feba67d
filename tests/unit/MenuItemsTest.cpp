// The arithmetic of the skinned lists and menus: rows in view, scrolling, selection, the
// packed notifications, the place of a sub-menu, stretching a menu picture, the scroll
// bar's thumb and the items' texts.
#include "skin/MenuItems.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vespera {
namespace {

TEST(MenuRowsTest, RowsInViewFollowTheConfiguredCountAndTheItems) {
  const struct {
    int configured;
    int items;
    int rows;
  } cases[] = {
      {10, 3, 3},    // fewer items than rows: as many rows as items
      {10, 30, 10},  // more items: the configured rows and a scroll bar
      {10, 0, 10},   // an empty list keeps its rows
      {-1, 7, 7},    // -1: as many as items
      {0, 7, 7},     // 0 and other values below 1 count as -1
      {-5, 7, 7},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VisibleRowCount(c.configured, c.items), c.rows) << c.configured << " rows, " << c.items << " items";
  }
}

TEST(MenuRowsTest, TheFirstItemInViewStaysWithinTheList) {
  const struct {
    int wished;
    int current;
    int items;
    int rows;
    int top;
  } cases[] = {
      {50, 0, 12, 10, 2},  // past the end: the last ten items, 2 to 11
      {-1, 2, 12, 10, 2},  // -1 keeps the current one
      {-3, 2, 12, 10, 0},
      {4, 0, 8, 10, 0},    // every item fits
      {5, 0, 30, 10, 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ClampTop(c.wished, c.current, c.items, c.rows), c.top) << c.wished << " of " << c.items;
  }
}

TEST(MenuRowsTest, ScrollRequestsMoveTheFirstItem) {
  using enum ScrollRequest;
  const struct {
    ScrollRequest request;
    int thumb;
    int top;
    int expected;
  } cases[] = {
      {LineUp, 0, 0, 0},      {LineUp, 0, 5, 4},       {LineDown, 0, 5, 6},   {LineDown, 0, 20, 20},
      {PageUp, 0, 5, 0},      {PageUp, 0, 15, 5},      {PageDown, 0, 5, 15},  {PageDown, 0, 15, 20},
      {Top, 0, 12, 0},        {Bottom, 0, 3, 20},      {ThumbTrack, 7, 3, 7}, {ThumbPosition, 99, 3, 20},
      {ThumbTrack, -4, 3, 0}, {End, 0, 9, 9},
  };
  for (const auto& c : cases) {  // 30 items, 10 rows
    EXPECT_EQ(ScrolledTop(c.request, c.thumb, c.top, 30, 10), c.expected)
        << static_cast<int>(c.request) << " from " << c.top;
  }
  EXPECT_EQ(ScrolledTop(PageDown, 0, 0, 4, 10), 0) << "nothing to scroll when every item fits";
  EXPECT_EQ(WheelRequest(-120), LineDown);
  EXPECT_EQ(WheelRequest(0), LineDown);
  EXPECT_EQ(WheelRequest(120), LineUp);
}

TEST(MenuSelectionTest, SelectingLatchesTheRowAndBringsTheItemIntoView) {
  const struct {
    const char* name;
    int index;
    bool makeVisible;
    int highlighted;
    int top;
    SelectionChange expected;
  } cases[] = {
      {"a row in view", 3, true, -1, 0, {-1, 3, 3, std::nullopt}},
      {"another row in view", 5, true, 3, 0, {3, 5, 5, std::nullopt}},
      {"the same row", 5, true, 5, 0, {-1, 5, 5, std::nullopt}},
      {"below the rows in view", 15, true, 2, 0, {2, -1, 15, 6}},
      {"below, not to be shown", 15, false, 2, 0, {2, -1, 15, std::nullopt}},
      {"none", -1, true, 4, 0, {4, -1, -1, std::nullopt}},
      {"past the end", 30, true, 4, 0, {4, -1, -1, std::nullopt}},
      {"a negative index", -5, true, -1, 0, {-1, -1, -1, std::nullopt}},
      {"above the rows in view", 2, true, -1, 10, {-1, -1, 2, 0}},
  };
  for (const auto& c : cases) {  // 30 items, 10 rows
    const SelectionChange change = SelectItem(c.index, c.makeVisible, c.highlighted, c.top, 10, 30);
    EXPECT_EQ(change.releasedRow, c.expected.releasedRow) << c.name;
    EXPECT_EQ(change.latchedRow, c.expected.latchedRow) << c.name;
    EXPECT_EQ(change.selected, c.expected.selected) << c.name;
    EXPECT_EQ(change.scrollTo, c.expected.scrollTo) << c.name;
  }
}

TEST(MenuSelectionTest, RemovingAnItemKeepsTheSelectionOnTheSameItemOrTheOneBefore) {
  const struct {
    int removed;
    int selected;
    int itemsLeft;
    int expected;
  } cases[] = {
      {2, 5, 9, 4},    // an item above the selection
      {7, 5, 9, 5},    // an item below it
      {5, 5, 9, 5},    // the selected one: the next one takes its place
      {9, 9, 9, 8},    // the last one, selected
      {0, 0, 0, -1},   // the only one
      {3, -1, 5, -1},  // no selection
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SelectionAfterRemoval(c.removed, c.selected, c.itemsLeft), c.expected)
        << "removed " << c.removed << " with " << c.selected << " selected";
  }
}

TEST(MenuNoticeTest, ChoicesArePackedForTheOwnerAndRewrittenOnTheWayUp) {
  EXPECT_EQ(ItemNotice(1, -1, 0x2000), (PackedNotice{0x0001FFFF, 0x20000000})) << "a top-level item";
  // Sub-item 4 (code 0x2011) of item 0 (code 0x2001): the sub-menu tells its parent menu,
  // which passes on its own item and the chosen sub-item.
  const PackedNotice fromSubMenu = ItemNotice(4, 0, 0x2011);
  EXPECT_EQ(fromSubMenu, (PackedNotice{0x00040000, 0x20110000}));
  ASSERT_TRUE(NeedsRewrite(fromSubMenu));
  const PackedNotice passedOn = RewrittenNotice(fromSubMenu, 0, 0x2001);
  EXPECT_EQ(passedOn, (PackedNotice{0x00000004, 0x20012011}));
  EXPECT_FALSE(NeedsRewrite(passedOn)) << "a menu higher up passes it on unchanged";
  EXPECT_EQ(ItemNotice(2, 1, 0x2134), (PackedNotice{0x00020001, 0x21340000}));
}

TEST(SubMenuPlaceTest, ASubMenuOpensBesideItsItemAndInsideTheScreen) {
  const struct {
    const char* name;
    SubMenuPlace place;
    ScreenPoint expected;
  } cases[] = {
      {"beside the item", {100, 200, 180, 180, 2, 30, 8, -1, 1920, 1080}, {280, 260}},
      {"past the right edge: to the left", {1700, 200, 180, 180, 2, 30, 8, -1, 1920, 1080}, {1520, 260}},
      // 8 sub-items from y 960 would end at 1200: up by the rows that overrun.
      {"past the bottom: up by whole rows", {100, 900, 180, 180, 2, 30, 8, -1, 1920, 1080}, {280, 840}},
      {"configured rows count instead", {100, 900, 180, 180, 2, 30, 55, 3, 1920, 1080}, {280, 960}},
      {"row 8 counts one more", {100, 700, 180, 180, 8, 30, 4, -1, 1920, 1080}, {280, 910}},
      {"never above the screen", {100, 10, 180, 180, 0, 30, 60, -1, 1920, 1080}, {280, 0}},
  };
  for (const auto& c : cases) {
    const ScreenPoint point = SubMenuPosition(c.place);
    EXPECT_EQ(point, c.expected) << c.name << ": " << point.x << "," << point.y;
    const int rowsShown = std::min(c.place.subItemCount, c.place.configuredRows == -1 ? 1000 : c.place.configuredRows);
    if (rowsShown * c.place.itemHeight <= c.place.screenHeight) {
      EXPECT_LE(point.y + rowsShown * c.place.itemHeight, c.place.screenHeight) << c.name << ": the last row shows";
    }
    EXPECT_LE(point.x + c.place.subMenuWidth, c.place.screenWidth) << c.name;
  }
}

// The picture a list of copies makes, as the source row each target row shows.
std::vector<int> Apply(const std::vector<RowCopy>& copies, int targetHeight) {
  std::vector<int> rows(static_cast<std::size_t>(targetHeight), -1);
  for (const RowCopy& copy : copies) {
    for (int i = 0; i < copy.rows; ++i) rows[static_cast<std::size_t>(copy.targetRow + i)] = copy.sourceRow + i;
  }
  return rows;
}

TEST(StretchMenuPictureTest, TheFirstAndLastBandsKeepTheirLookAtAnyHeight) {
  const struct {
    int source;
    int border;
    int target;
    int topKept;  // rows that show the source's first rows
    int bottomKept;  // and its last rows
  } cases[] = {
      {100, 20, 200, 20, 20}, {100, 20, 100, 20, 20}, {100, 20, 330, 20, 20}, {100, 20, 60, 20, 20},
      {100, 20, 30, 10, 20},  // shorter than two bands: the bottom band whole
      {100, 20, 16, 8, 8},    // shorter than one band: half and half
      {90, 30, 400, 30, 30},
  };
  for (const auto& c : cases) {
    const std::vector<int> rows = Apply(StretchRows(c.source, c.border, c.target), c.target);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), -1), 0) << c.target << ": every row drawn";
    for (int i = 0; i < c.topKept; ++i) EXPECT_EQ(rows[static_cast<std::size_t>(i)], i) << c.target << ": top " << i;
    for (int i = 0; i < c.bottomKept; ++i) {
      EXPECT_EQ(rows[static_cast<std::size_t>(c.target - 1 - i)], c.source - 1 - i) << c.target << ": bottom " << i;
    }
  }
  EXPECT_EQ(StretchRows(100, 20, 200), (std::vector<RowCopy>{{0, 0, 100}, {20, 20, 60}, {20, 80, 60}, {20, 140, 60},
                                                              {20, 120, 80}}));
  EXPECT_TRUE(StretchRows(0, 20, 200).empty()) << "no picture, nothing to copy";
  EXPECT_EQ(Apply(StretchRows(30, 20, 90), 90).size(), 90u) << "a picture without a middle";
}

TEST(SkinScrollBarTest, TheThumbShowsThePageAndFollowsThePosition) {
  const struct {
    int track, minimum, maximum, page, position;
    ThumbPlace thumb;
  } cases[] = {
      {300, 0, 29, 10, 0, {0, 100}},    // a third of the items in view: a third of the track
      {300, 0, 29, 10, 20, {200, 100}}, // at the last top
      {300, 0, 29, 10, 10, {100, 100}},
      {300, 0, 29, 10, 50, {200, 100}}, // beyond the end: at the end
      {300, 0, 9, 10, 0, {0, 300}},     // everything in view: the whole track
      {300, 0, 4999, 10, 4990, {284, 16}}, // 5,000 items: never thinner than the least thumb
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ThumbFor(c.track, c.minimum, c.maximum, c.page, c.position, 16), c.thumb)
        << c.maximum + 1 << " items at " << c.position;
  }
  for (int position : {0, 7, 13, 20}) {
    const ThumbPlace thumb = ThumbFor(300, 0, 29, 10, position, 16);
    EXPECT_EQ(PositionForThumb(thumb.top, 300, 0, 29, 10, 16), position) << "dragging back to the thumb's place";
  }
  EXPECT_EQ(PositionForThumb(-40, 300, 0, 29, 10, 16), 0);
  EXPECT_EQ(PositionForThumb(900, 300, 0, 29, 10, 16), 20);
}

TEST(MenuItemTest, TextsAreCutToWhatAnItemHolds) {
  const std::u16string long300(300, u'x');
  EXPECT_EQ(MakeMenuItem(long300, 1).text.size(), kMenuTextUnits);
  std::u16string pairAtTheEdge(kMenuTextUnits - 1, u'a');
  pairAtTheEdge += u"\U0001F600";  // a surrogate pair across the limit
  EXPECT_EQ(CutMenuText(pairAtTheEdge).size(), kMenuTextUnits - 1) << "never half a pair";
  const BMPMENUINFO item = MakeMenuItem(u"Left", 0x2011);
  EXPECT_TRUE(item.enabled);
  EXPECT_EQ(item.swatchColour, kNoSwatch);
  EXPECT_FALSE(item.subItems);
}

TEST(MenuItemTest, CopiesShareTheSubItemsThatGoWithTheLastOfThem) {
  std::weak_ptr<MenuItemList> watch;
  {
    BMPMENUINFO item = MakeMenuItem(u"Default", 0x2001);
    item.subItems = std::make_shared<MenuItemList>(MenuItemList{MakeMenuItem(u"Left", 0x2011)});
    watch = item.subItems;
    MenuItemList menu{item};  // copied into a menu, as the lists hold them
    menu[0].subItems->push_back(MakeMenuItem(u"Right", 0x2012));
    EXPECT_EQ(item.subItems->size(), 2u) << "one list for both copies";
  }
  EXPECT_TRUE(watch.expired()) << "freed with the last item that held it";
}

}  // namespace
}  // namespace vespera

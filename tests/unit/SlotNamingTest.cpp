// Names of the mouse's macro slots: cut to 16 characters without splitting a character,
// and made unique among the other slots with "(n)".
#include "macro/core/SlotNaming.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace vespera {
namespace {

// Each UTF-16 unit is converted to one char, so only ASCII names print as written; it is used only
// for failure messages.
std::string Narrow(std::u16string_view text) { return {text.begin(), text.end()}; }

// Slot names by slot number; unnamed slots are empty.
SlotNameReader NamesOf(std::map<int, std::u16string> names) {
  // The map is moved into the reader, and any slot missing from it reads as an empty name.
  return [names = std::move(names)](int slot) {
    const auto found = names.find(slot);
    return found == names.end() ? std::u16string() : found->second;
  };
}

// Eight characters outside the basic plane: sixteen UTF-16 units.
const std::u16string kEightFaces = u"\U0001F600\U0001F601\U0001F602\U0001F603\U0001F604\U0001F605\U0001F606\U0001F607";

// Target slot 5 ignores its own name, and the lowest free number fills a gap. A 16-unit name is
// cut to 13 so that "(1)" fits in 16. The eight faces keep 12 units plus "(1)", 15 in all, because
// 13 would split a surrogate pair.
TEST(SlotNamingTest, UniqueSlotNameNumbersTakenNames) {
  struct Case {
    const char* what;
    std::u16string name;
    std::map<int, std::u16string> others;
    std::u16string expected;
  };
  const Case cases[] = {
      {"free name stays", u"Jump", {{3, u"Run"}}, u"Jump"},
      {"taken once", u"Jump", {{3, u"Jump"}}, u"Jump(1)"},
      {"taken twice", u"Jump", {{3, u"Jump"}, {9, u"Jump(1)"}}, u"Jump(2)"},
      {"a gap is used", u"Jump", {{3, u"Jump"}, {9, u"Jump(2)"}}, u"Jump(1)"},
      {"the target slot's own name does not count", u"Jump", {{5, u"Jump"}}, u"Jump"},
      {"case counts", u"Jump", {{3, u"JUMP"}}, u"Jump"},
      {"empty stays empty", u"", {{3, u""}}, u""},
      {"sixteen characters cut for the suffix", u"ABCDEFGHIJKLMNOP", {{0, u"ABCDEFGHIJKLMNOP"}}, u"ABCDEFGHIJKLM(1)"},
      {"twenty characters cut first", u"ABCDEFGHIJKLMNOPQRST", {}, u"ABCDEFGHIJKLMNOP"},
      {"twenty characters cut and numbered",
       u"ABCDEFGHIJKLMNOPQRST",
       {{0, u"ABCDEFGHIJKLMNOP"}, {1, u"ABCDEFGHIJKLM(1)"}},
       u"ABCDEFGHIJKLM(2)"},
      {"a pair is never split by the suffix", kEightFaces, {{0, kEightFaces}}, kEightFaces.substr(0, 12) + u"(1)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UniqueSlotName(c.name, 5, NamesOf(c.others)), c.expected) << c.what;
  }
}

// Slot 0 holds "Macro" and slots 1 to kSlotCount - 2 hold the numbered names, so the last slot
// gets kSlotCount - 1, here 54.
TEST(SlotNamingTest, EveryOtherSlotHoldingTheNameGivesTheNextNumber) {
  std::map<int, std::u16string> others{{0, u"Macro"}};
  for (int slot = 1; slot < kSlotCount - 1; ++slot) {
    const std::string number = std::to_string(slot);
    others[slot] = u"Macro(" + std::u16string(number.begin(), number.end()) + u")";
  }
  EXPECT_EQ(UniqueSlotName(u"Macro", kSlotCount - 1, NamesOf(others)), u"Macro(54)");
}

// A 16-unit name is not too long. "A" plus the faces is 17 units and is cut to 15, since 16 would
// end inside a pair.
TEST(SlotNamingTest, CutSlotNameKeepsSixteenUnitsAndWholeCharacters) {
  struct Case {
    std::u16string name;
    std::u16string cut;
    bool tooLong;
  };
  const Case cases[] = {
      {u"", u"", false},
      {u"Short", u"Short", false},
      {u"ABCDEFGHIJKLMNOP", u"ABCDEFGHIJKLMNOP", false},
      {u"ABCDEFGHIJKLMNOPQRST", u"ABCDEFGHIJKLMNOP", true},
      {kEightFaces, kEightFaces, false},
      {u"A" + kEightFaces, u"A" + kEightFaces.substr(0, 14), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CutSlotName(c.name), c.cut) << Narrow(c.name);
    EXPECT_EQ(SlotNameTooLong(c.name), c.tooLong) << Narrow(c.name);
  }
}

}  // namespace
}  // namespace vespera

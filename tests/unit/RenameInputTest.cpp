// The in-place editor's numeric input: the characters the filter lets through and the text
// a commit keeps within the limits.
#include "skin/RenameInput.h"

#include <gtest/gtest.h>

namespace vespera {
namespace {

TEST(RenameInputTest, TheNumericFilterLetsThroughDigitsOneDotAndALeadingMinus) {
  const struct {
    char16_t character;
    const char16_t* text;
    int selectionStart, selectionEnd;
    bool accepted;
  } cases[] = {
      {u'0', u"12", 2, 2, true},
      {u'9', u"", 0, 0, true},
      {8, u"12", 2, 2, true},      // backspace
      {16, u"12", 2, 2, true},
      {u'a', u"12", 2, 2, false},
      {u' ', u"12", 2, 2, false},
      {u'+', u"", 0, 0, false},
      {u'.', u"12", 2, 2, true},   // the first dot
      {u'.', u"1.2", 3, 3, false}, // a second one
      {u'.', u"1.2", 0, 3, false}, // even when the dot would be typed over
      {u'-', u"", 0, 0, true},     // an empty text
      {u'-', u"12", 0, 2, true},   // the whole text selected from its start
      {u'-', u"12", 0, 1, false},  // only part of it
      {u'-', u"12", 1, 2, false},
      {u'-', u"12", 0, 0, false},  // the caret at the start of a text
      {u'-', u"12", 2, 2, false},
  };
  for (const auto& c : cases) {
    const TypingPlace place{c.text, c.selectionStart, c.selectionEnd};
    EXPECT_EQ(NumericFilterAccepts(c.character, place), c.accepted)
        << "character " << static_cast<int>(c.character) << " selection " << c.selectionStart << "-" << c.selectionEnd;
  }
}

TEST(RenameInputTest, ACommitHoldsTheNumberToItsLimits) {
  const NumberLimits wait{1, 16776704};
  const struct {
    const char16_t* typed;
    NumberLimits limits;
    const char16_t* kept;
  } cases[] = {
      {u"99999999", wait, u"16776704"},         // above the maximum
      {u"", wait, u"1"},                         // empty reads as 0, raised to the minimum
      {u"0", wait, u"1"},
      {u"-5", wait, u"1"},
      {u"250", wait, u"250"},                    // within the limits the typed text stays
      {u"16776704", wait, u"16776704"},
      {u"16776705", wait, u"16776704"},
      {u"007", wait, u"007"},
      {u"12.7", wait, u"12.7"},                  // read up to the dot: 12
      {u"99999999999999999999999", wait, u"16776704"},  // too long saturates, never wraps
      {u"-99999999999999999999999", {-10, 10}, u"-10"},
      {u" 42", wait, u" 42"},
      {u"-", {-10, 10}, u"-"},                   // reads as 0, within these limits
      {u"", {0, 100}, u""},
      {u"2147483648", {}, u"2147483647"},        // the default limits: any non-negative int
      {u"-1", {}, u"0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CommittedNumberText(c.typed, c.limits), c.kept)
        << "typed \"" << std::string(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed)) << "\"";
  }
}

}  // namespace
}  // namespace vespera

/*
 * Builds and parses the slot list's row text: the name, then a line break and "count,mask".
 * SlotProfileMask finds the profiles whose buttons call the slot's function code. ProfileMarks
 * lays out one small square per set bit at the row's bottom right, and SpokenSlotRow turns the
 * same values into words.
 */
#include "macro_lists/core/SlotRowText.h"

#include "common/FormatText.h"
#include "macro_lists/core/EventRowText.h"
#include "macro_lists/core/EventRowView.h"

#include <array>

namespace vespera {

namespace {

constexpr std::u16string_view kLineBreak = u"\r\n";
// Slot s is called by function code 0x2101 + s, so slot 2 is 0x2103.
constexpr std::uint16_t kFirstSlotFunction = 0x2101;
constexpr std::array<std::uint32_t, kProfileCount> kProfileColours = {0xFF0000, 0x00E600, 0x0000E6, 0xAA00DC,
                                                                      0x00EBEB};

std::optional<int> ReadNumber(std::u16string_view text) {
  const bool negative = !text.empty() && text.front() == u'-';
  if (negative) text.remove_prefix(1);
  // At most nine digits keeps the value within int.
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (const char16_t c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c - u'0');
  }
  return negative ? -value : value;
}

}  // namespace

int SlotProfileMask(const ProfileSet& profiles, int slot) {
  // Bit p is set when any button of profile p has the slot's code; profiles 0 and 2 give mask 5.
  const auto code = static_cast<std::uint16_t>(kFirstSlotFunction + slot);
  int mask = 0;
  for (int p = 0; p < kProfileCount; ++p) {
    for (const ButtonAssignment& button : profiles.profiles[static_cast<std::size_t>(p)].buttons) {
      if (button.FunctionCode() == code) mask |= 1 << p;
    }
  }
  return mask;
}

std::u16string SlotRowText(MarkupDoc& language, std::u16string_view name, int slot, int count, int profileMask) {
  // The numbers follow a line break so ParseSlotRow can find them with rfind: 7 events in profiles
  // 0 and 2 give "\r\n7,5".
  const std::u16string numbers = FormatText(u"\r\n%d,%d", count, profileMask);
  if (!name.empty()) return FitRowText(u"", name, numbers);
  // An unnamed slot is shown as the STR_MACRO text followed by its 1-based slot number.
  return FitRowText(u"", FormatText(u"%s%d", language.LookupText(kListSection, u"STR_MACRO"), slot + 1), numbers);
}

// The numbers stand on the last line, so a name that holds a line break of its own still
// reads whole.
SlotRowView ParseSlotRow(std::u16string_view text) {
  SlotRowView row;
  // With no line break the whole text is the name and the count stays empty, so neither a count
  // nor marks are drawn.
  const std::size_t split = text.rfind(kLineBreak);
  if (split == std::u16string_view::npos) {
    row.name = text;
    return row;
  }
  row.name = text.substr(0, split);
  const std::u16string_view numbers = text.substr(split + kLineBreak.size());
  const std::size_t comma = numbers.find(u',');
  // Without a comma the whole last line is read as the count and the mask is left as it is; a
  // count that is not a number leaves the count empty.
  row.count = ReadNumber(numbers.substr(0, comma));
  // A mask that cannot be read becomes 0, and no marks are shown.
  if (comma != std::u16string_view::npos) row.profileMask = ReadNumber(numbers.substr(comma + 1)).value_or(0);
  return row;
}

std::vector<ProfileMark> ProfileMarks(int profileMask, int right, int bottom) {
  std::vector<ProfileMark> marks;
  // A mask of zero or below gives no marks.
  if (profileMask < 1) return marks;
  for (int p = 0; p < kProfileCount; ++p) {
    if ((profileMask & (1 << p)) == 0) continue;
    // Each mark is 10 wide and 5 high: profile 0 spans from 53 to 43 left of the right edge, each
    // later profile sits 10 further right, and profile 4 ends 3 short of the edge.
    marks.push_back({p, kProfileColours[static_cast<std::size_t>(p)], right - 53 + 10 * p, bottom - 6,
                     right - 43 + 10 * p, bottom - 1});
  }
  return marks;
}

std::u16string SpokenSlotRow(MarkupDoc& language, const SlotRowView& row, int number) {
  // A number of 0 or below leaves out the number prefix.
  std::u16string spoken = number > 0 ? FormatText(u"%d. %s", number, row.name) : row.name;
  if (!row.count) return spoken;
  spoken += FormatText(u", %d %s", *row.count, language.LookupText(kListSection, u"STR_EVENTS"));
  // Only the profile numbers are needed here, so the position arguments are 0; profiles are spoken
  // 1-based.
  const std::vector<ProfileMark> marks = ProfileMarks(row.profileMask, 0, 0);
  if (marks.empty()) return spoken;
  spoken += u", " + language.LookupText(kListSection, u"STR_PROFILES");
  for (const ProfileMark& mark : marks) spoken += FormatText(u" %d", mark.profile + 1);
  return spoken;
}

}  // namespace vespera

#pragma once
// The slot list's row text, two lines: the slot's name (or the STR_MACRO text and the
// slot's number when it has none), then "count,mask" with the device events the macro
// needs and the profiles whose buttons play it; read back for drawing, and the marks
// that show those profiles at the row's bottom right.

#include "common/MarkupDoc.h"
#include "settings/ProfileModel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vespera {

// Bit p is set when a button of profile p plays the slot.
int SlotProfileMask(const ProfileSet& profiles, int slot);

std::u16string SlotRowText(MarkupDoc& language, std::u16string_view name, int slot, int count, int profileMask);

struct SlotRowView {
  std::u16string name;         // the first line, or the whole text of a one-line row
  std::optional<int> count;    // none for a one-line row
  int profileMask = 0;
};
SlotRowView ParseSlotRow(std::u16string_view text);

// A profile's mark: 10 x 5 pixels along the row's bottom right, in the profile's colour.
struct ProfileMark {
  int profile = 0;
  std::uint32_t rgb = 0;  // 0x00RRGGBB
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};
// The marks of the profiles in the mask, for a row whose client area ends at (right, bottom);
// none for a mask below 1.
std::vector<ProfileMark> ProfileMarks(int profileMask, int right, int bottom);

// What a screen reader says of the row: "3. Jump, 12 events, profiles 2 4"; no number
// below 1.
std::u16string SpokenSlotRow(MarkupDoc& language, const SlotRowView& row, int number);

}  // namespace vespera

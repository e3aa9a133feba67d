#include "macro/core/SlotNaming.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vespera {

namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// The name's first `units` UTF-16 units, one fewer when the last would be the first half
// of a surrogate pair.
std::u16string CutToUnits(std::u16string_view name, std::size_t units) {
  if (name.size() <= units) return std::u16string(name);
  if (units > 0 && IsHighSurrogate(name[units - 1])) --units;
  return std::u16string(name.substr(0, units));
}

std::u16string Suffix(int n) {
  std::u16string suffix = u"(";
  for (const char c : std::to_string(n)) suffix.push_back(static_cast<char16_t>(c));
  return suffix + u")";
}

}  // namespace

std::u16string CutSlotName(std::u16string_view name) { return CutToUnits(name, kSlotNameCharacters); }

bool SlotNameTooLong(std::u16string_view name) { return name.size() > kSlotNameCharacters; }

// Every other slot is read once; at most 54 of them can hold a candidate, so the search
// ends by n = 55.
std::u16string UniqueSlotName(std::u16string_view name, int slot, const SlotNameReader& nameOf) {
  if (name.empty()) return {};
  std::vector<std::u16string> taken;
  for (int other = 0; other < kSlotCount; ++other) {
    if (other != slot) taken.push_back(nameOf(other));
  }
  const std::u16string base = CutSlotName(name);
  std::u16string candidate = base;
  for (int n = 1; std::find(taken.begin(), taken.end(), candidate) != taken.end(); ++n) {
    const std::u16string suffix = Suffix(n);
    candidate = CutToUnits(base, kSlotNameCharacters - suffix.size()) + suffix;
  }
  return candidate;
}

}  // namespace vespera

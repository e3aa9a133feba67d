#pragma once
// Names of the mouse's 55 macro slots: at most 16 characters, and a macro stored into a
// slot takes a name no other slot holds ("Jump", "Jump(1)", "Jump(2)", ...).

#include "settings/MacroModel.h"

#include <functional>
#include <string>
#include <string_view>

namespace vespera {

inline constexpr std::size_t kSlotNameCharacters = 16;

// The name of slot k (0..54) as its slot file holds it.
using SlotNameReader = std::function<std::u16string(int slot)>;

// The first name among name, name(1), name(2) ... that no slot other than `slot` holds
// (compared exactly, case and all); the base is cut so that base and suffix stay within
// kSlotNameCharacters. An empty name stays empty.
std::u16string UniqueSlotName(std::u16string_view name, int slot, const SlotNameReader& nameOf);

// A name longer than a slot takes, cut (never between the halves of a surrogate pair).
std::u16string CutSlotName(std::u16string_view name);
bool SlotNameTooLong(std::u16string_view name);

}  // namespace vespera

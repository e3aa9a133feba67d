#pragma once
// The button page's function menu as data, and what a choice in it means: the items a row's
// menu holds (its default with the eight mouse functions, DISABLE, and MACRO with every slot
// macro that holds events) and the function a chosen group and item give a row. Portable;
// the page turns the items into a skinned popup menu.

#include "common/MarkupDoc.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vespera {

struct FunctionMenuItem {
  std::u16string text;
  std::int32_t code = 0;
  std::vector<FunctionMenuItem> subItems;
};

// The eight functions under the DEFAULT item, in menu order.
inline constexpr std::uint16_t kDefaultMenuFunctions[] = {0x2011, 0x2012, 0x2013, 0x2014,
                                                          0x2015, 0x2016, 0x2017, 0x2067};

// The menu of row `button` (0..8). macroText names the slot files (the language's STR_MACRO).
std::vector<FunctionMenuItem> BuildFunctionMenu(MarkupDoc& language, int button, std::u16string_view macroText);

// The macro numbers (1..55) whose slot holds at least one event the mouse can play.
std::vector<int> MacrosWithEvents(std::u16string_view macroText);

struct MenuChoice {
  std::optional<std::uint16_t> function;  // none: the row keeps what it has
  bool openMacroPage = false;             // the MACRO heading itself was chosen
};

// What a choice gives a button whose default is `defaultCode`: the group code is the top
// item's, the item code the sub-item's (0 for a top item). The MACRO heading opens the macro
// page and leaves the button as it is.
MenuChoice ResolveMenuChoice(std::uint16_t group, std::uint16_t item, std::uint16_t defaultCode);

}  // namespace vespera

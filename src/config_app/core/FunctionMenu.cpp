/*
 * Turns the button page's function menu into plain data and maps a chosen menu entry back to a
 * button function. BuildFunctionMenu builds three top items: DEFAULT, DISABLE and MACRO. DEFAULT
 * is captioned with the row's own default function and holds kDefaultMenuFunctions. MACRO holds
 * each macro slot that MacrosWithEvents finds playable.
 */
#include "config_app/core/FunctionMenu.h"

#include "settings/FunctionCatalogue.h"
#include "settings/MacroFiles.h"
#include "settings/MacroModel.h"

namespace vespera {

namespace {

constexpr int kMacroCount = 55;
constexpr std::uint16_t kMacroPageChoice = function::kMacroBase;

// An empty text means the caption is the function's name in the language document.
FunctionMenuItem Item(MarkupDoc& language, std::uint16_t code, std::u16string text = {}) {
  return {text.empty() ? GetFunctionName(language, code) : std::move(text), code, {}};
}

// A sub-item in this set counts as chosen whatever group it came under.
bool IsDefaultMenuFunction(std::uint16_t code) {
  return (code >= 0x2011 && code <= 0x2017) || code == function::kDpiCycleAdd;
}

}  // namespace

std::vector<int> MacrosWithEvents(std::u16string_view macroText) {
  std::vector<int> numbers;
  for (int n = 1; n <= kMacroCount; ++n) {
    MacroRecord record;
    // Macro numbers start at 1 and slots at 0. A slot that fails to load is skipped like an empty
    // one.
    if (LoadSlot(n - 1, record, macroText) && CountDeviceEvents(record) > 0) numbers.push_back(n);
  }
  return numbers;
}

std::vector<FunctionMenuItem> BuildFunctionMenu(MarkupDoc& language, int button, std::u16string_view macroText) {
  // A button outside 0..kButtonCount-1 gets DISABLE's name as its DEFAULT caption.
  const std::uint16_t own = button >= 0 && button < kButtonCount ? kDefaultButtonCodes[static_cast<std::size_t>(button)]
                                                                 : function::kDisable;
  FunctionMenuItem defaults = Item(language, function::kDefault, GetFunctionName(language, own));
  for (std::uint16_t code : kDefaultMenuFunctions) defaults.subItems.push_back(Item(language, code));

  FunctionMenuItem macros = Item(language, function::kMacroBase);
  for (int n : MacrosWithEvents(macroText)) {
    // Macro n gets the code kMacroBase + n, so macro 3 is kMacroBase + 3.
    const auto code = static_cast<std::uint16_t>(function::kMacroBase + n);
    macros.subItems.push_back({MacroDisplayName(language, code), code, {}});
  }
  return {std::move(defaults), Item(language, function::kDisable), std::move(macros)};
}

MenuChoice ResolveMenuChoice(std::uint16_t group, std::uint16_t item, std::uint16_t defaultCode) {
  if (group == function::kDisable) return {function::kDisable, false};
  if (IsDefaultMenuFunction(item)) return {item, false};
  if (group <= function::kDefault) return {defaultCode, false};
  if (group == kMacroPageChoice) {
    // Only a sub-item above the heading's own code and below kMaxFunctionCode counts as a macro.
    if (item > kMacroPageChoice && item < kMaxFunctionCode) return {item, false};
    // The heading's item code is 0, so this opens the page and leaves the function unset.
    if (item <= kMacroPageChoice) return {std::nullopt, true};
  }
  return {defaultCode, false};
}

}  // namespace vespera

/*
 * Makes the slot list's rows CBitmapNameListBtn and speaks each item as its slot row.
 */
#include "macro_lists/CBtnNameMenu.h"

#include "macro_lists/CBitmapNameListBtn.h"
#include "macro_lists/core/SlotRowText.h"
#include "skin/SkinDocuments.h"

namespace vespera {

std::unique_ptr<CBitmapListBtn> CBtnNameMenu::MakeRow() { return std::make_unique<CBitmapNameListBtn>(); }

std::u16string CBtnNameMenu::SpokenItemText(int index) const {
  const BMPMENUINFO& item = Items()[static_cast<std::size_t>(index)];
  // With numbering on, item 0 with base 0 is spoken as number 1; 0 means no number, since
  // SpokenSlotRow adds one only above 0.
  const int number = Style().numbering ? Style().numberingBase + index + 1 : 0;
  return SpokenSlotRow(Skin().language, ParseSlotRow(item.text), number);
}

}  // namespace vespera

/*
 * Loads the section MACRO pictures that every event row shares, and speaks each item from its text
 * and its icon number.
 */
#include "macro_lists/CEventBtnMenu.h"

#include "macro_lists/CBitmapEventListBtn.h"
#include "skin/SkinDocuments.h"

namespace vespera {

void CEventBtnMenu::LoadImages(const std::u16string& folder) {
  images_.Load(Skin().skin, folder.empty() ? MacroPictureFolder(Skin().programFolder) : folder);
}

// The cast relies on MakeRow making each row a CBitmapEventListBtn.
CBitmapEventListBtn* CEventBtnMenu::EventRowAt(int row) const {
  return static_cast<CBitmapEventListBtn*>(RowAt(row));
}

// Each row holds a pointer to images_, not a copy, so pictures that LoadImages replaces in place
// reach rows already made.
std::unique_ptr<CBitmapListBtn> CEventBtnMenu::MakeRow() { return std::make_unique<CBitmapEventListBtn>(&images_); }

std::u16string CEventBtnMenu::SpokenItemText(int index) const {
  const BMPMENUINFO& item = Items()[static_cast<std::size_t>(index)];
  return SpokenEventRow(Skin().language, ParseEventRow(item.text, item.iconId));
}

}  // namespace vespera

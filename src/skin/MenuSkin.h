#pragma once
// A list's or menu's look from the skin: its pictures from a section of the skin document
// (NORMAL, OVER, DOWN, DISABLE, MASK), its rows, row height, text inset, font and colours
// from the attributes of its layout entry (ITEM_NUM, ITEM_HEIGHT, OFFSETX, FONT, SIZE,
// COLOR, HIGHLIGHT, STRETCH to fit the picture to the rows, ICON_INSET from the right), and the macro sub-menus' pictures SubMenu.jpg and SubSubMenu.jpg.

#include "skin/CBtnMenu.h"

#include <string_view>

namespace vespera {

struct MenuSkinPlace {
  std::u16string_view skinFolder;     // below "Skins\"
  std::u16string_view pictureSection; // of the skin document
  std::u16string_view layoutSection;  // of the layout document
  std::u16string_view layoutKey;
};

void StyleMenuFromSkin(CBtnMenu& menu, const MenuSkinPlace& place);

}  // namespace vespera

#pragma once
// A list's or menu's look from the skin, loaded once by its owner and given to every menu
// it opens: its pictures from a section of the skin document (NORMAL, OVER, DOWN, DISABLE,
// MASK), its rows, row height, text inset, font and colours from the attributes of its
// layout entry (ITEM_NUM, ITEM_HEIGHT, OFFSETX, FONT, SIZE, COLOR, HIGHLIGHT, STRETCH to fit
// the picture to the rows, ICON_INSET from the right), and the macro sub-menus' pictures
// SubMenu.jpg and SubSubMenu.jpg.

#include "skin/CBtnMenu.h"

#include <array>
#include <string_view>

namespace vespera {

struct MenuSkinPlace {
  std::u16string_view skinFolder;     // below "Skins\"
  std::u16string_view pictureSection; // of the skin document
  std::u16string_view layoutSection;  // of the layout document
  std::u16string_view layoutKey;
};

class MenuSkin {
 public:
  // Decodes the pictures and reads the layout entry; missing pictures stay empty.
  void Load(const MenuSkinPlace& place);
  // Gives the menu copies of the pictures and the style, before its window is made.
  void Apply(CBtnMenu& menu) const;

 private:
  std::array<UniqueBitmap, 4> faces_;
  UniqueBitmap mask_;
  std::array<std::u16string, 5> subMenuFiles_;
  MenuStyle style_;
};

}  // namespace vespera

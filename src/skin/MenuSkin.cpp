#include "skin/MenuSkin.h"

#include "common/FileUtilities.h"
#include "skin/SkinDocuments.h"

namespace vespera {

namespace {

// The attribute as a number, when the entry has it.
std::optional<int> NumberAttribute(std::u16string_view section, std::u16string_view key, std::u16string_view name) {
  const std::u16string text = Skin().layout.LookupAttribute(section, key, name);
  if (text.empty()) return std::nullopt;
  return ParseDecimal(text);
}

}  // namespace

void StyleMenuFromSkin(CBtnMenu& menu, const MenuSkinPlace& place) {
  SkinDocuments& documents = Skin();
  const std::u16string folder = documents.programFolder + u"Skins\\" + std::u16string(place.skinFolder) + u"\\";
  std::array<std::u16string, 5> files;
  const std::u16string_view keys[] = {u"NORMAL", u"OVER", u"DOWN", u"DISABLE", u"MASK"};
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::u16string name = documents.skin.LookupText(place.pictureSection, keys[i]);
    if (!name.empty()) files[i] = folder + name;
  }
  menu.LoadMenuPictures(files, false);
  menu.SetSubMenuPictures({folder + u"SubMenu.jpg", folder + u"SubSubMenu.jpg", folder + u"SubSubMenu.jpg",
                           folder + u"SubMenu.jpg", u""},
                          false);
  MenuStyle& style = menu.Style();
  const auto number = [&](std::u16string_view name) { return NumberAttribute(place.layoutSection, place.layoutKey, name); };
  if (const auto rows = number(u"ITEM_NUM")) style.visibleRows = *rows;
  if (const auto height = number(u"ITEM_HEIGHT")) style.itemHeight = *height;
  if (const auto inset = number(u"OFFSETX")) style.textOffset = *inset;
  if (const auto size = number(u"SIZE")) style.fontSize = *size;
  if (const auto colour = number(u"COLOR")) style.textColour = static_cast<COLORREF>(*colour);
  if (const auto colour = number(u"HIGHLIGHT")) style.highlightColour = static_cast<COLORREF>(*colour);
  if (const auto stretch = number(u"STRETCH")) style.stretch = *stretch != 0;
  if (const auto inset = number(u"ICON_INSET")) style.iconInset = *inset;
  const std::u16string face = documents.layout.LookupAttribute(place.layoutSection, place.layoutKey, u"FONT");
  if (!face.empty()) style.fontFace = face;
  style.textFlags = 0;  // left, after the inset
}

}  // namespace vespera

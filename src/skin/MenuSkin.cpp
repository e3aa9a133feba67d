/*
 * Builds a menu's look from the process-wide skin documents. Load takes picture names from a
 * section of the skin document and decodes them from the skin's folder, and it reads the numeric
 * and font attributes of a layout entry into a MenuStyle. Apply later hands those pictures, the
 * sub-menu picture paths and the style to a CBtnMenu. Load must run after the documents are loaded
 * and before Apply, because Apply sizes every face from faces_[0].
 */
#include "skin/MenuSkin.h"

#include "common/FileUtilities.h"
#include "skin/SkinDocuments.h"

namespace vespera {

namespace {

// The attribute as a number, when the entry has it.
std::optional<int> NumberAttribute(const MenuSkinPlace& place, std::u16string_view name) {
  const std::u16string text = Skin().layout.LookupAttribute(place.layoutSection, place.layoutKey, name);
  // Empty text counts as no attribute, so the style keeps its default for that field.
  if (text.empty()) return std::nullopt;
  return ParseDecimal(text);
}

MenuStyle StyleOf(const MenuSkinPlace& place) {
  // Starts from MenuStyle's defaults, and each attribute that is present overrides only its own
  // field.
  MenuStyle style;
  const auto number = [&](std::u16string_view name) { return NumberAttribute(place, name); };
  if (const auto rows = number(u"ITEM_NUM")) style.visibleRows = *rows;
  if (const auto height = number(u"ITEM_HEIGHT")) style.itemHeight = *height;
  if (const auto inset = number(u"OFFSETX")) style.textOffset = *inset;
  if (const auto size = number(u"SIZE")) style.fontSize = *size;
  // COLOR and HIGHLIGHT are decimal numbers cast straight to COLORREF.
  if (const auto colour = number(u"COLOR")) style.textColour = static_cast<COLORREF>(*colour);
  if (const auto colour = number(u"HIGHLIGHT")) style.highlightColour = static_cast<COLORREF>(*colour);
  // Any nonzero number turns stretching on.
  if (const auto stretch = number(u"STRETCH")) style.stretch = *stretch != 0;
  if (const auto inset = number(u"ICON_INSET")) style.iconInset = *inset;
  style.fontFace = Skin().layout.LookupAttribute(place.layoutSection, place.layoutKey, u"FONT");
  // textFlags is reset to 0 whatever the layout holds.
  style.textFlags = 0;  // left, after the inset
  return style;
}

}  // namespace

void MenuSkin::Load(const MenuSkinPlace& place) {
  SkinDocuments& documents = Skin();
  // For example, programFolder "C:\App\" and skinFolder "Blue" give "C:\App\Skins\Blue\".
  const std::u16string folder = documents.programFolder + u"Skins\\" + std::u16string(place.skinFolder) + u"\\";
  const std::u16string_view keys[] = {u"NORMAL", u"OVER", u"DOWN", u"DISABLE"};
  // Faces and keys pair by index, in the order Apply passes them: 0 NORMAL, 1 OVER, 2 DOWN, 3
  // DISABLE. A missing name or a failed load leaves that face as it was.
  for (std::size_t i = 0; i < faces_.size(); ++i) {
    const std::u16string name = documents.skin.LookupText(place.pictureSection, keys[i]);
    if (!name.empty()) LoadPicture(folder + name, faces_[i]);
  }
  if (const std::u16string name = documents.skin.LookupText(place.pictureSection, u"MASK"); !name.empty()) {
    LoadPicture(folder + name, mask_);
  }
  // The paths are built without checking that the files exist.
  subMenuFiles_ = {folder + u"SubMenu.jpg", folder + u"SubSubMenu.jpg", folder + u"SubSubMenu.jpg",
                   folder + u"SubMenu.jpg", u""};
  style_ = StyleOf(place);
}

void MenuSkin::Apply(CBtnMenu& menu) const {
  // The NORMAL face's size gives the picture rectangle for all four faces; with no NORMAL face it
  // is 0 x 0.
  const SIZE size = PictureSize(faces_[0].get());
  menu.SetMenuPictures(faces_[0].get(), faces_[1].get(), faces_[2].get(), faces_[3].get(), {0, 0, size.cx, size.cy});
  if (mask_) menu.SetMenuMask(mask_.get());
  menu.SetSubMenuPictures(subMenuFiles_, false);
  menu.Style() = style_;
}

}  // namespace vespera

#pragma once
// The pictures of skin section MACRO, from the skin folder's "Macro\" sub-folder: the
// step images an event row draws (PRESS, RELEASE, TIME, MOUSE_PRESS, MOUSE_RELEASE,
// WHEEL, LOOP_ONE, LOOP_LOOP, LOOP_FIRE) and the column pictures over the list
// (PNG_MACRO_ITEM, PNG_MACRO_ACTION, PNG_MACRO_TIME). They are PNG files with an alpha
// channel, decoded once with GDI+ (which the program starts) into premultiplied 32-bit
// pictures that a paint blends without GDI+. A missing or unreadable file leaves its
// picture empty, and nothing is drawn for it.

#include "macro_lists/core/EventRowView.h"
#include "skin/Pictures.h"

#include <windows.h>

#include <array>
#include <string>

namespace vespera {

enum class ColumnPicture { Item, Action, Time };

class MacroImages {
 public:
  // Reads the file names of section MACRO of the skin document and decodes the files
  // found in the folder (with a trailing backslash).
  void Load(MarkupDoc& skin, const std::u16string& folder);

  SIZE ImageSize(RowImage image) const;
  // Blends the image at (x, y) at its own size.
  void Draw(HDC surface, RowImage image, int x, int y) const;
  HBITMAP Column(ColumnPicture column) const;
  SIZE ColumnSize(ColumnPicture column) const;
  // The three column pictures side by side from (x, y).
  void DrawColumns(HDC surface, int x, int y) const;

 private:
  static constexpr std::size_t kImageCount = 10;  // RowImage::None has none
  std::array<UniqueBitmap, kImageCount> images_;
  std::array<UniqueBitmap, 3> columns_;
};

// The folder of the macro pictures below the program folder: "Skins\1920x1080\Macro\".
std::u16string MacroPictureFolder(const std::u16string& programFolder);

// Decodes a PNG (or any file GDI+ reads) into a premultiplied 32-bit top-down picture;
// empty when it cannot.
UniqueBitmap LoadAlphaPicture(const std::u16string& file);

// Blends a premultiplied picture at (x, y) at its own size.
void BlendPicture(HDC surface, HBITMAP picture, int x, int y);

}  // namespace vespera

/*
 * Looks up each picture's file name in skin section MACRO, decodes the file into a premultiplied
 * 32-bit DIB section, and blends it with AlphaBlend when a row or the column headings paint. Row
 * images are indexed by their RowImage value and column pictures by ColumnPicture, so both arrays
 * follow the enum order.
 */
#include "macro_lists/MacroImages.h"

#include "platform/win32/WideText.h"
#include "skin/SkinDocuments.h"

#include <objidl.h>  // PROPID, which the lean Windows header leaves out
#include <gdiplus.h>

#include <cstring>

namespace vespera {

namespace {

constexpr std::u16string_view kMacroSection = u"MACRO";

// RowImage::None has no key, so its entry in images_ stays empty and drawing it blends nothing.
constexpr std::array<std::pair<RowImage, std::u16string_view>, 9> kImageKeys = {{
    {RowImage::Press, u"PRESS"},
    {RowImage::Release, u"RELEASE"},
    {RowImage::Time, u"TIME"},
    {RowImage::MousePress, u"MOUSE_PRESS"},
    {RowImage::MouseRelease, u"MOUSE_RELEASE"},
    {RowImage::Wheel, u"WHEEL"},
    {RowImage::LoopOne, u"LOOP_ONE"},
    {RowImage::LoopLoop, u"LOOP_LOOP"},
    {RowImage::LoopFire, u"LOOP_FIRE"},
}};
constexpr std::array<std::u16string_view, 3> kColumnKeys = {u"PNG_MACRO_ITEM", u"PNG_MACRO_ACTION", u"PNG_MACRO_TIME"};

std::size_t IndexOf(RowImage image) { return static_cast<std::size_t>(image); }

// An empty lookup skips the file read and leaves the picture empty.
UniqueBitmap LoadNamed(MarkupDoc& skin, std::u16string_view key, const std::u16string& folder) {
  const std::u16string name = skin.LookupText(kMacroSection, key);
  return name.empty() ? UniqueBitmap() : LoadAlphaPicture(folder + name);
}

}  // namespace

// The parts are joined as they stand, so programFolder must end with a backslash.
std::u16string MacroPictureFolder(const std::u16string& programFolder) {
  return programFolder + u"Skins\\" + std::u16string(kResolutionFolder) + u"Macro\\";
}

UniqueBitmap LoadAlphaPicture(const std::u16string& file) {
  Gdiplus::Bitmap decoded(win32::Wide(file));
  if (decoded.GetLastStatus() != Gdiplus::Ok) return {};
  const int width = static_cast<int>(decoded.GetWidth());
  const int height = static_cast<int>(decoded.GetHeight());
  // A picture of no size is treated as unreadable.
  if (width <= 0 || height <= 0) return {};
  Gdiplus::Rect area(0, 0, width, height);
  Gdiplus::BitmapData data{};
  // Locking in PixelFormat32bppPARGB has GDI+ hand over premultiplied alpha, the form AlphaBlend
  // with AC_SRC_ALPHA expects.
  if (decoded.LockBits(&area, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &data) != Gdiplus::Ok) return {};
  BITMAPINFO info{};
  // A negative height makes the DIB top-down, so decoded line y lands on DIB row y in the same
  // order.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  UniqueBitmap picture(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (picture && bits != nullptr) {
    const auto* from = static_cast<const std::uint8_t*>(data.Scan0);
    auto* to = static_cast<std::uint8_t*>(bits);
    // Rows are copied one by one because the locked stride may differ from the DIB's width * 4
    // bytes; a 10-pixel row copies 40 bytes.
    for (int y = 0; y < height; ++y) {
      std::memcpy(to + static_cast<std::size_t>(y) * width * 4, from + static_cast<std::ptrdiff_t>(y) * data.Stride,
                  static_cast<std::size_t>(width) * 4);
    }
  }
  // After a successful lock the bits are unlocked on every path, including when the DIB could not
  // be made and the picture is returned empty.
  decoded.UnlockBits(&data);
  return picture;
}

void BlendPicture(HDC surface, HBITMAP picture, int x, int y) {
  if (picture == nullptr) return;
  const SIZE size = PictureSize(picture);
  const win32::PictureSurface source(surface, picture);
  // A constant alpha of 255 with AC_SRC_ALPHA uses each pixel's own alpha alone.
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  AlphaBlend(surface, x, y, size.cx, size.cy, source.get(), 0, 0, size.cx, size.cy, blend);
}

void MacroImages::Load(MarkupDoc& skin, const std::u16string& folder) {
  // Each Load replaces every picture, so a key missing from the new skin empties its old picture.
  for (const auto& [image, key] : kImageKeys) images_[IndexOf(image)] = LoadNamed(skin, key, folder);
  for (std::size_t i = 0; i < columns_.size(); ++i) columns_[i] = LoadNamed(skin, kColumnKeys[i], folder);
}

SIZE MacroImages::ImageSize(RowImage image) const { return PictureSize(images_[IndexOf(image)].get()); }

void MacroImages::Draw(HDC surface, RowImage image, int x, int y) const {
  BlendPicture(surface, images_[IndexOf(image)].get(), x, y);
}

HBITMAP MacroImages::Column(ColumnPicture column) const { return columns_[static_cast<std::size_t>(column)].get(); }

SIZE MacroImages::ColumnSize(ColumnPicture column) const { return PictureSize(Column(column)); }

// The pictures are placed left to right, each one starting where the previous one's width ends.
void MacroImages::DrawColumns(HDC surface, int x, int y) const {
  for (const auto& column : columns_) {
    BlendPicture(surface, column.get(), x, y);
    x += PictureSize(column.get()).cx;
  }
}

}  // namespace vespera

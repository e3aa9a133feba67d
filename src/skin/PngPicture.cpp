/*
 * Loads a picture through GDI+ and keeps a premultiplied 32-bit copy to draw later. The GDI+
 * session starts on the first Load and lives as long as the object. Load resets first, so any
 * failure leaves the picture empty.
 */
#include "skin/PngPicture.h"

#include "platform/win32/WideText.h"

namespace vespera {

// Frees the bitmap explicitly before the library member is destroyed.
PngPicture::~PngPicture() { Reset(); }

// The file's picture is copied into one of the library's own premultiplied pictures, which
// draws fastest and leaves the file free.
bool PngPicture::Load(const std::u16string& file) {
  Reset();
  // The session is started once per object and kept across later loads.
  if (!library_) library_.emplace();
  Gdiplus::Bitmap fromFile(win32::Wide(file));
  // A file that cannot be opened or decoded stops here, leaving the empty picture Reset made.
  if (fromFile.GetLastStatus() != Gdiplus::Ok) return false;
  const UINT width = fromFile.GetWidth();
  const UINT height = fromFile.GetHeight();
  if (width == 0 || height == 0) return false;
  auto copy = std::make_unique<Gdiplus::Bitmap>(static_cast<INT>(width), static_cast<INT>(height),
                                                 PixelFormat32bppPARGB);
  if (copy->GetLastStatus() != Gdiplus::Ok) return false;
  {
    Gdiplus::Graphics canvas(copy.get());
    // Source-copy writes the file's pixels, alpha included, instead of blending them over the new
    // bitmap.
    canvas.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
    if (canvas.DrawImage(&fromFile, 0, 0, static_cast<INT>(width), static_cast<INT>(height)) != Gdiplus::Ok) {
      return false;
    }
  }
  // The copy replaces the empty picture only once it has been fully drawn.
  picture_ = std::move(copy);
  return true;
}

void PngPicture::Reset() { picture_.reset(); }

SIZE PngPicture::Size() const {
  if (picture_ == nullptr) return {0, 0};
  return {static_cast<LONG>(picture_->GetWidth()), static_cast<LONG>(picture_->GetHeight())};
}

void PngPicture::DrawAt(HDC target, int x, int y) const {
  if (picture_ == nullptr) return;
  Gdiplus::Graphics canvas(target);
  // Nearest-neighbour sampling with a half-pixel offset, at the picture's own size, maps pixels
  // one to one.
  canvas.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
  canvas.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
  const SIZE size = Size();
  canvas.DrawImage(picture_.get(), x, y, size.cx, size.cy);
}

}  // namespace vespera

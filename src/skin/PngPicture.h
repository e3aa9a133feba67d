#pragma once
// A picture with transparency, loaded from a PNG file (or any file the graphics library
// reads) and drawn blended over what is already there. A file that cannot be read leaves
// an empty picture of 0 x 0 that draws nothing.

#include "skin/GdiplusSession.h"

#include <memory>
#include <optional>
#include <string>

namespace vespera {

class PngPicture {
 public:
  PngPicture() = default;
  ~PngPicture();
  PngPicture(const PngPicture&) = delete;
  PngPicture& operator=(const PngPicture&) = delete;

  // Replaces the picture with the file's; false (and an empty picture) when it cannot be read.
  bool Load(const std::u16string& file);
  void Reset();
  bool Empty() const { return picture_ == nullptr; }
  SIZE Size() const;
  void DrawAt(HDC target, int x, int y) const;

 private:
  // Declared first: the library outlives the picture it holds.
  std::optional<GdiplusSession> library_;
  std::unique_ptr<Gdiplus::Bitmap> picture_;
};

}  // namespace vespera

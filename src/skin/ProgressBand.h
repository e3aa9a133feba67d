#pragma once
// The bar of the waiting and progress windows: a band of the bar picture, copied from the
// band's own place, as wide as the percentage of the whole window.

#include "skin/BackBuffer.h"
#include "skin/Pictures.h"

#include <string>

namespace vespera {

class ProgressBand {
 public:
  void LoadPicture(const std::u16string& file);
  // False when the value is the one shown already.
  bool SetPercent(int percent);
  int Percent() const { return percent_; }
  // Draws the filled part of the band into the surface.
  void Draw(HDC surface, const RECT& band, int windowWidth);

 private:
  UniqueBitmap picture_;
  PictureSource source_;
  int percent_ = 0;
};

}  // namespace vespera

/*
 * Keeps the bar picture and the last percentage; SetPercent tells the caller whether a redraw is
 * needed.
 */
#include "skin/ProgressBand.h"

namespace vespera {

void ProgressBand::LoadPicture(const std::u16string& file) { vespera::LoadPicture(file, picture_); }

bool ProgressBand::SetPercent(int percent) {
  if (percent == percent_) return false;
  percent_ = percent;
  return true;
}

void ProgressBand::Draw(HDC surface, const RECT& band, int windowWidth) {
  // Integer width: a window 600 wide at 33 percent gives 198.
  source_.CopyTo(surface, band.left, band.top, windowWidth * percent_ / 100, band.bottom - band.top, picture_.get(),
                 band.left, band.top);
}

}  // namespace vespera

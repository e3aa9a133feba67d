/*
 * Fills a LOGFONTW from a FontSpec and creates the font, which the returned handle owns.
 */
#include "skin/SkinFont.h"

#include <algorithm>

namespace vespera {

win32::UniqueFont MakeFont(const FontSpec& spec) {
  LOGFONTW font{};
  font.lfHeight = spec.height;
  font.lfWidth = spec.characterWidth;
  font.lfWeight = spec.weight;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfOutPrecision = OUT_DEFAULT_PRECIS;
  font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  font.lfQuality = DEFAULT_QUALITY;
  font.lfPitchAndFamily = FF_SWISS;
  // The face is cut to LF_FACESIZE - 1 characters; the zeroed struct supplies the terminating
  // null.
  const std::u16string face = spec.face.substr(0, LF_FACESIZE - 1);
  std::copy(face.begin(), face.end(), font.lfFaceName);
  return win32::UniqueFont(CreateFontIndirectW(&font));
}

}  // namespace vespera

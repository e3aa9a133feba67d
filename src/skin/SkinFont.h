#pragma once
// The one place the skinned windows make their fonts: a face, a height, a weight and an
// optional character width, in the skin's sans-serif family.

#include "wintk/Handles.h"

#include <string>

namespace vespera {

struct FontSpec {
  std::u16string face;
  int height = 14;
  int weight = 500;
  int characterWidth = 0;  // 0: the face's own
  bool operator==(const FontSpec&) const = default;
};

win32::UniqueFont MakeFont(const FontSpec& spec);

}  // namespace vespera

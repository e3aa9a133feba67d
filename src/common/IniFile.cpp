// The parts of IniFile that both builds share.
#include "common/IniFile.h"

#include "common/FormatText.h"

namespace vespera {

bool IniFile::WriteString(std::u16string_view section, std::u16string_view key, std::u16string_view text) const {
  const KeyText keys[] = {{key, std::u16string(text)}};
  return WriteStrings(section, keys);
}

bool IniFile::WriteInt(std::u16string_view section, std::u16string_view key, int value) const {
  return WriteString(section, key, FormatText(u"%d", value));
}

}  // namespace vespera

/*
 * Decides whether a file offered for a restore is a whole backup by trying to read, through
 * IniFile, each profile's base settings block and then the last macro slot's event block, failing
 * at the first block that cannot be read.
 */
#include "config_app/core/BackupFileCheck.h"

#include "common/FormatText.h"
#include "common/IniFile.h"
#include "settings/MacroModel.h"
#include "settings/ProfileModel.h"

#include <vector>

namespace vespera {

namespace {

bool HasBlock(const IniFile& file, const std::u16string& section, std::u16string_view key, std::size_t size) {
  // The buffer only sizes the read and its contents are thrown away, so only ReadStruct's success
  // counts.
  std::vector<std::uint8_t> block(size);
  return file.ReadStruct(section, key, block);
}

}  // namespace

bool IsWholeBackupFile(const std::u16string& path) {
  const IniFile file(path);
  for (int profile = 1; profile <= kProfileCount; ++profile) {
    if (!HasBlock(file, FormatText(u"P%d_SETTING", profile), u"BASE", BaseSettings::kSize)) return false;
  }
  return HasBlock(file, FormatText(u"%d_MACRO", kSlotCount), u"KEY_INFO", kMacroEventBlockSize);
}

}  // namespace vespera

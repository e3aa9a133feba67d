// The parts of IniFile that both builds share.
#include "common/IniFile.h"

#include "common/FileWriteQueue.h"
#include "common/FormatText.h"
#include "platform/WholeFile.h"

namespace vespera {

bool IniFile::WriteString(std::u16string_view section, std::u16string_view key, std::u16string_view text) const {
  const KeyText keys[] = {{key, std::u16string(text)}};
  return WriteStrings(section, keys);
}

bool IniFile::WriteInt(std::u16string_view section, std::u16string_view key, int value) const {
  return WriteString(section, key, FormatText(u"%d", value));
}


IniSnapshot::IniSnapshot(const IniFile& file) {
  FileWriteQueue::WaitFor(file.Path());
  const WholeFile whole = ReadWholeFile(file.Path(), kMaxProfileFileBytes);
  if (whole.read) document_ = ProfileDocument::FromBytes(whole.bytes);
}

std::u16string IniSnapshot::ReadString(std::u16string_view section, std::u16string_view key,
                                       std::u16string_view defaultText) const {
  return ProfileStringResult(document_.FindValue(section, key), defaultText, IniFile::kMaxValueLength + 1);
}

int IniSnapshot::ReadInt(std::u16string_view section, std::u16string_view key, int defaultValue) const {
  return ProfileIntResult(document_.FindValue(section, key), defaultValue);
}

bool IniSnapshot::ReadStruct(std::u16string_view section, std::u16string_view key,
                             std::span<std::uint8_t> buffer) const {
  const std::optional<std::u16string> stored = document_.FindValue(section, key);
  return stored && DecodeProfileStruct(*stored, buffer);
}

}  // namespace vespera

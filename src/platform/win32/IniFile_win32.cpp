// IniFile of the Windows build: the platform's profile functions. After each write the
// profile cache is flushed, so the file on disk is current for the other programs.
#include "common/IniFile.h"

#include "common/FileWriteQueue.h"
#include "common/ProfileText.h"
#include "platform/WholeFile.h"
#include "wintk/Handles.h"
#include "platform/win32/WideText.h"

#include <windows.h>

#include <vector>

namespace vespera {

namespace {

using win32::Wide;

// Creates a missing file, and starts an empty one, with the byte-order mark FF FE.
bool PrepareForWrite(const std::u16string& path) {
  win32::UniqueFileHandle file(CreateFileW(Wide(path), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                           nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size)) return false;
  if (size.QuadPart != 0) return true;
  DWORD written = 0;
  return WriteFile(file.get(), "\xFF\xFE", 2, &written, nullptr) && written == 2;
}

void FlushProfileCache(const std::u16string& path) {
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, Wide(path));
}

bool WriteWholeFile(const std::u16string& path, const std::string& bytes) {
  win32::UniqueFileHandle file(CreateFileW(Wide(path), GENERIC_WRITE, FILE_SHARE_READ, nullptr, TRUNCATE_EXISTING,
                                           FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  DWORD written = 0;
  return WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

}  // namespace

std::u16string IniFile::ReadString(std::u16string_view section, std::u16string_view key,
                                   std::u16string_view defaultText) const {
  FileWriteQueue::WaitFor(path_);
  std::vector<wchar_t> buffer(kMaxValueLength + 1);
  const DWORD length = GetPrivateProfileStringW(
      Wide(std::u16string(section)), Wide(std::u16string(key)), Wide(std::u16string(defaultText)),
      buffer.data(), static_cast<DWORD>(buffer.size()), Wide(path_));
  return win32::FromWide(buffer.data(), length);
}

int IniFile::ReadInt(std::u16string_view section, std::u16string_view key, int defaultValue) const {
  FileWriteQueue::WaitFor(path_);
  return static_cast<int>(
      GetPrivateProfileIntW(Wide(std::u16string(section)), Wide(std::u16string(key)), defaultValue, Wide(path_)));
}

// Read into a copy first: the platform fills the buffer before it checks the checksum.
bool IniFile::ReadStruct(std::u16string_view section, std::u16string_view key,
                         std::span<std::uint8_t> buffer) const {
  FileWriteQueue::WaitFor(path_);
  std::vector<std::uint8_t> copy(buffer.size());
  if (!GetPrivateProfileStructW(Wide(std::u16string(section)), Wide(std::u16string(key)), copy.data(),
                                static_cast<UINT>(copy.size()), Wide(path_))) {
    return false;
  }
  std::copy(copy.begin(), copy.end(), buffer.begin());
  return true;
}

bool IniFile::WriteStruct(std::u16string_view section, std::u16string_view key,
                          std::span<const std::uint8_t> bytes) const {
  FileWriteQueue::WaitFor(path_);
  if (!PrepareForWrite(path_)) return false;
  // The profile function takes a non-const pointer but only reads the block.
  const bool written = WritePrivateProfileStructW(Wide(std::u16string(section)), Wide(std::u16string(key)),
                                                  const_cast<std::uint8_t*>(bytes.data()),
                                                  static_cast<UINT>(bytes.size()), Wide(path_));
  FlushProfileCache(path_);
  return written;
}

// The file in the very text the profile functions write (ProfileDocument follows them), built
// in memory and written once; the profile cache is flushed before, so the file holds every
// earlier write, and after, so later reads see this one.
bool IniFile::WriteAll(std::span<const SectionKeyText> writes) const {
  FileWriteQueue::WaitFor(path_);
  if (!PrepareForWrite(path_)) return false;
  FlushProfileCache(path_);
  WholeFile file = ReadWholeFile(path_, kMaxProfileFileBytes);
  if (!file.read) return false;
  ProfileDocument document = ProfileDocument::FromBytes(file.bytes);
  bool changed = false;
  for (const SectionKeyText& write : writes) changed |= document.SetValue(write.section, write.key, write.text);
  const bool written = !changed || WriteWholeFile(path_, document.ToBytes());
  FlushProfileCache(path_);
  return written;
}

bool IniFile::WriteStrings(std::u16string_view section, std::span<const KeyText> keys) const {
  FileWriteQueue::WaitFor(path_);
  if (!PrepareForWrite(path_)) return false;
  bool written = true;
  for (const KeyText& key : keys) {
    written &= WritePrivateProfileStringW(Wide(std::u16string(section)), Wide(std::u16string(key.key)),
                                          Wide(key.text), Wide(path_)) != FALSE;
  }
  FlushProfileCache(path_);
  return written;
}

}  // namespace vespera

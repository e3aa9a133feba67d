// IniFile of the host build: the whole file is read, changed as a ProfileDocument and
// written back, which is what the platform's profile functions do on Windows. Reads come
// from ParsedProfileCache, as the profile functions keep recently read files.
#include "common/IniFile.h"

#include "common/FileWriteQueue.h"
#include "common/ProfileText.h"
#include "platform/host/ParsedProfileCache.h"
#include "platform/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

namespace vespera {

namespace {

namespace fs = std::filesystem;

// Reads at most kMaxProfileFileBytes; std::nullopt when ReadWholeFile reports that the file was
// not read.
std::optional<std::string> ReadFileBytes(const std::u16string& path) {
  WholeFile file = ReadWholeFile(path, kMaxProfileFileBytes);
  if (!file.read) return std::nullopt;
  return std::move(file.bytes);
}

// Truncates and rewrites the file in place, so its device and inode stay the same; the result is
// whether the stream is still good after the flush.
bool WriteWholeFile(const std::u16string& path, const std::string& bytes) {
  std::ofstream out(fs::path(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

// Creates a missing file, and starts an empty one, with the byte-order mark FF FE.
bool PrepareForWrite(const std::u16string& path) {
  // Opened without O_TRUNC, so an existing file keeps its bytes; an entry that exists but is not a
  // regular file makes the write fail.
  const int file = ::open(fs::path(path).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (file < 0) return false;
  struct stat status {};
  bool ready = ::fstat(file, &status) == 0 && S_ISREG(status.st_mode);
  // Only an empty file gets the mark, for example one that O_CREAT has just made.
  if (ready && status.st_size == 0) ready = ::write(file, "\xFF\xFE", 2) == 2;
  ::close(file);
  return ready;
}

std::optional<std::u16string> StoredValue(const std::u16string& path, std::u16string_view section,
                                          std::u16string_view key) {
  // Served by the shared cache, which may hand back a parse kept from an earlier read; a file that
  // cannot be read gives std::nullopt.
  const std::shared_ptr<const ProfileDocument> document = ParsedProfileCache::Shared().Read(path);
  if (!document) return std::nullopt;
  return document->FindValue(section, key);
}

// Reads the file, lets `change` set its values, and writes it back when anything changed.
template <typename Change>
bool ChangeDocument(const std::u16string& path, Change change) {
  // Each step that fails returns false before anything is written.
  if (!PrepareForWrite(path)) return false;
  const std::optional<std::string> bytes = ReadFileBytes(path);
  if (!bytes) return false;
  ProfileDocument document = ProfileDocument::FromBytes(*bytes);
  // Nothing changed, so this counts as success without a write, and the cached parse stays valid.
  if (!change(document)) return true;
  const bool written = WriteWholeFile(path, document.ToBytes());
  // The in-place write kept the inode, so forgetting by device and inode drops the entry parsed
  // from the old bytes, and the next read parses the file again.
  ParsedProfileCache::Shared().Forget(path);
  return written;
}

bool WriteValues(const std::u16string& path, std::u16string_view section,
                 std::span<const IniFile::KeyText> keys) {
  return ChangeDocument(path, [&](ProfileDocument& document) {
    bool changed = false;
    // The code uses |= rather than ||, so every key is set even after an earlier one has already
    // changed the document.
    for (const IniFile::KeyText& key : keys) changed |= document.SetValue(section, key.key, key.text);
    return changed;
  });
}

}  // namespace

std::u16string IniFile::ReadString(std::u16string_view section, std::u16string_view key,
                                   std::u16string_view defaultText) const {
  // Every public call first waits on FileWriteQueue for this path, before it reads the file or its
  // cache.
  FileWriteQueue::WaitFor(path_);
  return ProfileStringResult(StoredValue(path_, section, key), defaultText, kMaxValueLength + 1);
}

int IniFile::ReadInt(std::u16string_view section, std::u16string_view key, int defaultValue) const {
  FileWriteQueue::WaitFor(path_);
  return ProfileIntResult(StoredValue(path_, section, key), defaultValue);
}

bool IniFile::ReadStruct(std::u16string_view section, std::u16string_view key,
                         std::span<std::uint8_t> buffer) const {
  FileWriteQueue::WaitFor(path_);
  const std::optional<std::u16string> stored = StoredValue(path_, section, key);
  // False both when the key is missing and when its text does not decode into the buffer.
  return stored && DecodeProfileStruct(*stored, buffer);
}

bool IniFile::WriteStruct(std::u16string_view section, std::u16string_view key,
                          std::span<const std::uint8_t> bytes) const {
  FileWriteQueue::WaitFor(path_);
  // The bytes go in as one key's encoded text, through the same read, change and write as string
  // values.
  const KeyText keys[] = {{key, EncodeProfileStruct(bytes)}};
  return WriteValues(path_, section, keys);
}

bool IniFile::WriteStrings(std::u16string_view section, std::span<const KeyText> keys) const {
  FileWriteQueue::WaitFor(path_);
  return WriteValues(path_, section, keys);
}

bool IniFile::WriteAll(std::span<const SectionKeyText> writes) const {
  FileWriteQueue::WaitFor(path_);
  // Keys of several sections change with one read and at most one write.
  return ChangeDocument(path_, [&](ProfileDocument& document) {
    bool changed = false;
    for (const SectionKeyText& write : writes) changed |= document.SetValue(write.section, write.key, write.text);
    return changed;
  });
}

}  // namespace vespera

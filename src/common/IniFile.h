#pragma once
// An INI-style settings file: a Windows profile file in UTF-16LE. The object holds only
// the file's full path and is copied freely; every operation opens and closes the file.
//
// Windows build: the platform's profile functions. Host build: ProfileDocument, a
// reader and writer of the same format held to the same tests.
//
// Before every write a missing or empty file is given the byte-order mark FF FE, so that
// the profile functions keep it in UTF-16LE; an existing file is never re-created.

#include "common/ProfileText.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vespera {

class IniFile {
 public:
  // Longest text ReadString returns; a longer value is cut.
  static constexpr size_t kMaxValueLength = 4095;

  explicit IniFile(std::u16string path) : path_(std::move(path)) {}
  const std::u16string& Path() const { return path_; }

  // A missing file or key reads as the default.
  std::u16string ReadString(std::u16string_view section, std::u16string_view key,
                            std::u16string_view defaultText) const;
  int ReadInt(std::u16string_view section, std::u16string_view key, int defaultValue) const;
  // Fills the buffer from a block stored by WriteStruct; false, and the buffer left as
  // it was, when the stored text has the wrong length or checksum.
  bool ReadStruct(std::u16string_view section, std::u16string_view key, std::span<std::uint8_t> buffer) const;

  // One key of a section and the text it gets, for WriteStrings.
  struct KeyText {
    std::u16string_view key;
    std::u16string text;
  };

  // Each write reaches the file before it returns.
  bool WriteString(std::u16string_view section, std::u16string_view key, std::u16string_view text) const;
  bool WriteInt(std::u16string_view section, std::u16string_view key, int value) const;
  bool WriteStruct(std::u16string_view section, std::u16string_view key, std::span<const std::uint8_t> bytes) const;
  // Several keys of one section, in order: the file ends as WriteString of each would
  // leave it. The host build writes the file once; the Windows build key by key.
  bool WriteStrings(std::u16string_view section, std::span<const KeyText> keys) const;

  // One key of any section and the text it gets, for WriteAll.
  struct SectionKeyText {
    std::u16string section;
    std::u16string key;
    std::u16string text;
  };
  // Many keys of many sections, in order: the file ends as WriteString of each would leave
  // it, but is read and written once in both builds (the profile functions rewrite the
  // whole file at every key, which costs a long file hundreds of milliseconds).
  bool WriteAll(std::span<const SectionKeyText> writes) const;

 private:
  std::u16string path_;
};

// The file read once, for several reads in a row: each read answers as IniFile's read of
// the same name would, without opening and parsing the file again (the Windows profile
// functions do both at every read). A missing or unreadable file reads as empty.
class IniSnapshot {
 public:
  explicit IniSnapshot(const IniFile& file);

  std::u16string ReadString(std::u16string_view section, std::u16string_view key,
                            std::u16string_view defaultText) const;
  int ReadInt(std::u16string_view section, std::u16string_view key, int defaultValue) const;
  bool ReadStruct(std::u16string_view section, std::u16string_view key, std::span<std::uint8_t> buffer) const;

 private:
  ProfileDocument document_;
};

}  // namespace vespera

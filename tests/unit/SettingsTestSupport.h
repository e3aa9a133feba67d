#pragma once
// A data folder of its own for each settings test, and helpers for the files in it.

#include "common/Folders.h"
#include "common/ProfileText.h"
#include "common/TextUtf.h"
#include "support/TempFolder.h"
#include "unit/FolderOverrides.h"
#include "unit/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <span>
#include <string>

namespace vespera::test {

class SettingsFolderTest : public ::testing::Test {
 protected:
  SettingsFolderTest() {
    EnsureDataFolder(kDataFolderRelative);
    EnsureDataFolder(u"\\KALDOREX\\VESPERA CONTROL 2.2\\Profiles\\");
  }

  // The file's text after its byte-order mark, as UTF-8 for readable failures.
  static std::string StoredText(const std::u16string& path) {
    const std::string bytes = ReadBytes(std::filesystem::path(path));
    EXPECT_TRUE(bytes.starts_with("\xFF\xFE")) << "the file starts with FF FE";
    return Utf16ToUtf8(Utf16LeText(bytes.substr(2)));
  }
  static void Store(const std::u16string& path, std::string_view bytes) {
    WriteBytes(std::filesystem::path(path), bytes);
  }
  static std::string Hex(std::span<const std::uint8_t> bytes) {
    return Utf16ToUtf8(EncodeProfileStruct(bytes));
  }

  TempFolder temp_;
  ScopedFolderOverrides overrides_{FolderOverrides{temp_.Path().u16string(), temp_.Path().u16string()}};
};

}  // namespace vespera::test

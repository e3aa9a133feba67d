#pragma once
// The fuzz input as a file on disk, for the loaders that read their files through IniFile:
// one file per process, rewritten for every input.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace vespera::fuzz {

inline std::filesystem::path FuzzFolder() {
  static const std::filesystem::path folder = [] {
    const auto path = std::filesystem::temp_directory_path() / ("vespera-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

inline std::u16string WriteInput(const std::string& name, const std::uint8_t* data, size_t size) {
  const std::filesystem::path path = FuzzFolder() / name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path.u16string();
}

inline void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace vespera::fuzz

#pragma once
// The fuzz input as a file, for the loaders that read their files through IniFile: one file
// per process, replaced for every input. And the checks the targets share. The folder lies in memory (/dev/shm, a tmpfs) where
// there is one, so the files every input writes, swaps and syncs never wait for a disk.
//
// Each input arrives as a new file (written beside, then renamed over the last), so it has an
// inode of its own, and nothing in a fuzz target changes a settings file in place behind
// IniFile's back: in memory, the parsed-file cache may trust every file by its identity at
// once, where the programs' own runs wait a second. Without that, every key read reads the
// whole file again.

#include "platform/host/ParsedProfileCache.h"
#include "settings/MacroModel.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace vespera::fuzz {

// The folder of this process's files, removed again when the process ends.
inline std::filesystem::path FuzzFolder() {
  struct Folder {
    Folder() {
      std::error_code error;
      const std::filesystem::path memory = "/dev/shm";
      const bool inMemory = std::filesystem::is_directory(memory, error);
      path = (inMemory ? memory : std::filesystem::temp_directory_path()) /
             ("vespera-fuzz-" + std::to_string(::getpid()));
      std::filesystem::create_directories(path);
      // A tmpfs never gives a freed inode number to a new file; a disk may, so a file there
      // could take on the identity of one kept before it.
      if (inMemory) ParsedProfileCache::Shared().SetSettleMargin(std::chrono::nanoseconds(0));
    }
    ~Folder() {
      std::error_code error;
      std::filesystem::remove_all(path, error);
    }
    std::filesystem::path path;
  };
  static const Folder folder;
  return folder.path;
}

inline std::u16string WriteInput(const std::string& name, const std::uint8_t* data, size_t size) {
  const std::filesystem::path path = FuzzFolder() / name;
  const std::filesystem::path written = FuzzFolder() / (name + ".new");
  {
    std::ofstream out(written, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::filesystem::rename(written, path);
  return path.u16string();
}

inline void Require(bool condition) {
  if (!condition) std::abort();
}

// As MacroRecord's ==, with the events compared as bytes (they have no padding): member by
// member, 400 events would take much of an input's time.
inline bool SameMacro(const MacroRecord& a, const MacroRecord& b) {
  static_assert(sizeof(MacroEvent) == kMacroEventSize);
  return a.loopType == b.loopType && a.repeatCount == b.repeatCount && a.name == b.name &&
         std::memcmp(a.events.data(), b.events.data(), sizeof a.events) == 0;
}

}  // namespace vespera::fuzz

#pragma once
// Keeps the last few settings files that were read in their parsed form, as the platform's
// profile functions do on Windows, so that a run of reads from one large file (a backup
// being restored) parses it once instead of once per key.
//
// A file is known by its identity: device, inode, size, and modification and change times.
// A file changed in place within one tick of the file system's clock keeps all of these,
// so a file is only kept once its last change lies a safe margin in the past; after that,
// any change gives it another identity. Writes through IniFile drop the file at once.

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "common/ProfileText.h"

namespace vespera {

// Far beyond any settings file; a larger one reads as missing.
constexpr std::uint64_t kMaxSettingsFileBytes = 256 << 20;

class ParsedProfileCache {
 public:
  // The file parsed, from the cache when its identity is unchanged; nullptr when the file
  // cannot be read.
  std::shared_ptr<const ProfileDocument> Read(const std::u16string& path);
  // Called after a file is written, so no reader sees the old parse.
  void Forget(const std::u16string& path);

  static ParsedProfileCache& Shared();

 private:
  struct Identity {
    unsigned long long device = 0, inode = 0, size = 0;
    long long modifiedNs = 0, changedNs = 0;
    bool operator==(const Identity&) const = default;
  };
  struct Entry {
    Identity identity;
    std::shared_ptr<const ProfileDocument> document;
  };

  static std::optional<Identity> IdentityOf(const std::u16string& path);
  static bool SettledLongEnough(const Identity& identity);
  std::shared_ptr<const ProfileDocument> Find(const Identity& identity);
  void Keep(const Identity& identity, std::shared_ptr<const ProfileDocument> document);

  std::mutex mutex_;
  std::list<Entry> entries_;  // the most recently used first
};

}  // namespace vespera

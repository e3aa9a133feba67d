#pragma once
// Keeps the last few settings files that were read in their parsed form, as the platform's
// profile functions do on Windows, so that a run of reads from one large file (a backup
// being restored) parses it once instead of once per key.
//
// A file is known by its identity: device, inode, size, and modification and change times.
// A file changed in place within one tick of the file system's clock keeps all of these,
// so a file is only trusted by its identity once its last change lies a safe margin in the
// past; after that, any change gives it another identity. A file changed more recently is
// read again at every lookup, and parsed again only when its bytes differ from the kept
// ones. Writes through IniFile drop the file at once.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "common/ProfileText.h"

namespace vespera {

class ParsedProfileCache {
 public:
  // The file parsed, from the cache when its identity is unchanged; nullptr when the file
  // cannot be read.
  std::shared_ptr<const ProfileDocument> Read(const std::u16string& path);
  // Called after a file is written, so no reader sees the old parse.
  void Forget(const std::u16string& path);

  static ParsedProfileCache& Shared();

  // How long after its last change a file is trusted by its identity alone; a second by
  // default. The fuzz targets, which replace their input file with a new one (a new inode)
  // for every input and change no file in place, trust files at once.
  void SetSettleMargin(std::chrono::nanoseconds margin) { settleNs_ = margin.count(); }

 private:
  struct Identity {
    unsigned long long device = 0, inode = 0, size = 0;
    long long modifiedNs = 0, changedNs = 0;
    bool operator==(const Identity&) const = default;
  };
  struct Entry {
    Identity identity;
    bool settled = false;  // when read: trusted by its identity alone
    std::string bytes;
    std::shared_ptr<const ProfileDocument> document;
  };

  static std::optional<Identity> IdentityOf(const std::u16string& path);
  bool SettledLongEnough(const Identity& identity) const;
  std::shared_ptr<const ProfileDocument> FindSettled(const Identity& identity);
  std::shared_ptr<const ProfileDocument> FindSameBytes(const std::string& bytes);
  void Keep(Entry entry);

  std::atomic<long long> settleNs_{1'000'000'000};  // far beyond any file system's tick
  std::mutex mutex_;
  std::list<Entry> entries_;  // the most recently used first
};

}  // namespace vespera

/*
 * Keeps up to four parsed profile files, most recently used first. Each entry holds the file's
 * stat identity (device, inode, size, modification time and change time) and the bytes it was
 * parsed from. Read trusts a kept parse on identity alone only when the file's timestamps had
 * already settled when it was kept; otherwise it reads the file and reuses any kept parse of the
 * same bytes. A parse is kept only when the identity after the read matches the one before it.
 * Forget drops a file's entry by device and inode after a write.
 */
#include "platform/host/ParsedProfileCache.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include "platform/WholeFile.h"

namespace vespera {

namespace {

constexpr size_t kKeptFiles = 4;

long long Nanoseconds(const timespec& time) { return time.tv_sec * 1'000'000'000LL + time.tv_nsec; }

}  // namespace

ParsedProfileCache& ParsedProfileCache::Shared() {
  static ParsedProfileCache cache;
  return cache;
}

std::optional<ParsedProfileCache::Identity> ParsedProfileCache::IdentityOf(const std::u16string& path) {
  struct stat status {};
  if (::stat(std::filesystem::path(path).c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return Identity{static_cast<unsigned long long>(status.st_dev), static_cast<unsigned long long>(status.st_ino),
                  static_cast<unsigned long long>(status.st_size), Nanoseconds(status.st_mtim),
                  Nanoseconds(status.st_ctim)};
}

bool ParsedProfileCache::SettledLongEnough(const Identity& identity) const {
  const long long now =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  // Settled means the later of the two timestamps lies more than settleNs_ before the system
  // clock's now, with both counted in nanoseconds since the epoch.
  return std::max(identity.modifiedNs, identity.changedNs) + settleNs_ < now;
}

std::shared_ptr<const ProfileDocument> ParsedProfileCache::Read(const std::u16string& path) {
  const std::optional<Identity> before = IdentityOf(path);
  if (before) {
    if (auto kept = FindSettled(*before)) return kept;
  }
  WholeFile file = ReadWholeFile(path, kMaxProfileFileBytes);
  if (!file.read) return nullptr;
  std::shared_ptr<const ProfileDocument> document = FindSameBytes(file.bytes);
  if (!document) document = std::make_shared<const ProfileDocument>(ProfileDocument::FromBytes(file.bytes));
  // Kept only when nothing changed the file while it was read.
  if (before && IdentityOf(path) == before) Keep({*before, SettledLongEnough(*before), std::move(file.bytes), document});
  return document;
}

void ParsedProfileCache::Forget(const std::u16string& path) {
  const std::optional<Identity> identity = IdentityOf(path);
  if (!identity) return;
  std::lock_guard lock(mutex_);
  entries_.remove_if([&](const Entry& entry) {
    return entry.identity.device == identity->device && entry.identity.inode == identity->inode;
  });
}

std::shared_ptr<const ProfileDocument> ParsedProfileCache::FindSettled(const Identity& identity) {
  std::lock_guard lock(mutex_);
  for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
    if (!entry->settled || entry->identity != identity) continue;
    // Moves the hit to the front, so the back entry, which Keep drops first, is the least recently
    // used one.
    entries_.splice(entries_.begin(), entries_, entry);
    return entries_.front().document;
  }
  return nullptr;
}

// The parse depends on the bytes alone, so any kept file of the same bytes serves.
std::shared_ptr<const ProfileDocument> ParsedProfileCache::FindSameBytes(const std::string& bytes) {
  std::lock_guard lock(mutex_);
  for (const Entry& entry : entries_) {
    if (entry.bytes == bytes) return entry.document;
  }
  return nullptr;
}

void ParsedProfileCache::Keep(Entry entry) {
  std::lock_guard lock(mutex_);
  // Each file has one entry: an older entry with the same device and inode is removed first, and
  // then the list is trimmed to kKeptFiles from the back.
  entries_.remove_if([&](const Entry& kept) {
    return kept.identity.device == entry.identity.device && kept.identity.inode == entry.identity.inode;
  });
  entries_.push_front(std::move(entry));
  if (entries_.size() > kKeptFiles) entries_.pop_back();
}

}  // namespace vespera

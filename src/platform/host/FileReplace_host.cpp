// Whole-file swaps of the host build: a copy, fsync and rename(2), atomic on POSIX.
#include "platform/FileReplace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace vespera::platform {

namespace fs = std::filesystem;

// The error_code overload turns a failure into false instead of an exception, and
// overwrite_existing lets the copy replace a target that already exists.
bool CopyFileOver(const std::u16string& source, const std::u16string& target) {
  std::error_code error;
  return fs::copy_file(fs::path(source), fs::path(target), fs::copy_options::overwrite_existing, error);
}

// The replacement's bytes are flushed with fsync before rename(2) swaps the name in one step; a
// failed open or fsync returns false and leaves both files as they were.
bool ReplaceFileWith(const std::u16string& replacement, const std::u16string& target) {
  const fs::path from(replacement);
  const int file = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return false;
  const bool synced = ::fsync(file) == 0;
  ::close(file);
  return synced && std::rename(from.c_str(), fs::path(target).c_str()) == 0;
}

bool RemoveFile(const std::u16string& file) {
  std::error_code error;
  return fs::remove(fs::path(file), error);
}

// A folder or any other entry that is not a regular file counts as absent.
bool FileExists(const std::u16string& file) {
  std::error_code error;
  return fs::is_regular_file(fs::path(file), error);
}

}  // namespace vespera::platform

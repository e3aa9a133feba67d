#pragma once
// Whole-file swaps for the settings files: a save writes a
// temporary copy beside its target and swaps it in with one atomic replace, so a reader
// sees the old file or the new one, never half of one.
//
// Windows build: CopyFileW, MoveFileExW with MOVEFILE_REPLACE_EXISTING |
// MOVEFILE_WRITE_THROUGH, DeleteFileW. Host build: std::filesystem copy, fsync, rename(2).

#include <string>

namespace vespera::platform {

// Copies the source over the target (replacing it); false when the source cannot be read.
bool CopyFileOver(const std::u16string& source, const std::u16string& target);

// Puts the replacement in the target's place in one step, flushed to disk; false when the
// system refuses (on Windows, for example, while another process has the target open
// without delete sharing). The replacement is gone on success.
bool ReplaceFileWith(const std::u16string& replacement, const std::u16string& target);

// Deletes a file; false when there was none or it cannot go.
bool RemoveFile(const std::u16string& file);

bool FileExists(const std::u16string& file);

}  // namespace vespera::platform

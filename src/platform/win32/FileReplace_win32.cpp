// Whole-file swaps of the Windows build: MoveFileExW replaces the target in one step.
#include "platform/FileReplace.h"

#include "platform/win32/WideText.h"

#include <windows.h>

namespace vespera::platform {

using win32::Wide;

bool CopyFileOver(const std::u16string& source, const std::u16string& target) {
  // FALSE as the last argument lets the copy overwrite a target that already exists.
  return CopyFileW(Wide(source), Wide(target), FALSE) != 0;
}

bool ReplaceFileWith(const std::u16string& replacement, const std::u16string& target) {
  // MOVEFILE_REPLACE_EXISTING lets the move overwrite the target, and MOVEFILE_WRITE_THROUGH makes
  // the call return only once the move has reached the disk.
  return MoveFileExW(Wide(replacement), Wide(target),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool RemoveFile(const std::u16string& file) { return DeleteFileW(Wide(file)) != 0; }

bool FileExists(const std::u16string& file) {
  const DWORD attributes = GetFileAttributesW(Wide(file));
  // A folder at the path counts as no file, as does any path whose attributes cannot be read.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace vespera::platform

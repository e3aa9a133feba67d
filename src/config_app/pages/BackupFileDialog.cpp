#include "config_app/pages/BackupFileDialog.h"

#include "common/Folders.h"
#include "platform/win32/FileDialog.h"

#include <commdlg.h>

namespace vespera {

namespace {

// "Backup files (*.mbf)", as the dialog has always shown it, then the pattern; the list
// ends with an empty entry.
constexpr wchar_t kBackupFilter[] = L"バックアップファイル(*.mbf)\0*.mbf\0";

}  // namespace

// The open dialog takes a name that does not exist, so that the page can say so.
std::optional<std::u16string> PickBackupFile(BackupDialogKind kind, std::u16string_view title, HWND owner) {
  return RunFileDialog({
      .save = kind == BackupDialogKind::Save,
      .filter = kBackupFilter,
      .extension = L"mbf",
      .initialName = u"*.mbf",
      .folder = DesktopFolder(),
      .title = std::u16string(title),
      .flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR,
      .owner = owner,
  });
}

}  // namespace vespera

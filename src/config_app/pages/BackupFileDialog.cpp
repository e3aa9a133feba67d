#include "config_app/pages/BackupFileDialog.h"

#include "common/Folders.h"
#include "platform/win32/WideText.h"

#include <commdlg.h>

#include <vector>

namespace vespera {

namespace {

// "Backup files (*.mbf)", as the dialog has always shown it, then the pattern; the list
// ends with an empty entry.
constexpr wchar_t kBackupFilter[] = L"バックアップファイル(*.mbf)\0*.mbf\0";

}  // namespace

std::optional<std::u16string> PickBackupFile(BackupDialogKind kind, std::u16string_view title, HWND owner) {
  const std::u16string folder = DesktopFolder();
  const std::u16string dialogTitle(title);
  std::vector<wchar_t> file(32768, L'\0');
  wcscpy(file.data(), L"*.mbf");

  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = kBackupFilter;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrInitialDir = folder.empty() ? nullptr : win32::Wide(folder);
  dialog.lpstrTitle = dialogTitle.empty() ? nullptr : win32::Wide(dialogTitle);
  dialog.lpstrDefExt = L"mbf";
  dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR;
  const BOOL chosen = kind == BackupDialogKind::Save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
  if (!chosen) return std::nullopt;
  return win32::FromWide(file.data());
}

}  // namespace vespera

// The system's file dialogs: one request for both kinds, and the dialog that picks a program for a button to launch.
#include "common/Folders.h"
#include "platform/win32/FileDialog.h"
#include "platform/win32/Shell.h"
#include "platform/win32/WideText.h"

#include <commdlg.h>

#include <vector>

namespace vespera {

namespace {

// "Application files (*.exe)", as the dialog has always shown it, then the pattern; the
// list ends with an empty entry.
constexpr wchar_t kProgramFilter[] = L"アプリケーションファイル(*.exe)\0*.exe\0";

std::u16string FolderOf(const std::u16string& path) {
  const size_t separator = path.find_last_of(u"\\/");
  return separator == std::u16string::npos ? std::u16string() : path.substr(0, separator);
}

}  // namespace

std::optional<std::u16string> RunFileDialog(const FileDialogRequest& request) {
  std::vector<wchar_t> file(32768, L'\0');
  wcsncpy(file.data(), win32::Wide(request.initialName), file.size() - 1);

  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = request.owner;
  dialog.lpstrFilter = request.filter;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrInitialDir = request.folder.empty() ? nullptr : win32::Wide(request.folder);
  dialog.lpstrTitle = request.title.empty() ? nullptr : win32::Wide(request.title);
  dialog.lpstrDefExt = request.extension;
  dialog.Flags = OFN_EXPLORER | request.flags;
  const BOOL chosen = request.save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
  if (!chosen) return std::nullopt;
  return win32::FromWide(file.data());
}

std::u16string PickProgramFile(std::u16string_view initialPath, std::u16string_view title, HWND owner) {
  const std::u16string initial(initialPath);
  const std::optional<std::u16string> chosen = RunFileDialog({
      .filter = kProgramFilter,
      .extension = L"exe",
      .initialName = u"*.exe",
      .folder = initial.empty() ? DesktopFolder() : FolderOf(initial),
      .title = std::u16string(title),
      .flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_FILEMUSTEXIST | OFN_NODEREFERENCELINKS,
      .owner = owner,
  });
  return chosen ? *chosen : initial;
}

}  // namespace vespera

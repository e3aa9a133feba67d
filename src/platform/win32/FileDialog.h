#pragma once
// The system's file dialogs as the programs open them: one request, answered with the
// chosen full path.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace vespera {

struct FileDialogRequest {
  bool save = false;           // the save dialog, otherwise the open dialog
  const wchar_t* filter = nullptr;  // pairs of name and pattern, ending in an empty entry
  const wchar_t* extension = nullptr;  // added to a name typed without one
  std::u16string initialName;
  std::u16string folder;       // where it opens; empty: the system's choice
  std::u16string title;        // empty: the system's title
  DWORD flags = 0;             // OFN_* beside OFN_EXPLORER
  HWND owner = nullptr;
};

// The chosen full path; nullopt when the user cancels.
std::optional<std::u16string> RunFileDialog(const FileDialogRequest& request);

}  // namespace vespera

#pragma once
// The system's file dialogs for backup files (".mbf"), opening on the desktop.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace vespera {

enum class BackupDialogKind { Save, Open };

// The chosen full path; nullopt when the user cancels. The save dialog asks before it
// overwrites a file; the open dialog takes any typed name, so the caller checks it.
std::optional<std::u16string> PickBackupFile(BackupDialogKind kind, std::u16string_view title, HWND owner);

}  // namespace vespera

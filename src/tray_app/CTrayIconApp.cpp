/*
 * Starts the tray program: it takes the single-copy mutex, loads the language document the
 * arguments choose, and then creates the hidden tray window, which reads that document.
 */
#include "tray_app/CTrayIconApp.h"

#include "common/Folders.h"
#include "common/ProgramWindows.h"
#include "common/SkinResources.h"
#include "platform/win32/WideText.h"

namespace vespera {

std::u16string TrayLanguageFile(const std::u16string& programFolder, std::span<const std::u16string> arguments) {
  return programFolder + LanguageFolder(LanguageIndexFromArguments(arguments)) + std::u16string(kLanguageFile);
}

bool CTrayIconApp::InitInstance() {
  instance_.emplace(win32::Wide(std::u16string(kTrayMutexName)));
  // A second copy returns false with failed_ still unset, so ExitInstance gives exit code 0.
  if (instance_->AlreadyExisted()) return false;
  LoadDocument(language_, TrayLanguageFile(ProgramFolder(), arguments_));
  window_ = std::make_unique<CTrayIconWnd>(language_);
  failed_ = !window_->Create();
  return !failed_;
}

}  // namespace vespera

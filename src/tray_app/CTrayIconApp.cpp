#include "tray_app/CTrayIconApp.h"

#include "common/Folders.h"
#include "common/ProgramWindows.h"
#include "common/SkinResources.h"
#include "platform/win32/BaseWindow.h"
#include "platform/win32/WideText.h"
#include "tray_app/CTrayIconWnd.h"

namespace vespera {

std::u16string TrayLanguageFile(const std::u16string& programFolder, std::span<const std::u16string> arguments) {
  return programFolder + LanguageFolder(LanguageIndexFromArguments(arguments)) + std::u16string(kLanguageFile);
}

int CTrayIconApp::Run(std::span<const std::u16string> arguments) {
  const win32::SingleInstance instance(win32::Wide(std::u16string(kTrayMutexName)));
  if (instance.AlreadyExisted()) return 0;

  MarkupDoc language;
  LoadDocument(language, TrayLanguageFile(ProgramFolder(), arguments));
  CTrayIconWnd window(language);
  if (!window.Create()) return 1;

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

}  // namespace vespera

#include "service/CHidApp.h"

#include "common/ProgramWindows.h"
#include "platform/win32/BaseWindow.h"
#include "platform/win32/WideText.h"
#include "service/CHidWnd.h"

namespace vespera {

int CHidApp::Run(const HidApi& hid) {
  const win32::SingleInstance instance(win32::Wide(std::u16string(kServiceMutexName)));
  if (instance.AlreadyExisted()) return 0;

  CHidWnd window(hid);
  if (!window.Create()) return 1;
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

}  // namespace vespera

#include "config_app/CConfigApp.h"

#include "common/DebugLog.h"
#include "common/FileWriteQueue.h"
#include "common/Folders.h"
#include "common/ProgramWindows.h"
#include "config_app/CConfigDlg.h"
#include "config_app/core/CommandLine.h"
#include "platform/win32/WideText.h"
#include "skin/SkinDocuments.h"

namespace vespera {

namespace {

HWND FindServiceWindow() { return FindWindowW(nullptr, win32::Wide(std::u16string(kServiceWindowTitle))); }

// The slot files and the macro folder are written into these from the first store on,
// also on a first run without the service, which makes only the first two.
void EnsureDataFolders() {
  const std::u16string data(kDataFolderRelative);
  EnsureDataFolder(data);
  for (const char16_t* sub : {u"Macros\\", u"Profiles\\", u"MousePads\\"}) EnsureDataFolder(data + sub);
}

}  // namespace

bool CConfigApp::InitInstance() {
  instance_.emplace(win32::Wide(std::u16string(kConfigMutexName)));
  if (instance_->AlreadyExisted()) return false;
  const ConfigOptions options = ParseCommandLine(arguments_);
  SetDebugFlag(options.debug);
  if (DebugFlag()) DebugLog(u"App Init");
  EnsureDataFolders();
  gdiplus_.emplace();
  PauseService();
  LoadSkinDocuments(ProgramFolder());
  {
    CConfigDlg window(hid_, options.firmwareTip);
    window.DoModal(nullptr);
  }
  FileWriteQueue::WaitForAll();
  ResumeService();
  return false;
}

int CConfigApp::ExitInstance(int) {
  gdiplus_.reset();
  instance_.reset();
  return 0;
}

// The service stops switching profiles and reads the mouse's active profile before it
// answers; without an answer in time the program starts anyway.
void CConfigApp::PauseService() const {
  HWND service = FindServiceWindow();
  if (service == nullptr) return;
  DWORD_PTR answer = 0;
  SendMessageTimeoutW(service, WM_CONFIG_ACTIVE, 0, 1, SMTO_NORMAL | SMTO_ABORTIFHUNG,
                      kServicePauseTimeoutMilliseconds, &answer);
}

// The service reloads the profile files and switches profiles again: the files written in
// the background are on disk before it is told.
void CConfigApp::ResumeService() const {
  if (HWND service = FindServiceWindow()) PostMessageW(service, WM_CONFIG_ACTIVE, 0, 0);
}

}  // namespace vespera

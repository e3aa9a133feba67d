#pragma once
// The application object of a program whose windows are dialogs: OLE for the program's
// life (pictures, drag and drop, shortcuts and screen readers use it), initialisation, the
// message loop with dialog pre-translation, and exit.

#include "wintk/CDialog.h"

#include <ole2.h>

namespace vespera {

// OLE on this thread for the length of a scope, when it could be started.
class OleSession {
 public:
  OleSession() : started_(SUCCEEDED(OleInitialize(nullptr))) {}
  ~OleSession() {
    if (started_) OleUninitialize();
  }
  OleSession(const OleSession&) = delete;
  OleSession& operator=(const OleSession&) = delete;

 private:
  bool started_;
};

class CApplication {
 public:
  virtual ~CApplication() = default;

  // Starts OLE; InitInstance; when it succeeds, the message loop until WM_QUIT; then
  // ExitInstance. The exit code.
  int Run();

 protected:
  // False ends the program at once (a second copy, a window that could not be made).
  virtual bool InitInstance() = 0;
  // After the loop; its result is the program's exit code.
  virtual int ExitInstance(int loopResult) { return loopResult; }
};

}  // namespace vespera

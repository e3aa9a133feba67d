#pragma once
// The application object of a program whose windows are dialogs: initialisation, the
// message loop with dialog pre-translation, and exit.

#include "skin/CDialog.h"

namespace vespera {

class CApplication {
 public:
  virtual ~CApplication() = default;

  // InitInstance; when it succeeds, the message loop until WM_QUIT; then ExitInstance.
  // The exit code.
  int Run();

 protected:
  // False ends the program at once (a second copy, a window that could not be made).
  virtual bool InitInstance() = 0;
  // After the loop; its result is the program's exit code.
  virtual int ExitInstance(int loopResult) { return loopResult; }
};

}  // namespace vespera

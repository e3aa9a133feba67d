/*
 * OLE covers initialisation, the loop and exit; ExitInstance runs even when InitInstance fails.
 */
#include "wintk/CApplication.h"

#include <ole2.h>

namespace vespera {

int CApplication::Run() {
  const OleSession ole;
  if (!InitInstance()) return ExitInstance(0);
  return ExitInstance(CDialog::RunMessageLoop());
}

}  // namespace vespera

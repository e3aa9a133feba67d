/*
 * Runs the program; if InitInstance fails, the loop is skipped and ExitInstance(0) returns the
 * exit code.
 */
#include "skin/CApplication.h"

namespace vespera {

int CApplication::Run() {
  if (!InitInstance()) return ExitInstance(0);
  return ExitInstance(CDialog::RunMessageLoop());
}

}  // namespace vespera

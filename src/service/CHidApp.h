#pragma once
// The device service: one copy at a time, one hidden window, no command line.

#include "device/HidBinding.h"

namespace vespera {

class CHidApp {
 public:
  // Runs the service to its end; the exit code.
  int Run(const HidApi& hid);
};

}  // namespace vespera

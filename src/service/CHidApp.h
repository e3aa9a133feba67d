#pragma once
// The device service: one copy at a time, one hidden window, no command line.

#include "device/HidBinding.h"
#include "wintk/BaseWindow.h"
#include "service/CHidWnd.h"
#include "wintk/CApplication.h"

#include <memory>
#include <optional>

namespace vespera {

class CHidApp : public CApplication {
 public:
  explicit CHidApp(const HidApi& hid) : hid_(hid) {}

 protected:
  bool InitInstance() override;
  int ExitInstance(int loopResult) override { return failed_ ? 1 : loopResult; }

 private:
  const HidApi& hid_;
  std::optional<win32::SingleInstance> instance_;
  std::unique_ptr<CHidWnd> window_;
  bool failed_ = false;
};

}  // namespace vespera

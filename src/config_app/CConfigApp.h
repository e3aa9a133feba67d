#pragma once
// The configuration program: one copy at a time; the service pauses while the main window
// runs and resumes when it has closed. Everything happens in InitInstance, which runs the
// main window modally and then ends the program (no message loop follows).

#include "skin/GdiplusSession.h"
#include "device/HidBinding.h"
#include "wintk/BaseWindow.h"
#include "wintk/CApplication.h"

#include <optional>
#include <string>
#include <vector>

namespace vespera {

// How long the start waits for the service to pause: it reads the mouse's active profile
// first (a few exchanges of at most 600 ms each); a service that hangs must not keep the
// program from starting.
inline constexpr UINT kServicePauseTimeoutMilliseconds = 5000;

class CConfigApp : public CApplication {
 public:
  CConfigApp(const HidApi& hid, std::vector<std::u16string> arguments)
      : hid_(hid), arguments_(std::move(arguments)) {}

 protected:
  bool InitInstance() override;
  int ExitInstance(int loopResult) override;

 private:
  void PauseService() const;
  void ResumeService() const;

  const HidApi& hid_;
  std::vector<std::u16string> arguments_;
  std::optional<win32::SingleInstance> instance_;
  std::optional<GdiplusSession> gdiplus_;
};

}  // namespace vespera

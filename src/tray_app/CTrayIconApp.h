#pragma once
// The tray program: one copy at a time, its language chosen on the command line, one
// hidden window with the notification icon.

#include "common/MarkupDoc.h"
#include "wintk/BaseWindow.h"
#include "wintk/CApplication.h"
#include "tray_app/CTrayIconWnd.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vespera {

class CTrayIconApp : public CApplication {
 public:
  explicit CTrayIconApp(std::vector<std::u16string> arguments) : arguments_(std::move(arguments)) {}

 protected:
  bool InitInstance() override;
  int ExitInstance(int loopResult) override { return failed_ ? 1 : loopResult; }

 private:
  std::vector<std::u16string> arguments_;
  std::optional<win32::SingleInstance> instance_;
  MarkupDoc language_;
  std::unique_ptr<CTrayIconWnd> window_;
  bool failed_ = false;
};

// The program folder + the language folder the arguments choose + "Strings.xml".
std::u16string TrayLanguageFile(const std::u16string& programFolder, std::span<const std::u16string> arguments);

}  // namespace vespera

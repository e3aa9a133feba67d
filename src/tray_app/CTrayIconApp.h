#pragma once
// The tray program: one copy at a time, its language chosen on the command line, one
// hidden window with the notification icon.

#include "common/MarkupDoc.h"

#include <span>
#include <string>

namespace vespera {

class CTrayIconApp {
 public:
  // Runs the program to its end; the exit code.
  int Run(std::span<const std::u16string> arguments);
};

// The program folder + the language folder the arguments choose + "Strings.xml".
std::u16string TrayLanguageFile(const std::u16string& programFolder, std::span<const std::u16string> arguments);

}  // namespace vespera

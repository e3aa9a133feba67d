#pragma once
// The configuration program's command line: each argument whole, in any case and order.

#include <span>
#include <string>

namespace vespera {

struct ConfigOptions {
  bool firmwareTip = false;  // "true": the firmware tip at the mouse's first arrival
  bool debug = false;        // "debug": the debug log is written
  bool operator==(const ConfigOptions&) const = default;
};

// Anything but "true" and "debug" (compared without regard to case) is ignored.
ConfigOptions ParseCommandLine(std::span<const std::u16string> arguments);

}  // namespace vespera

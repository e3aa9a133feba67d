#pragma once
// The whole of what the virtual mouse holds, as JSON for the control tool's "state --json":
// whether it is plugged, its faults and its MouseState. Byte blocks are lower-case hex
// strings, two digits a byte, in the order the mouse keeps them.

#include "vmouse/VirtualMouse.h"

#include <string>

namespace vespera::vmouse {

std::string StateToJson(const VirtualMouse& mouse);
std::string StateToJson(const MouseState& state, bool plugged, const Faults& faults);

}  // namespace vespera::vmouse

#pragma once
// What the control tool can ask of the mouse, as one line of text:
//   plug | unplug | profile-button | cpi-button | update-mode on|off | erase-timing
//   fault drop|late|wrong-key|garbage N | fault late-delay MS | fault refuse-writes on|off
//   fault unplug-after N | faults clear | flood N | latency MS | state
// The reply is "ok", the state as JSON for "state", or what was wrong with the command.

#include "vmouse/VirtualMouse.h"
#include "vmouse/wire/WireFormat.h"

#include <string>
#include <string_view>
#include <vector>

namespace vespera::vmouse {

class ControlCommands {
 public:
  wire::ControlResult Run(VirtualMouse& mouse, std::string_view command) const;

 private:
  static wire::ControlResult RunFault(VirtualMouse& mouse, const std::vector<std::string>& words);
};

}  // namespace vespera::vmouse

#pragma once
// The two faces of the vmouse program: "serve" runs a virtual mouse on the loopback
// network, "ctl" sends one control command to a running server. Both return the process
// exit code.

#include <string>
#include <vector>

namespace vespera::vmouse {

int RunServe(const std::vector<std::string>& arguments);
int RunCtl(const std::vector<std::string>& arguments);

}  // namespace vespera::vmouse

#pragma once
// The protocol floor of a device flow: for every request the mouse received, one exchange
// plus the pause the driver takes after that command. Free of the benchmark library, so
// the Windows benchmarks use it too.

#include <vector>

#include "vmouse/VirtualMouse.h"

namespace vespera::bench {

// The floor of the requests in a mouse's log, at the given cost per exchange.
double FloorOfRequests(const std::vector<vmouse::LoggedReport>& log, double exchangeMs);

}  // namespace vespera::bench

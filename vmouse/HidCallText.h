#pragma once
// The HidDevice calls a test double records, as text: "Register 0", "Release 1",
// "SetFilter 1 0566 4228 1 1 FF00", "SetCallback 0".

#include "device/HidBinding.h"

#include <string>

namespace vespera::vmouse {

std::string CallText(const char* call, int instance);
std::string SetFilterText(const HidFilter& filter, int instance);

}  // namespace vespera::vmouse

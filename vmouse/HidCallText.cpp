/*
 * Turns the recorded HidDevice calls into single-line text: the call name and instance, and for
 * SetFilter the ids and usage page in four-digit hex with the two middle fields in decimal.
 */
#include "vmouse/HidCallText.h"

#include <cstdio>

namespace vespera::vmouse {

namespace {

std::string Hex(std::uint32_t value, int digits) {
  char text[16];
  // The width comes from digits, zero-padded and upper case: 0x566 with 4 digits gives "0566";
  // wider values print in full.
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

}  // namespace

std::string CallText(const char* call, int instance) {
  return std::string(call) + " " + std::to_string(instance);
}

std::string SetFilterText(const HidFilter& filter, int instance) {
  return CallText("SetFilter", instance) + " " + Hex(filter.vendorId, 4) + " " +
         Hex(filter.productId, 4) + " " + std::to_string(filter.field3) + " " +
         std::to_string(filter.field4) + " " + Hex(filter.usagePage, 4);
}

}  // namespace vespera::vmouse

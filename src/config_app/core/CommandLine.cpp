/*
 * Turns the argument list into options by lowering ASCII letters only and setting the flag for
 * each argument equal to one of the two words; repeated and unknown words change nothing.
 */
#include "config_app/core/CommandLine.h"

#include <algorithm>

namespace vespera {

namespace {

std::u16string LowerAscii(std::u16string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; });
  return text;
}

}  // namespace

ConfigOptions ParseCommandLine(std::span<const std::u16string> arguments) {
  ConfigOptions options;
  for (const std::u16string& argument : arguments) {
    const std::u16string word = LowerAscii(argument);
    if (word == u"true") options.firmwareTip = true;
    if (word == u"debug") options.debug = true;
  }
  return options;
}

}  // namespace vespera

// vmouse serve [--port N] [--latency MS] [--state FILE] [--port-file FILE]
// vmouse ctl [--server HOST:PORT] COMMAND...
#include "vmouse/tool/ToolCommands.h"

#include <cstdio>

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  // The first word picks the command and is removed, so RunServe and RunCtl see only their own
  // arguments.
  if (!arguments.empty()) {
    const std::string command = arguments.front();
    arguments.erase(arguments.begin());
    if (command == "serve") return vespera::vmouse::RunServe(arguments);
    if (command == "ctl") return vespera::vmouse::RunCtl(arguments);
  }
  // No arguments and an unknown command both end here, with the usage text and exit code 2.
  std::fputs(
      "usage: vmouse serve [--port N] [--latency MS] [--state FILE] [--port-file FILE]\n"
      "       vmouse ctl [--server HOST:PORT] COMMAND...   (default server: $VESPERA_VMOUSE)\n"
      "commands: plug | unplug | profile-button | cpi-button | update-mode on|off | erase-timing\n"
      "          fault drop|late|wrong-key|garbage|unplug-after N | fault late-delay MS\n"
      "          fault refuse-writes on|off | faults clear | flood N | latency MS\n"
      "          state --json\n",
      stderr);
  return 2;
}

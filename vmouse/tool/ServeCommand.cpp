/*
 * Runs the server side of the program. It parses the options, builds a VirtualMouse with the given
 * latency, loads saved flash into it, starts a MouseServer and attaches the mouse. It then prints
 * the port and may write it to a file. After that it checks the committed flash every 200 ms and
 * saves it when it differs from the last save, never leaving that loop.
 */
#include "vmouse/server/MouseServer.h"
#include "vmouse/server/StateFile.h"
#include "vmouse/tool/ToolCommands.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

namespace vespera::vmouse {

namespace {

struct ServeOptions {
  unsigned port = 0;
  unsigned latencyMilliseconds = 1;
  std::string stateFile;
  std::string portFile;
};

// The whole text must be a decimal number no greater than maximum: 80x, -1 and an empty text are
// refused.
bool ParseNumber(const std::string& text, unsigned& value, unsigned maximum) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size() && value <= maximum;
}

bool ParseServeOptions(const std::vector<std::string>& arguments, ServeOptions& options) {
  // Options come in name-value pairs. With an odd count the loop stops before the last word and
  // the check below refuses it, so --port 8080 --state fails. A --port or --latency with a bad
  // number reaches the final else and fails too.
  for (std::size_t i = 0; i + 1 < arguments.size(); i += 2) {
    const std::string& name = arguments[i];
    const std::string& value = arguments[i + 1];
    if (name == "--port" && ParseNumber(value, options.port, 65535)) continue;
    if (name == "--latency" && ParseNumber(value, options.latencyMilliseconds, 60000)) continue;
    if (name == "--state") options.stateFile = value;
    else if (name == "--port-file") options.portFile = value;
    else return false;
  }
  return arguments.size() % 2 == 0;
}

// Written under a temporary name and renamed, so a reader never sees half a port.
bool WritePortFile(const std::string& path, std::uint16_t port) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream file(temporary, std::ios::trunc);
    file << port << '\n';
    if (!file.flush()) return false;
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  return !error;
}

void LoadState(VirtualMouse& mouse, const std::string& path) {
  const std::optional<FlashSettings> flash = LoadFlash(path);
  // A missing or unreadable file leaves the mouse with its defaults, and no message is printed.
  if (!flash) return;
  mouse.ChangeState([&](MouseState& state) {
    // Both copies start out equal to the file.
    state.committed = *flash;
    state.working = *flash;
  });
}

}  // namespace

int RunServe(const std::vector<std::string>& arguments) {
  ServeOptions options;
  if (!ParseServeOptions(arguments, options)) {
    std::fputs("vmouse serve: bad arguments\n", stderr);
    return 2;
  }
  VirtualMouse mouse(std::chrono::milliseconds(options.latencyMilliseconds));
  if (!options.stateFile.empty()) LoadState(mouse, options.stateFile);
  MouseServer server(static_cast<std::uint16_t>(options.port));
  if (!server.Listening()) {
    std::fprintf(stderr, "vmouse serve: cannot listen on port %u\n", options.port);
    return 1;
  }
  server.Attach(mouse);
  std::printf("listening on 127.0.0.1:%u\n", server.Port());
  // Flushed at once, so a process reading stdout through a pipe sees the port without waiting.
  std::fflush(stdout);
  if (!options.portFile.empty() && !WritePortFile(options.portFile, server.Port())) {
    std::fputs("vmouse serve: cannot write the port file\n", stderr);
    return 1;
  }
  // Serves until the process is ended; the committed flash is saved whenever it changed.
  FlashSettings saved = mouse.State().committed;
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    if (options.stateFile.empty()) continue;
    const FlashSettings committed = mouse.State().committed;
    // When the save fails, saved keeps its old value, so the save is tried again on the next pass.
    if (committed != saved && SaveFlash(options.stateFile, committed)) saved = committed;
  }
}

}  // namespace vespera::vmouse

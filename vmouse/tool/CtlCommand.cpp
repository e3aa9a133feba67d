/*
 * Sends one control command to a running server and prints the reply. The address comes from
 * VESPERA_VMOUSE or from a leading --server pair. The command words go out in one Control frame,
 * and the reply is awaited for at most five seconds. Exit codes: 0 on success, 1 when the server
 * reports failure, 2 for bad use, 3 when no server answers.
 */
#include "vmouse/tool/ToolCommands.h"
#include "vmouse/wire/FrameLink.h"

#include <cstdio>
#include <cstdlib>

namespace vespera::vmouse {

namespace {

constexpr int kReplyTimeoutMilliseconds = 5000;

// The command words as the server takes them; "state --json" is the state.
std::string CommandText(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) {
    // Every --json word is dropped wherever it stands: state --json is sent as state.
    if (word == "--json") continue;
    if (!text.empty()) text += ' ';
    text += word;
  }
  return text;
}

}  // namespace

int RunCtl(const std::vector<std::string>& arguments) {
  std::vector<std::string> words = arguments;
  const char* fromEnvironment = std::getenv("VESPERA_VMOUSE");
  std::string address = fromEnvironment != nullptr ? fromEnvironment : "";
  if (words.size() >= 2 && words[0] == "--server") {
    address = words[1];
    words.erase(words.begin(), words.begin() + 2);
  }
  std::string host;
  std::uint16_t port = 0;
  if (!net::ParseAddress(address, host, port) || words.empty()) {
    std::fputs("vmouse ctl: give --server HOST:PORT (or set VESPERA_VMOUSE) and a command\n", stderr);
    return 2;
  }
  wire::FrameLink link(host, port, wire::Role::Control);
  if (!link.Valid() || !link.Send(wire::EncodeControl(CommandText(words)))) {
    std::fprintf(stderr, "vmouse ctl: no server at %s\n", address.c_str());
    return 3;
  }
  const std::optional<wire::Frame> frame = link.Receive(kReplyTimeoutMilliseconds);
  const std::optional<wire::ControlResult> reply = frame ? wire::DecodeControlReply(*frame) : std::nullopt;
  if (!reply) {
    std::fputs("vmouse ctl: no reply from the server\n", stderr);
    return 3;
  }
  std::fputs(reply->text.c_str(), reply->ok ? stdout : stderr);
  // A newline is added when the text lacks one, on the same stream as the text.
  if (reply->text.empty() || reply->text.back() != '\n') std::fputc('\n', reply->ok ? stdout : stderr);
  return reply->ok ? 0 : 1;
}

}  // namespace vespera::vmouse

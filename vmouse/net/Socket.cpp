/*
 * Holds the platform-neutral part of Socket: a handle of -1 means no socket, and a move hands the
 * handle over and leaves the source empty, so only one object ever closes it. It also parses
 * "host:port" text.
 */
#include "vmouse/net/Socket.h"

#include <charconv>

namespace vespera::net {

Socket::~Socket() { Close(); }

Socket::Socket(Socket&& other) noexcept : handle_(other.handle_) { other.handle_ = -1; }

// Closes the socket held before taking the other's. Self-assignment is skipped, because otherwise
// Close would shut the very handle about to be kept.
Socket& Socket::operator=(Socket&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = other.handle_;
    other.handle_ = -1;
  }
  return *this;
}

bool Socket::Valid() const { return handle_ != -1; }

bool ParseAddress(const std::string& text, std::string& host, std::uint16_t& port) {
  // The last colon splits the text, so "a:b:7000" gives host "a:b". ":7000" and "localhost:" fail.
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
  unsigned value = 0;
  const char* first = text.data() + colon + 1;
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(first, last, value);
  // "7000x" fails because end stops short of last; port 0 and anything above 65535 are refused.
  if (error != std::errc{} || end != last || value == 0 || value > 65535) return false;
  host = text.substr(0, colon);
  port = static_cast<std::uint16_t>(value);
  return true;
}

}  // namespace vespera::net

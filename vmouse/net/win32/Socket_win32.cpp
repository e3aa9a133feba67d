/*
 * Implements Socket with Winsock. The first listen or connect starts Winsock, and each SOCKET is
 * kept in the handle with INVALID_SOCKET stored as -1. The listener picks its address-reuse option
 * by whether the process runs under Wine. Accepted and connected sockets get Nagle's delay turned
 * off. Unlike the POSIX side, SendAll hands send at most 1 MiB at a time, because send takes an
 * int length.
 */
#include "vmouse/net/Socket.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>

namespace vespera::net {

namespace {

// Winsock is started once per process and left running until the process ends.
bool StartWinsock() {
  // A function-local static is initialised exactly once, even with concurrent callers. A failed
  // start is remembered as well and never retried.
  static const bool started = [] {
    WSADATA data{};
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

SOCKET AsSocket(std::intptr_t handle) { return static_cast<SOCKET>(handle); }

std::intptr_t AsHandle(SOCKET socket) {
  // The mapping matters because Valid, Close and Shutdown all test for -1.
  return socket == INVALID_SOCKET ? -1 : static_cast<std::intptr_t>(socket);
}

// Under Wine, sockets follow the rules of the Linux beneath: a listener cannot take a port
// whose earlier connections still wait out TIME_WAIT unless SO_REUSEADDR is on, so a server
// restarted on its old port would fail. On Windows that option lets two listeners share a
// port, so it is turned on only under Wine; Windows itself lets the listener in.
bool RunsUnderWine() {
  // GetModuleHandleW only looks at loaded modules, and ntdll is loaded in every Windows process;
  // the wine_get_version export marks Wine's ntdll.
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

void NoDelay(SOCKET socket) {
  BOOL on = TRUE;
  setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
}

}  // namespace

void Socket::Close() {
  if (handle_ != -1) ::closesocket(AsSocket(handle_));
  handle_ = -1;
}

Socket Socket::ListenOnLoopback(std::uint16_t port) {
  if (!StartWinsock()) return Socket();
  // Wrapped at once, so every failure return below closes the socket through the destructor.
  Socket listener(AsHandle(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)));
  if (!listener.Valid()) return Socket();
  BOOL on = TRUE;
  // The setsockopt result is not checked; bind below decides whether listening succeeds.
  setsockopt(AsSocket(listener.handle_), SOL_SOCKET, RunsUnderWine() ? SO_REUSEADDR : SO_EXCLUSIVEADDRUSE,
             reinterpret_cast<const char*>(&on), sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(AsSocket(listener.handle_), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(AsSocket(listener.handle_), 16) != 0) {
    return Socket();
  }
  return listener;
}

Socket Socket::Connect(const std::string& host, std::uint16_t port) {
  if (!StartWinsock()) return Socket();
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  // No service is given, so the port is set by hand below; only the first IPv4 result is tried,
  // and it is copied before freeaddrinfo.
  if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return Socket();
  sockaddr_in address = *reinterpret_cast<sockaddr_in*>(found->ai_addr);
  ::freeaddrinfo(found);
  address.sin_port = htons(port);
  Socket connection(AsHandle(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)));
  if (!connection.Valid()) return Socket();
  if (::connect(AsSocket(connection.handle_), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    return Socket();
  }
  NoDelay(AsSocket(connection.handle_));
  return connection;
}

std::uint16_t Socket::LocalPort() const {
  sockaddr_in address{};
  int size = sizeof address;
  if (::getsockname(AsSocket(handle_), reinterpret_cast<sockaddr*>(&address), &size) != 0) return 0;
  return ntohs(address.sin_port);
}

bool Socket::WaitReadable(int timeoutMilliseconds) const {
  WSAPOLLFD entry{AsSocket(handle_), POLLRDNORM, 0};
  return ::WSAPoll(&entry, 1, timeoutMilliseconds) > 0;
}

Socket Socket::Accept() const {
  // Needs no StartWinsock of its own: a valid listener exists only after ListenOnLoopback has
  // started Winsock.
  Socket connection(AsHandle(::accept(AsSocket(handle_), nullptr, nullptr)));
  if (connection.Valid()) NoDelay(AsSocket(connection.handle_));
  return connection;
}

bool Socket::SendAll(std::span<const std::uint8_t> bytes) const {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // Capping each call at 1 << 20 bytes keeps the length inside int. Larger spans are sent over
    // several passes.
    const int chunk = static_cast<int>(std::min<std::size_t>(bytes.size() - sent, 1 << 20));
    const int n = ::send(AsSocket(handle_), reinterpret_cast<const char*>(bytes.data() + sent), chunk, 0);
    // SOCKET_ERROR is -1, so both it and a zero return end the send as failed.
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

int Socket::Receive(std::span<std::uint8_t> buffer) const {
  const int n = ::recv(AsSocket(handle_), reinterpret_cast<char*>(buffer.data()),
                       static_cast<int>(buffer.size()), 0);
  // recv returns 0 at an orderly close, which passes through as the peer-closed result.
  return n == SOCKET_ERROR ? -1 : n;
}

void Socket::SetSendTimeout(int milliseconds) const {
  // Winsock takes SO_SNDTIMEO as a DWORD of milliseconds, where POSIX takes a timeval.
  const DWORD timeout = static_cast<DWORD>(milliseconds);
  setsockopt(AsSocket(handle_), SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
}

void Socket::Shutdown() const {
  if (handle_ != -1) ::shutdown(AsSocket(handle_), SD_BOTH);
}

}  // namespace vespera::net

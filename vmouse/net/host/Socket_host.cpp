/*
 * Implements Socket with POSIX calls, keeping the int descriptor in the handle field. Every socket
 * is created close-on-exec, and accepted and connected sockets get Nagle's delay turned off.
 * SendAll and Receive retry a call interrupted by a signal.
 */
#include "vmouse/net/Socket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace vespera::net {

namespace {

void NoDelay(int fd) {
  int on = 1;
  // The result is not checked, so on failure the socket still works with Nagle's delay on.
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

}  // namespace

void Socket::Close() {
  if (handle_ != -1) ::close(static_cast<int>(handle_));
  handle_ = -1;
}

Socket Socket::ListenOnLoopback(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Socket();
  // Wrapping the descriptor at once lets every early return below close it through the destructor.
  Socket listener(fd);
  int on = 1;
  // Lets a restarted server bind its old port while earlier connections still wait out TIME_WAIT.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return Socket();
  // Up to 16 connections may wait to be accepted.
  if (::listen(fd, 16) != 0) return Socket();
  return listener;
}

Socket Socket::Connect(const std::string& host, std::uint16_t port) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  // getaddrinfo is given no service, so the port is set by hand below; only the first IPv4 result
  // is tried.
  if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return Socket();
  // Copied out before freeaddrinfo releases the list it points into.
  sockaddr_in address = *reinterpret_cast<sockaddr_in*>(found->ai_addr);
  ::freeaddrinfo(found);
  address.sin_port = htons(port);
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Socket();
  Socket connection(fd);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return Socket();
  NoDelay(fd);
  return connection;
}

std::uint16_t Socket::LocalPort() const {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  if (::getsockname(static_cast<int>(handle_), reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    return 0;
  }
  return ntohs(address.sin_port);
}

bool Socket::WaitReadable(int timeoutMilliseconds) const {
  pollfd entry{static_cast<int>(handle_), POLLIN, 0};
  // poll also reports POLLHUP and POLLERR without asking, so a closed or failed connection returns
  // true as well.
  return ::poll(&entry, 1, timeoutMilliseconds) > 0;
}

Socket Socket::Accept() const {
  const int fd = ::accept4(static_cast<int>(handle_), nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return Socket();
  NoDelay(fd);
  return Socket(fd);
}

bool Socket::SendAll(std::span<const std::uint8_t> bytes) const {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE instead of raising SIGPIPE.
    const ssize_t n = ::send(static_cast<int>(handle_), bytes.data() + sent, bytes.size() - sent,
                             MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    // A zero return is also a failure, which keeps the loop from spinning without progress.
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

int Socket::Receive(std::span<std::uint8_t> buffer) const {
  for (;;) {
    const ssize_t n = ::recv(static_cast<int>(handle_), buffer.data(), buffer.size(), 0);
    if (n < 0 && errno == EINTR) continue;
    // recv returns 0 at an orderly close, which passes through unchanged.
    return n < 0 ? -1 : static_cast<int>(n);
  }
}

void Socket::SetSendTimeout(int milliseconds) const {
  // The value is split into seconds and microseconds: 2500 gives 2 s and 500000 µs.
  timeval timeout{milliseconds / 1000, (milliseconds % 1000) * 1000};
  setsockopt(static_cast<int>(handle_), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

void Socket::Shutdown() const {
  // shutdown rather than close, so a thread blocked in Receive on this handle wakes up while the
  // handle stays owned until Close.
  if (handle_ != -1) ::shutdown(static_cast<int>(handle_), SHUT_RDWR);
}

}  // namespace vespera::net

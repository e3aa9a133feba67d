#pragma once
// A TCP socket for the virtual mouse's loopback link: POSIX sockets on the host, Winsock in
// the Windows build (net/host/, net/win32/). Move-only; closed when destroyed. Calls never
// throw; failures are results.

#include <cstdint>
#include <span>
#include <string>

namespace vespera::net {

class Socket {
 public:
  Socket() = default;
  ~Socket();
  Socket(Socket&& other) noexcept;
  Socket& operator=(Socket&& other) noexcept;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  // Listens on 127.0.0.1; port 0 lets the system choose (LocalPort tells which).
  static Socket ListenOnLoopback(std::uint16_t port);
  // Connects to host:port with Nagle's delay off; invalid when nobody listens.
  static Socket Connect(const std::string& host, std::uint16_t port);

  bool Valid() const;
  std::uint16_t LocalPort() const;

  // Waits at most timeoutMilliseconds until a connection or data is waiting (or the peer
  // closed): true then, false on time-out or error.
  bool WaitReadable(int timeoutMilliseconds) const;
  // A waiting connection, with Nagle's delay off; invalid on failure.
  Socket Accept() const;
  bool SendAll(std::span<const std::uint8_t> bytes) const;
  // Bytes received (> 0), 0 when the peer closed, -1 on error.
  int Receive(std::span<std::uint8_t> buffer) const;
  // A send that cannot go on for this long fails (a peer that stopped reading).
  void SetSendTimeout(int milliseconds) const;
  // Ends both directions; the peer sees the connection close.
  void Shutdown() const;

 private:
  explicit Socket(std::intptr_t handle) : handle_(handle) {}
  void Close();

  std::intptr_t handle_ = -1;
};

// Splits "host:port"; false when the text is not of that form.
bool ParseAddress(const std::string& text, std::string& host, std::uint16_t& port);

}  // namespace vespera::net

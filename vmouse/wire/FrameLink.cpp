/*
 * Joins a socket to a FrameReader. Send writes whole frames under a mutex, so frames sent from
 * several threads never interleave. Receive hands out frames already buffered before it reads more
 * bytes.
 */
#include "vmouse/wire/FrameLink.h"

#include <array>
#include <chrono>

namespace vespera::vmouse::wire {

FrameLink::FrameLink(const std::string& host, std::uint16_t port, Role role)
    : socket_(net::Socket::Connect(host, port)) {
  // A failed hello leaves the link invalid, just as when nobody listens.
  if (Valid() && !Send(EncodeHello(role))) socket_ = net::Socket();
}

bool FrameLink::Send(const std::vector<std::uint8_t>& frame) {
  std::lock_guard lock(sendMutex_);
  return socket_.SendAll(frame);
}

std::optional<Frame> FrameLink::Receive(int timeoutMilliseconds) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
  std::array<std::uint8_t, 16384> buffer;
  while (!closed_) {
    if (std::optional<Frame> frame = reader_.Next()) return frame;
    if (reader_.Broken()) break;
    // With kNoTimeout the loop blocks in Receive until bytes come or the socket is shut down.
    if (timeoutMilliseconds != kNoTimeout) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return std::nullopt;
      if (!socket_.WaitReadable(static_cast<int>(left.count()))) continue;
    }
    const int received = socket_.Receive(buffer);
    if (received <= 0) break;
    reader_.Feed({buffer.data(), static_cast<std::size_t>(received)});
  }
  // Reached at end of stream, on a read error or a broken format; closed_ makes every later call
  // return nullopt at once.
  closed_ = true;
  return std::nullopt;
}

}  // namespace vespera::vmouse::wire

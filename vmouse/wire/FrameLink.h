#pragma once
// One connection carrying wire frames: sends whole frames (from any thread) and hands out
// the frames that arrive, one at a time, to the one thread that reads.

#include "vmouse/net/Socket.h"
#include "vmouse/wire/WireFormat.h"

#include <mutex>
#include <optional>
#include <vector>

namespace vespera::vmouse::wire {

class FrameLink {
 public:
  explicit FrameLink(net::Socket socket) : socket_(std::move(socket)) {}
  // Connects to host:port and says hello in the role; invalid when nobody listens.
  FrameLink(const std::string& host, std::uint16_t port, Role role);
  FrameLink(const FrameLink&) = delete;
  FrameLink& operator=(const FrameLink&) = delete;

  bool Valid() const { return socket_.Valid(); }
  bool Send(const std::vector<std::uint8_t>& frame);
  static constexpr int kNoTimeout = -1;
  // The next frame, waiting at most timeoutMilliseconds for it (kNoTimeout: until it comes
  // or the link is shut down). Nullopt on time-out, and for good once the peer closed or
  // broke the format (Closed() then tells).
  std::optional<Frame> Receive(int timeoutMilliseconds);
  bool Closed() const { return closed_; }
  // Wakes a Receive waiting in another thread; the link is closed from then on.
  void Shutdown() { socket_.Shutdown(); }

 private:
  net::Socket socket_;
  std::mutex sendMutex_;
  FrameReader reader_;
  bool closed_ = false;
};

}  // namespace vespera::vmouse::wire

#pragma once
// The virtual mouse on the loopback network: HidDevice.dll instances connect as device
// clients, the control tool as a control client. Every input report of the mouse goes to
// every device client, as a real device's input reports reach every open handle; arrivals
// and removals go to every device client too. Frames are those of wire/WireFormat.h.
//
// Threads: one accepts; per client, one reads and answers. A frame for a client is sent at
// once by the thread that has it when nothing is queued or being sent to that client;
// otherwise it is queued for the client's sender thread, which sends many at a time. A
// client that breaks the wire format, lets more than kMaxQueuedBytes pile up unread, or
// stops reading for kSendTimeoutMilliseconds, is disconnected; the others go on.

#include "vmouse/VirtualMouse.h"
#include "vmouse/net/Socket.h"
#include "vmouse/server/ControlCommands.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vespera::vmouse {

class MouseServer {
 public:
  // Listens on 127.0.0.1:port (0: a port the system chooses); see Listening and Port.
  explicit MouseServer(std::uint16_t port = 0);
  ~MouseServer();  // closes every connection; no thread of the server runs after it
  MouseServer(const MouseServer&) = delete;
  MouseServer& operator=(const MouseServer&) = delete;

  bool Listening() const { return listener_.Valid(); }
  std::uint16_t Port() const { return port_; }

  // The mouse the clients reach. Attaching reports the mouse's interfaces to the device
  // clients as arrivals, detaching as removals.
  void Attach(VirtualMouse& mouse);
  void Detach();

  // Waits until every device client connected now has handled every frame sent to it
  // before this call; whileWaiting runs between short waits (a window thread pumps its
  // messages there). False on time-out.
  bool Sync(std::chrono::milliseconds timeout, const std::function<void()>& whileWaiting = {});

 private:
  static constexpr std::size_t kMaxQueuedBytes = 32u << 20;
  static constexpr int kSendTimeoutMilliseconds = 2000;

  struct Client {
    net::Socket socket;
    std::mutex outboxMutex;
    std::condition_variable outboxChanged;
    std::vector<std::uint8_t> outbox;  // frames not yet sent
    bool closing = false;              // guarded by outboxMutex
    bool sending = false;              // guarded by outboxMutex: a send is under way
    bool isDevice = false;             // guarded by clientsMutex_
    std::atomic<bool> done{false};
    std::thread reader;
    std::thread sender;
  };

  void AcceptLoop();
  void Serve(Client& client);
  static void SendQueued(Client& client);
  static void Close(Client& client);
  // False when the client is to be disconnected.
  bool Handle(Client& client, const wire::Frame& frame);
  void Welcome(Client& client);
  bool WriteOutput(Client& client, const wire::Frame& frame);
  void NoteSyncDone(std::uint32_t token);
  void Broadcast(const std::vector<std::uint8_t>& frame);
  static void Send(Client& client, const std::vector<std::uint8_t>& frame);
  // Sends on the calling thread; false when the client is to be cut off.
  static bool SendNow(Client& client, const std::vector<std::uint8_t>& bytes,
                      std::unique_lock<std::mutex>& outboxLock);
  void ReapFinishedClients();

  net::Socket listener_;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};

  std::mutex mouseMutex_;  // taken before clientsMutex_
  VirtualMouse* mouse_ = nullptr;
  ControlCommands control_;

  mutable std::mutex clientsMutex_;  // the list, and the order of broadcast frames
  std::list<std::unique_ptr<Client>> clients_;

  std::mutex syncMutex_;
  std::condition_variable syncDone_;
  std::uint32_t nextToken_ = 1;
  std::vector<std::uint32_t> awaitedTokens_;

  std::thread acceptThread_;
};

}  // namespace vespera::vmouse

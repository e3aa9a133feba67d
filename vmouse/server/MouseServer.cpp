/*
 * Serves a VirtualMouse over loopback TCP to any number of clients. An accept thread takes
 * connections. Each client gets a reader thread that decodes frames and answers them, and a sender
 * thread that drains a byte outbox whenever a frame cannot be sent straight away. Clients that say
 * hello as a device receive interface arrivals and departures and every input report, broadcast
 * from the mouse's listeners. Sync sends a token to each device client and waits until all come
 * back. mouseMutex_ guards the attached mouse and clientsMutex_ the client list; wherever both are
 * held, mouseMutex_ is taken first.
 */
#include "vmouse/server/MouseServer.h"

#include "device/DeviceIdentity.h"

#include <algorithm>
#include <array>

namespace vespera::vmouse {

namespace {

// How often blocked threads look at the stop flag.
constexpr int kPollMilliseconds = 100;

wire::InterfaceRecord RecordOf(const MouseInterface& interface, bool arrived) {
  return {arrived, interface.id, kMouseVendorId, interface.productId, interface.usage,
          interface.usagePage};
}

}  // namespace

MouseServer::MouseServer(std::uint16_t port) : listener_(net::Socket::ListenOnLoopback(port)) {
  // If listening fails, no thread is started and the server serves nothing.
  if (!listener_.Valid()) return;
  port_ = listener_.LocalPort();
  // Started only after port_ is set, so the loop never runs on a half-built server.
  acceptThread_ = std::thread([this] { AcceptLoop(); });
}

MouseServer::~MouseServer() {
  // Detaching first stops the mouse listeners from broadcasting into a server being torn down, and
  // tells device clients the interfaces left.
  Detach();
  // The accept loop sees the flag within one poll interval and returns.
  stopping_ = true;
  if (acceptThread_.joinable()) acceptThread_.join();
  // Joined outside the lock: a client thread may be broadcasting.
  std::list<std::unique_ptr<Client>> clients;
  {
    std::lock_guard lock(clientsMutex_);
    clients.swap(clients_);
  }
  // Shutdown makes each reader's Receive return, so Serve closes its client and the thread ends,
  // and the joins below can finish.
  for (auto& client : clients) client->socket.Shutdown();
  for (auto& client : clients) client->reader.join();
}

void MouseServer::Attach(VirtualMouse& mouse) {
  Detach();
  std::lock_guard lock(mouseMutex_);
  mouse_ = &mouse;
  // Copies the report into a wire message and broadcasts it as an Input frame on the thread the
  // mouse calls from.
  mouse.SetInputListener([this](std::uint16_t interfaceId, const Report& report) {
    wire::ReportMessage message{interfaceId, {}};
    std::copy(report.begin(), report.end(), message.report.begin());
    Broadcast(wire::EncodeReport(wire::FrameType::Input, message));
  });
  mouse.SetPlugListener([this](const MouseInterface& interface, bool arrived) {
    Broadcast(wire::EncodeInterface(RecordOf(interface, arrived)));
  });
  // Interfaces already present are announced as arrivals, so device clients connected before
  // Attach learn of them.
  for (const MouseInterface& interface : mouse.PresentInterfaces()) {
    Broadcast(wire::EncodeInterface(RecordOf(interface, true)));
  }
}

void MouseServer::Detach() {
  std::lock_guard lock(mouseMutex_);
  // With nothing attached this is a no-op, which lets Attach and the destructor call it without
  // checking.
  if (mouse_ == nullptr) return;
  mouse_->SetInputListener(nullptr);
  mouse_->SetPlugListener(nullptr);
  for (const MouseInterface& interface : mouse_->PresentInterfaces()) {
    Broadcast(wire::EncodeInterface(RecordOf(interface, false)));
  }
  mouse_ = nullptr;
}

bool MouseServer::Sync(std::chrono::milliseconds timeout, const std::function<void()>& whileWaiting) {
  {
    std::lock_guard clientsLock(clientsMutex_);
    std::lock_guard syncLock(syncMutex_);
    // A new Sync drops the tokens of an earlier one. A late SyncDone for an old token is then
    // erased as a no-op.
    awaitedTokens_.clear();
    for (auto& client : clients_) {
      // Only device clients still running are asked. With none, the wait below returns true at
      // once.
      if (!client->isDevice || client->done.load()) continue;
      const std::uint32_t token = nextToken_++;
      awaitedTokens_.push_back(token);
      Send(*client, wire::EncodeToken(wire::FrameType::Sync, token));
    }
  }
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::unique_lock lock(syncMutex_);
  while (!awaitedTokens_.empty()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // The callback runs without the lock, so NoteSyncDone from reader threads is not held up. The
    // 1 ms wait then brings the loop back to call it again soon.
    if (whileWaiting) {
      lock.unlock();
      whileWaiting();
      lock.lock();
      syncDone_.wait_for(lock, std::chrono::milliseconds(1));
    } else {
      // A wake-up may be spurious or for another token; the loop rechecks the set and the
      // deadline.
      syncDone_.wait_until(lock, deadline);
    }
  }
  return true;
}

void MouseServer::NoteSyncDone(std::uint32_t token) {
  std::lock_guard lock(syncMutex_);
  // Erasing a token that is not awaited, whether late or duplicate, changes nothing.
  std::erase(awaitedTokens_, token);
  syncDone_.notify_all();
}

// --- connections ---

void MouseServer::AcceptLoop() {
  while (!stopping_) {
    ReapFinishedClients();
    if (!listener_.WaitReadable(kPollMilliseconds)) continue;
    net::Socket socket = listener_.Accept();
    if (!socket.Valid()) continue;
    auto client = std::make_unique<Client>();
    // A peer that stops reading then makes SendAll fail instead of blocking a thread forever.
    socket.SetSendTimeout(kSendTimeoutMilliseconds);
    client->socket = std::move(socket);
    Client* raw = client.get();
    // Held while the threads start, so Welcome in the new reader waits until the client is in the
    // list.
    std::lock_guard lock(clientsMutex_);
    clients_.push_back(std::move(client));
    // The sender starts first because Close, reached from the reader, joins it.
    raw->sender = std::thread([raw] { SendQueued(*raw); });
    raw->reader = std::thread([this, raw] { Serve(*raw); });
  }
}

void MouseServer::ReapFinishedClients() {
  std::lock_guard lock(clientsMutex_);
  for (auto it = clients_.begin(); it != clients_.end();) {
    // done is set as the reader's last step and its sender is already joined, so this join returns
    // promptly.
    if ((*it)->done.load()) {
      (*it)->reader.join();
      it = clients_.erase(it);
    } else {
      ++it;
    }
  }
}

void MouseServer::Serve(Client& client) {
  wire::FrameReader reader;
  std::array<std::uint8_t, 16384> buffer;
  bool open = true;
  while (open) {
    const int received = client.socket.Receive(buffer);  // the destructor's shutdown ends it
    if (received <= 0) break;
    // A frame may span several reads; FrameReader gathers the bytes until a whole frame is there.
    reader.Feed({buffer.data(), static_cast<std::size_t>(received)});
    while (open) {
      std::optional<wire::Frame> frame = reader.Next();
      if (!frame) break;
      // A false result (bad hello, undecodable report, or a frame type only the server sends)
      // stops the loop after this frame.
      open = Handle(client, *frame);
    }
    if (reader.Broken()) break;
  }
  // Closing before setting done means the reaper joins only a reader that has finished with the
  // client.
  Close(client);
  client.done = true;  // the last thing this thread does with the server
}

// Ends the sender (once it has sent what was queued, or the peer is gone) and the socket.
void MouseServer::Close(Client& client) {
  {
    std::lock_guard lock(client.outboxMutex);
    // Set under the outbox lock, so Send stops queueing from here on and the sender wakes to
    // finish.
    client.closing = true;
  }
  client.outboxChanged.notify_all();
  client.sender.join();
  client.socket.Shutdown();
}

void MouseServer::SendQueued(Client& client) {
  std::vector<std::uint8_t> sending;
  std::unique_lock lock(client.outboxMutex);
  for (;;) {
    client.outboxChanged.wait(lock, [&] {
      // While sending is true another thread is writing straight to the socket. Waiting keeps two
      // threads from writing at once and keeps frames in order.
      return client.closing || (!client.outbox.empty() && !client.sending);
    });
    // When closing, a non-empty outbox gets one last pass if no other send is running; otherwise
    // the thread ends.
    if (client.closing && (client.outbox.empty() || client.sending)) return;
    sending.clear();
    // The swap takes the whole outbox and leaves it empty for new frames while this batch is sent
    // unlocked.
    sending.swap(client.outbox);
    if (!SendNow(client, sending, lock)) return;
  }
}

bool MouseServer::SendNow(Client& client, const std::vector<std::uint8_t>& bytes,
                          std::unique_lock<std::mutex>& outboxLock) {
  // While this is true, Send queues new frames instead of writing, so they go out after these
  // bytes.
  client.sending = true;
  outboxLock.unlock();
  const bool sent = client.socket.SendAll(bytes);
  outboxLock.lock();
  client.sending = false;
  if (!sent) {
    // closing stops further queueing and ends the sender on its next check.
    client.closing = true;
    client.socket.Shutdown();  // the reader sees the end and closes the client
  }
  client.outboxChanged.notify_all();  // the sender may take what was queued meanwhile
  return sent;
}

bool MouseServer::Handle(Client& client, const wire::Frame& frame) {
  switch (frame.type) {
    case wire::FrameType::Hello: {
      const std::optional<wire::Role> role = wire::DecodeHello(frame);
      if (!role) return false;
      if (*role == wire::Role::Device) Welcome(client);
      return true;
    }
    case wire::FrameType::Output:
      return WriteOutput(client, frame);
    case wire::FrameType::Sync:
      // The token is echoed back unchanged as SyncDone.
      Send(client, wire::EncodeToken(wire::FrameType::SyncDone, *wire::DecodeToken(frame)));
      return true;
    case wire::FrameType::SyncDone:
      NoteSyncDone(*wire::DecodeToken(frame));
      return true;
    case wire::FrameType::Control: {
      // Holding mouseMutex_ for the whole command keeps Detach from clearing mouse_ while it runs.
      std::lock_guard lock(mouseMutex_);
      const wire::ControlResult result = mouse_ != nullptr
                                             ? control_.Run(*mouse_, wire::DecodeText(frame))
                                             : wire::ControlResult{false, "no mouse attached"};
      Send(client, wire::EncodeControlReply(result));
      return true;
    }
    default:
      return false;  // only the server sends the other frames
  }
}

// A device client first learns the interfaces present now, then every change.
void MouseServer::Welcome(Client& client) {
  std::lock_guard mouseLock(mouseMutex_);
  // With both locks held, no interface change can be broadcast between this listing and isDevice
  // becoming true, so each change shows up in the list or later as a broadcast.
  std::lock_guard clientsLock(clientsMutex_);
  if (mouse_ != nullptr) {
    for (const MouseInterface& interface : mouse_->PresentInterfaces()) {
      Send(client, wire::EncodeInterface(RecordOf(interface, true)));
    }
  }
  // Marks the end of the initial list for the device client.
  Send(client, wire::EncodeInterfacesListed());
  client.isDevice = true;
}

bool MouseServer::WriteOutput(Client& client, const wire::Frame& frame) {
  const std::optional<wire::ReportMessage> message = wire::DecodeReport(frame);
  if (!message) return false;
  bool written = false;
  {
    std::lock_guard lock(mouseMutex_);
    if (mouse_ != nullptr) {
      Report report{};
      std::copy(message->report.begin(), message->report.end(), report.begin());
      // false when no mouse is attached or the mouse refuses the write; the client learns which
      // through the reply.
      written = mouse_->Write(message->interfaceId, report);
    }
  }
  Send(client, wire::EncodeOutputResult(written));
  // A refused write keeps the connection open; only an undecodable frame closes it.
  return true;
}

void MouseServer::Broadcast(const std::vector<std::uint8_t>& frame) {
  std::lock_guard lock(clientsMutex_);
  for (auto& client : clients_) {
    // Clients whose reader has finished are skipped.
    if (client->isDevice && !client->done.load()) Send(*client, frame);
  }
}

void MouseServer::Send(Client& client, const std::vector<std::uint8_t>& frame) {
  std::unique_lock lock(client.outboxMutex);
  if (client.closing) return;
  // With nothing queued or in flight, the caller's thread writes directly and order is still kept.
  if (!client.sending && client.outbox.empty()) {
    SendNow(client, frame, lock);  // the quick way: no other thread in between
    return;
  }
  // A backlog past kMaxQueuedBytes means the peer has stopped reading; the frame is dropped and
  // the connection is shut down.
  if (client.outbox.size() + frame.size() > kMaxQueuedBytes) {
    client.closing = true;  // it has stopped reading: cut it off
    client.socket.Shutdown();
  } else {
    client.outbox.insert(client.outbox.end(), frame.begin(), frame.end());
  }
  client.outboxChanged.notify_all();
}

}  // namespace vespera::vmouse

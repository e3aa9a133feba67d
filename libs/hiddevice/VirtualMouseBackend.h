#pragma once
// The virtual mouse over the loopback network (VESPERA_VMOUSE=host:port). Two connections
// per process: the device connection, read by one thread, brings the server's interface
// changes (arrivals and removals) and its input reports (to the callbacks); the writer
// connection carries each write and its answer, so a write never waits behind input
// reports. A lost connection removes every interface; the thread then tries again every
// quarter second, and a server that comes back brings its interfaces back as arrivals.

#include "HidBackend.h"
#include "vmouse/wire/FrameLink.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace vespera::hiddevice {

class VirtualMouseBackend : public HidBackend {
 public:
  // An address that is not host:port is never reached: the backend then finds nothing.
  explicit VirtualMouseBackend(const std::string& address);
  ~VirtualMouseBackend() override;

  void Start(HidSink& sink) override;
  std::vector<HidInterfaceInfo> Present() override;
  bool Write(std::uint16_t id, const std::uint8_t* report) override;

 private:
  void Run();
  void Converse(const std::shared_ptr<vmouse::wire::FrameLink>& link);
  // False when the server broke the format.
  bool Handle(const std::shared_ptr<vmouse::wire::FrameLink>& link, const vmouse::wire::Frame& frame);
  void ChangeInterface(const vmouse::wire::InterfaceRecord& record);
  void Disconnected();
  void ShutdownLinks();
  std::optional<HidInterfaceInfo> Find(std::uint16_t id);

  std::string host_;
  std::uint16_t port_ = 0;
  HidSink* sink_ = nullptr;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<HidInterfaceInfo> interfaces_;
  std::shared_ptr<vmouse::wire::FrameLink> link_;        // while connected
  std::shared_ptr<vmouse::wire::FrameLink> writerLink_;  // while connected
  bool firstAttemptDone_ = false;
  bool stopping_ = false;

  std::mutex writeMutex_;  // one write under way at a time; its thread reads the writer link
  std::thread thread_;
};

}  // namespace vespera::hiddevice

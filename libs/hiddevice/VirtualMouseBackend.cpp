#include "VirtualMouseBackend.h"

#include <windows.h>

#include <algorithm>
#include <array>

namespace vespera::hiddevice {

namespace wire = vmouse::wire;

namespace {

constexpr auto kFirstConnectWait = std::chrono::seconds(2);
constexpr auto kReconnectPause = std::chrono::milliseconds(250);
constexpr int kWriteAnswerMilliseconds = 1000;

HidInterfaceInfo InfoOf(const wire::InterfaceRecord& record) {
  return {record.id, record.vendorId, record.productId, record.usage, record.usagePage};
}

}  // namespace

VirtualMouseBackend::VirtualMouseBackend(const std::string& address) {
  if (!net::ParseAddress(address, host_, port_)) port_ = 0;
}

VirtualMouseBackend::~VirtualMouseBackend() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    ShutdownLinks();
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void VirtualMouseBackend::Start(HidSink& sink) {
  sink_ = &sink;
  if (port_ == 0) return;
  thread_ = std::thread([this] { Run(); });
  // The first registration finds a mouse that is already there.
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, kFirstConnectWait, [this] { return firstAttemptDone_; });
}

std::vector<HidInterfaceInfo> VirtualMouseBackend::Present() {
  std::lock_guard lock(mutex_);
  return interfaces_;
}

std::optional<HidInterfaceInfo> VirtualMouseBackend::Find(std::uint16_t id) {
  std::lock_guard lock(mutex_);
  const auto it = std::find_if(interfaces_.begin(), interfaces_.end(),
                               [id](const HidInterfaceInfo& info) { return info.id == id; });
  if (it == interfaces_.end()) return std::nullopt;
  return *it;
}

bool VirtualMouseBackend::Write(std::uint16_t id, const std::uint8_t* report) {
  std::lock_guard writeLock(writeMutex_);
  std::shared_ptr<wire::FrameLink> link;
  {
    std::lock_guard lock(mutex_);
    link = writerLink_;
  }
  if (!link) return false;
  wire::ReportMessage message{id, {}};
  std::copy_n(report, message.report.size(), message.report.begin());
  if (!link->Send(wire::EncodeReport(wire::FrameType::Output, message))) return false;
  const std::optional<wire::Frame> frame = link->Receive(kWriteAnswerMilliseconds);
  const std::optional<bool> written = frame ? wire::DecodeOutputResult(*frame) : std::nullopt;
  if (!written) {
    // No answer, or not the one expected: whatever comes later would be taken for the
    // next write's, so the server is left and found again.
    std::lock_guard lock(mutex_);
    ShutdownLinks();
    return false;
  }
  return *written;
}

void VirtualMouseBackend::ShutdownLinks() {
  if (link_) link_->Shutdown();
  if (writerLink_) writerLink_->Shutdown();
}

// --- the reading thread ---

void VirtualMouseBackend::Run() {
  // Replies wait for this thread: it drains the input reports ahead of anything of normal
  // priority, as a HID reading thread should.
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
  for (;;) {
    auto link = std::make_shared<wire::FrameLink>(host_, port_, wire::Role::Device);
    auto writerLink = std::make_shared<wire::FrameLink>(host_, port_, wire::Role::Writer);
    const bool connected = link->Valid() && writerLink->Valid();
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      if (connected) {
        link_ = link;
        writerLink_ = writerLink;
      }
    }
    if (connected) Converse(link);
    Disconnected();
    std::unique_lock lock(mutex_);
    firstAttemptDone_ = true;
    changed_.notify_all();
    if (changed_.wait_for(lock, kReconnectPause, [this] { return stopping_; })) return;
  }
}

void VirtualMouseBackend::Converse(const std::shared_ptr<wire::FrameLink>& link) {
  // Blocks until a frame comes; ShutdownLinks ends the wait.
  while (const std::optional<wire::Frame> frame = link->Receive(wire::FrameLink::kNoTimeout)) {
    if (!Handle(link, *frame)) return;
  }
}

bool VirtualMouseBackend::Handle(const std::shared_ptr<wire::FrameLink>& link, const wire::Frame& frame) {
  switch (frame.type) {
    case wire::FrameType::InterfaceChange:
      ChangeInterface(*wire::DecodeInterface(frame));
      return true;
    case wire::FrameType::InterfacesListed: {
      std::lock_guard lock(mutex_);
      firstAttemptDone_ = true;
      changed_.notify_all();
      return true;
    }
    case wire::FrameType::Input: {
      const wire::ReportMessage message = *wire::DecodeReport(frame);
      const std::optional<HidInterfaceInfo> info = Find(message.interfaceId);
      if (!info) return true;  // an interface already gone
      std::array<std::uint8_t, 65> bytes{};
      std::copy(message.report.begin(), message.report.end(), bytes.begin() + 1);
      sink_->OnInput(*info, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
      return true;
    }
    case wire::FrameType::Sync: {
      const std::uint32_t token = *wire::DecodeToken(frame);
      sink_->AfterNotices([link, token] { link->Send(wire::EncodeToken(wire::FrameType::SyncDone, token)); });
      return true;
    }
    default:
      return false;
  }
}

void VirtualMouseBackend::ChangeInterface(const wire::InterfaceRecord& record) {
  const HidInterfaceInfo info = InfoOf(record);
  {
    std::lock_guard lock(mutex_);
    const auto it = std::find_if(interfaces_.begin(), interfaces_.end(),
                                 [&](const HidInterfaceInfo& known) { return known.id == info.id; });
    if (record.arrived == (it != interfaces_.end())) return;  // nothing new
    if (record.arrived) interfaces_.push_back(info);
    else interfaces_.erase(it);
  }
  sink_->OnInterface(info, record.arrived);
}

void VirtualMouseBackend::Disconnected() {
  std::vector<HidInterfaceInfo> gone;
  {
    std::lock_guard lock(mutex_);
    ShutdownLinks();  // a write waiting for its answer fails now
    link_.reset();
    writerLink_.reset();
    gone.swap(interfaces_);
  }
  for (const HidInterfaceInfo& info : gone) sink_->OnInterface(info, false);
}

}  // namespace vespera::hiddevice

/*
 * Carries the driver's transport: registering with HidDevice per instance, a process-wide table
 * that lets context-free callbacks find their driver, the request-and-reply exchange, and tracking
 * of attached interfaces. SendCommand stores the request under exchangeMutex_, writes it, and
 * waits in AwaitReply. Meanwhile the HID callback thread reaches OnInputReport through
 * DeliverInput, which either completes the pending request or posts an unasked notice to the owner
 * window. Arrival and removal messages reach the hidden window; they update attachedInterfaces_
 * and openedFlag_ and post WM_DEVICE_PLUG, with the interface's position in the bits from 16 up
 * and the instance number in the low bits.
 */
#include "device/CUSBDriver.h"

#include "common/DebugLog.h"
#include "common/FormatText.h"
#include "device/DeviceMessages.h"
#include "device/WireCommands.h"
#include "platform/HighResolutionClock.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace vespera {

namespace {

// One entry per instance, indexed directly by kNormalInstance or kUpdateInstance; other numbers
// are ignored when setting and give nullptr when reading.
std::atomic<CUSBDriver*> driverOfInstance[2] = {nullptr, nullptr};
// Callbacks inside a driver right now; a driver being destroyed waits for them.
std::atomic<int> callbacksInFlight{0};

void SetDriverOfInstance(int instance, CUSBDriver* driver) {
  if (instance == kNormalInstance || instance == kUpdateInstance) {
    driverOfInstance[instance].store(driver);
  }
}

void DeliverInput(int instance, const std::uint8_t* bytes, std::uint32_t length) {
  // Reports of any other length are dropped, and the driver gets the bytes after the first one.
  if (length != kHidInputLength || bytes == nullptr) return;
  // The counter is raised before the driver is looked up, so a destructor that has cleared its
  // entry still waits until this callback stops using the driver it loaded.
  ++callbacksInFlight;
  if (CUSBDriver* driver = DriverOfInstance(instance)) driver->OnInputReport(bytes + 1);
  --callbacksInFlight;
}

void TraceInterface(std::u16string_view what, const HidArrivalRecord& record) {
  platform::WriteDebuggerOutput(FormatText(u"%s:dwDeviceID=%x,usage:0x%x,uagePage:0x%x\n", what,
                                           record.dwDeviceID & 0xFFFF, record.usage >> 16,
                                           record.usagePage & 0xFFFF));
}

void LogReport(std::u16string_view direction, const DeviceReport& report) {
  DebugLog(u"SetData %s: cmd:%x, Key:%x, Index:%x, Data:%x", direction, report[0], report[1],
           ReportIndex(report), report[4]);
}

}  // namespace

CUSBDriver* DriverOfInstance(int instance) {
  if (instance != kNormalInstance && instance != kUpdateInstance) return nullptr;
  return driverOfInstance[instance].load();
}

void NormalInputCallback(std::uint32_t, const std::uint8_t* bytes, std::uint32_t length) {
  DeliverInput(kNormalInstance, bytes, length);
}

// Before delivering, traces the identifier, buffer address, length and at most the first nine
// bytes to the debugger.
void UpdateInputCallback(std::uint32_t identifier, const std::uint8_t* bytes,
                         std::uint32_t length) {
  platform::WriteDebuggerOutput(FormatText(u"ID:%x,pBuffer=%x , Length=%x\n", identifier,
                                           reinterpret_cast<std::uintptr_t>(bytes), length));
  if (bytes != nullptr) {
    std::u16string line;
    for (std::uint32_t i = 0; i < std::min<std::uint32_t>(length, 9); ++i) {
      line += FormatText(i == 0 ? u"%02x" : u" %02x", bytes[i]);
    }
    platform::WriteDebuggerOutput(line + u"\n");
  }
  DeliverInput(kUpdateInstance, bytes, length);
}

CUSBDriver::CUSBDriver(const HidApi& hid)
    : hid_(hid), window_([this](const WindowMessage& message) { return WindowProc(message); }) {}

CUSBDriver::~CUSBDriver() {
  CUSBDriver* self = this;
  // The entry is cleared only if it still names this driver, so a driver registered later on the
  // same instance stays reachable; the wait covers callbacks of both instances, since the counter
  // is shared.
  driverOfInstance[instanceNumber_].compare_exchange_strong(self, nullptr);
  while (callbacksInFlight.load() != 0) std::this_thread::yield();
}

bool CUSBDriver::OpenDevice() {
  if (DebugFlag()) DebugLog(u"Open USB Driver");
  return Register(kNormalInstance, kNormalProductId, NormalInputCallback);
}

bool CUSBDriver::Register(int instance, std::uint32_t productId, HidInputCallback callback) {
  // An open registration is released first, so Register can also move a driver from one instance
  // to another.
  if (openedFlag_.load() != 0) hid_.Release(instanceNumber_);
  SetDriverOfInstance(instance, this);
  instanceNumber_ = instance;
  const HidFilter filter{kMouseVendorId, productId, 1, 1, kVendorUsagePage};
  hid_.SetFilter(&filter, instance);
  hid_.SetCallback(callback, instance);
  // The register call's result becomes the open flag, and arrivals and removals change it later.
  openedFlag_.store(hid_.Register(window_.Handle(), kHidNotifyMessage, instance));
  return openedFlag_.load() != 0;
}

std::size_t CUSBDriver::NameLength() const {
  return std::min<std::size_t>(deviceInformation_.nameLength, kMaxNameBytes);
}

// The reply event is reset once the wait is over, while the command's pause runs, so that
// after the pause the request goes out at once.
int CUSBDriver::SendCommand(DeviceReport& report, int position) {
  {
    // The request key is stored and the flag cleared before the write, so a reply arriving right
    // after Write already finds a pending request to match.
    std::lock_guard lock(exchangeMutex_);
    exchangeBuffer_ = report;
    awaitingReply_ = true;
    replied_.store(false);
  }
  if (DebugFlag()) LogReport(u"Out", report);
  // Stays 1 unless the driver is open and Write succeeds; an answered command whose write reported
  // failure still returns 1.
  int result = 1;
  if (openedFlag_.load() != 0) {
    const bool written =
        hid_.Write(FindInterfaceId(position), report.data(), kReportSize, instanceNumber_) != 0;
    result = written ? 0 : 1;
  }
  const bool answered = AwaitReply();
  {
    std::lock_guard lock(exchangeMutex_);
    awaitingReply_ = false;  // a second copy of the reply no longer sets the event
    // The caller's report is overwritten only by a matching reply; on a time-out it keeps the
    // request.
    if (answered) report = exchangeBuffer_;
    // The next command's pause is counted from when the reply came, or from now when none came.
    pauseFrom_ = answered ? replyCounter_ : HighResolutionCounter();
  }
  replyEvent_.Reset();
  if (!answered) {
    if (DebugFlag()) DebugLog(u"SetData Error ...Error ");
    // Consecutive time-outs are counted; at kUnansweredLimit (3) StoppedAnswering turns true, and
    // any answered command resets the count.
    ++unansweredInARow_;
    return 1;
  }
  unansweredInARow_ = 0;
  if (DebugFlag()) LogReport(u"In", report);
  return result;
}

// A reply usually comes within two milliseconds, so the wait first spins that long on the
// flag the callback sets and only then sleeps on the event. Under Wine the event's signal
// and the wake-up from it are trips through the server, which run late after every pause.
// A signal left over from an earlier reply is reset and slept past.
bool CUSBDriver::AwaitReply() {
  const std::int64_t frequency = HighResolutionFrequency();
  const std::int64_t start = HighResolutionCounter();
  // At a 10 MHz counter the 3000 µs spin ends 30,000 ticks after start, and the 600 ms deadline
  // falls 6,000,000 ticks after start.
  const std::int64_t spinEnd = start + frequency * kReplySpinMicroseconds / 1'000'000;
  while (!replied_.load(std::memory_order_acquire) && HighResolutionCounter() < spinEnd) {
    std::this_thread::yield();  // the thread that delivers the reply may need this processor
  }
  const std::int64_t deadline = start + frequency * kReplyTimeoutMilliseconds / 1000;
  while (!replied_.load(std::memory_order_acquire)) {
    const std::int64_t left = deadline - HighResolutionCounter();
    if (left <= 0) return false;
    // Ticks are rounded up to whole milliseconds: 15,000 ticks at 10 MHz is 1.5 ms and becomes 2,
    // so the sleep never ends before the deadline. If the wait times out, the flag decides the
    // result.
    if (!replyEvent_.WaitFor(static_cast<std::uint32_t>((left * 1000 + frequency - 1) / frequency))) {
      return replied_.load(std::memory_order_acquire);
    }
    // The event fired but the flag is still clear, so it was a leftover signal; it is reset and
    // the loop sleeps again.
    replyEvent_.Reset();
  }
  return true;
}

std::uint16_t CUSBDriver::FindInterfaceId(int position) const {
  // Counts only interfaces on the vendor usage page. If the position is not found, the result is
  // the id of the last listed interface of any page, or 0 when the list is empty.
  if (position == -1) position = defaultPosition_;
  std::uint16_t identifier = 0;
  int count = 0;
  for (const _DEVICE_STATE& entry : attachedInterfaces_) {
    identifier = static_cast<std::uint16_t>(entry.dwDeviceID);
    if ((entry.usagePage & 0xFFFF) != kVendorUsagePage) continue;
    if (count == position) return identifier;
    ++count;
  }
  return identifier;
}

bool CUSBDriver::MatchesPendingRequest(const std::uint8_t* report) const {
  // A reply matches on its first two bytes and the 16-bit index at byte 2.
  return report[0] == exchangeBuffer_[0] && report[1] == exchangeBuffer_[1] &&
         ReadU16(&report[2]) == ReportIndex(exchangeBuffer_);
}

void CUSBDriver::OnInputReport(const std::uint8_t* report) {
  bool answersRequest = false;
  {
    std::lock_guard lock(exchangeMutex_);
    // awaitingReply_ is false once SendCommand has finished, so a late or duplicate reply never
    // overwrites the buffer.
    answersRequest = awaitingReply_ && MatchesPendingRequest(report);
    if (answersRequest) {
      std::memcpy(exchangeBuffer_.data(), report, kReportSize);
      replyCounter_ = HighResolutionCounter();
      replied_.store(true, std::memory_order_release);
    }
  }
  // Signalled outside the lock: the waiter takes the lock as soon as it sees the signal.
  if (answersRequest) {
    replyEvent_.Set();
  } else if (report[0] == kEventClass && report[1] == kNoticeSub) {
    PostNotice(report);
  }
}

void CUSBDriver::PostNotice(const std::uint8_t* report) const {
  const std::uint16_t index = ReadU16(&report[2]);
  // A notice on the event-mask index posts byte 4 only when byte 4, 7 or 8 is nonzero; a pending
  // notice posts 0. Both pass the open flag as lParam.
  if (index == kEventMaskIndex && (report[4] != 0 || report[7] != 0 || report[8] != 0)) {
    PostToOwner(WM_DEVICE_NOTICE, report[4], openedFlag_.load());
  } else if (index == kPendingNoticeIndex) {
    PostToOwner(WM_DEVICE_NOTICE, 0, openedFlag_.load());
  }
}

void CUSBDriver::PostToOwner(std::uint32_t message, std::uintptr_t wParam,
                             std::intptr_t lParam) const {
  if (WindowHandle owner = owner_.load()) PostWindowMessage(owner, message, wParam, lParam);
}

bool CUSBDriver::WindowProc(const WindowMessage& message) {
  // Only the HID notify message with wParam 1 and a record pointer in lParam is handled.
  if (message.message != kHidNotifyMessage || message.wParam != 1 || message.lParam == 0) {
    return false;
  }
  const auto& record = *reinterpret_cast<const HidArrivalRecord*>(message.lParam);
  if (record.state == kDeviceArrived) {
    OnArrival(record);
  } else if (record.state == kDeviceRemoved) {
    OnRemoval(record);
  }
  return false;  // the default procedure sees the notice too
}

void CUSBDriver::OnArrival(const HidArrivalRecord& record) {
  TraceInterface(u"MONITOROPEN", record);
  attachedInterfaces_.push_back({record.state, record.dwDeviceID, record.usage, record.usagePage});
  openedFlag_.store(1);
  // The new interface is appended, so its position is the old count: a third interface posts (2 <<
  // 16) | instance.
  const std::uintptr_t position = attachedInterfaces_.size() - 1;
  PostToOwner(WM_DEVICE_PLUG, (position << 16) | static_cast<std::uintptr_t>(instanceNumber_), 1);
}

void CUSBDriver::OnRemoval(const HidArrivalRecord& record) {
  TraceInterface(u"MONITORCLOSE", record);
  const auto sameInterface = [&](const _DEVICE_STATE& entry) {
    return (entry.dwDeviceID & 0xFFFF) == (record.dwDeviceID & 0xFFFF);
  };
  const auto found = std::find_if(attachedInterfaces_.begin(), attachedInterfaces_.end(),
                                  sameInterface);
  const bool wasAttached = found != attachedInterfaces_.end();
  // A removal of an interface not in the list posts the past-the-end position and clears the open
  // flag even if other interfaces remain.
  std::uintptr_t position = attachedInterfaces_.size();
  if (wasAttached) {
    position = static_cast<std::uintptr_t>(std::distance(attachedInterfaces_.begin(), found));
    attachedInterfaces_.erase(found);
  }
  if (attachedInterfaces_.empty() || !wasAttached) openedFlag_.store(0);
  PostToOwner(WM_DEVICE_PLUG, (position << 16) | static_cast<std::uintptr_t>(instanceNumber_), 0);
}

void CUSBDriver::DelayMicroseconds(std::uint64_t count) {
  const std::int64_t frequency = HighResolutionFrequency();
  // The factor is multiplied before dividing, to keep whole ticks: 1000 µs at 10 MHz is 10,000
  // ticks.
  WaitUntil(HighResolutionCounter() +
            static_cast<std::int64_t>(static_cast<std::uint64_t>(frequency) * count / 1'000'000));
}

void CUSBDriver::WaitUntil(std::int64_t counter) {
  // Spins without yielding or sleeping, keeping the calling thread busy for the whole wait.
  while (HighResolutionCounter() < counter) {
  }
}

}  // namespace vespera

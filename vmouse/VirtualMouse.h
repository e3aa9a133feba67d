#pragma once
// The virtual QV914 as a device: the device model behind its two USB identities, replies
// that follow their requests after a latency, faults on demand and a log of every report.
// Input reports reach the input listener on the mouse's own delivery thread; arrivals and
// removals reach the plug listener on the thread that caused them (the one that plugs,
// unplugs or writes).

#include "vmouse/model/DeviceModel.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <queue>
#include <thread>
#include <vector>

namespace vespera::vmouse {

struct MouseInterface {
  std::uint16_t id;
  std::uint16_t productId;
  std::uint16_t usage;
  std::uint16_t usagePage;
};

inline constexpr std::uint16_t kNormalInterfaceId = 0x0001;
inline constexpr std::uint16_t kUpdateInterfaceId = 0x0002;

// Faults, each used up as it strikes. Counts apply to the next replies the mouse sends.
struct Faults {
  int dropReplies = 0;          // replies that never come
  int lateReplies = 0;          // replies that come after lateDelay
  std::chrono::milliseconds lateDelay{700};
  int wrongKeyReplies = 0;      // replies whose index (bytes 2-3) is off by one
  int garbageReplies = 0;       // replies replaced by random bytes
  bool refuseWrites = false;    // every write fails
  int unplugAfterCommands = -1; // the mouse vanishes at the write after this many more
};

struct LoggedReport {
  enum class Direction { Received, Sent };
  Direction direction;
  std::uint16_t interfaceId;
  Report bytes;
};

class VirtualMouse {
 public:
  using InputListener = std::function<void(std::uint16_t interfaceId, const Report& report)>;
  using PlugListener = std::function<void(const MouseInterface& interface, bool arrived)>;

  explicit VirtualMouse(std::chrono::microseconds latency = std::chrono::milliseconds(1),
                        std::uint16_t normalId = kNormalInterfaceId,
                        std::uint16_t updateId = kUpdateInterfaceId);
  ~VirtualMouse();
  VirtualMouse(const VirtualMouse&) = delete;
  VirtualMouse& operator=(const VirtualMouse&) = delete;

  // After these return, the previous listener is not running and never runs again.
  void SetInputListener(InputListener listener);
  void SetPlugListener(PlugListener listener);

  void SetLatency(std::chrono::microseconds latency);
  void SetFaults(const Faults& faults);
  Faults CurrentFaults() const;

  // The host writes one output report; false when refused or the interface is not there.
  bool Write(std::uint16_t interfaceId, const Report& report);

  // The user at the desk.
  void Plug();
  void Unplug();
  bool IsPlugged() const;
  void EnterUpdateMode();
  void LeaveUpdateMode();
  void PressProfileButton();
  void PressCpiButton();
  // Sends this many unsolicited notices at once, without any change of state.
  void FloodNotices(int count);

  // The interface the host can see now: none when unplugged.
  std::vector<MouseInterface> PresentInterfaces() const;

  std::vector<LoggedReport> Log() const;
  void ClearLog();
  // Waits until every report already scheduled has been delivered or dropped.
  void WaitUntilIdle() const;

  MouseState State() const;
  template <typename Change>
  void ChangeState(Change change) {
    std::lock_guard lock(mutex_);
    change(model_.MutableState());
  }

 private:
  struct Scheduled {
    std::chrono::steady_clock::time_point due;
    std::uint64_t sequence;
    std::uint64_t connection;  // reports of an earlier connection are dropped
    std::uint16_t interfaceId;
    Report report;
    bool operator>(const Scheduled& other) const {
      return due != other.due ? due > other.due : sequence > other.sequence;
    }
  };

  MouseInterface CurrentInterfaceLocked() const;
  // A report is due `delay` after `from` (now when not given).
  void ScheduleLocked(const Report& report, std::chrono::steady_clock::duration delay,
                      std::optional<std::chrono::steady_clock::time_point> from = std::nullopt);
  void ScheduleReplyLocked(const Report& request, Report reply, std::chrono::steady_clock::time_point received);
  void ChangeConnection(std::optional<bool> plugged, std::optional<bool> updateMode);
  void DeliveryLoop();
  bool TakeDue(Scheduled& next);

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  DeviceModel model_;
  Faults faults_;
  std::chrono::microseconds latency_;
  const std::uint16_t normalId_;
  const std::uint16_t updateId_;
  bool plugged_ = true;
  std::uint64_t connection_ = 0;
  std::uint64_t sequence_ = 0;
  std::uint32_t garbageSeed_ = 0x2545F491;
  std::priority_queue<Scheduled, std::vector<Scheduled>, std::greater<>> scheduled_;
  std::vector<LoggedReport> log_;
  int delivering_ = 0;
  bool stopping_ = false;

  std::mutex inputListenerMutex_;  // held while the input listener runs
  InputListener inputListener_;
  std::mutex plugListenerMutex_;   // held while the plug listener runs
  PlugListener plugListener_;

  std::thread deliveryThread_;
};

}  // namespace vespera::vmouse

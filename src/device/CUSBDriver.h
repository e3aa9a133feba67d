#pragma once
// The one door between a program and the mouse in normal mode (product id 0x4227,
// instance 0). The driver follows the mouse's vendor interfaces as HidDevice reports them
// to its hidden window, sends one command report at a time and blocks the window thread
// until the matching reply comes or 600 ms pass, and posts what the mouse sends by itself
// to its owner window. The command set lives in CUSBDriverCommands.cpp.

#include "device/DeviceReport.h"
#include "device/HidBinding.h"
#include "platform/ManualResetEvent.h"
#include "platform/MessageWindow.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <list>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>

namespace vespera {

// One attached HID interface, as the arrival record gave it.
struct _DEVICE_STATE {
  std::uint32_t state;
  std::uint32_t dwDeviceID;  // low 16 bits identify the interface
  std::uint32_t usage;       // usage in the high 16 bits
  std::uint32_t usagePage;   // usage page in the low 16 bits
};

// What GetDeviceInfo reads: bytes 4-7, 8-9 and 10 of its reply.
struct DeviceInformation {
  std::uint32_t word = 0;      // byte 5 (bits 8-15) is the number of buttons
  std::uint16_t value = 0;
  std::uint8_t nameLength = 0;
};

inline constexpr std::uint32_t kReplyTimeoutMilliseconds = 600;
// How long the wait for a reply spins before it sleeps.
inline constexpr std::int64_t kReplySpinMicroseconds = 3000;
inline constexpr int kUnansweredLimit = 3;
// Name commands carry at most this many bytes whatever the mouse reports: the programs'
// name buffers are built for it.
inline constexpr std::size_t kMaxNameBytes = 32;
inline constexpr std::size_t kProfileNameBufferSize = 520;

using DeviceState = std::array<std::uint8_t, 20>;
using UserBlock = std::array<std::uint8_t, 60>;
using ExtraSettings = std::array<std::uint8_t, 16>;
using SensorBytes = std::array<std::uint8_t, 10>;
using SlotNameBytes = std::array<std::uint8_t, kMaxNameBytes>;
using ProfileNameBytes = std::array<std::uint8_t, kProfileNameBufferSize>;
using FirmwareInfo = std::array<std::uint8_t, kReportSize>;
using InfoBlock = std::array<std::uint8_t, kReportDataSize>;

class CUSBDriver {
 public:
  explicit CUSBDriver(const HidApi& hid);
  virtual ~CUSBDriver();
  CUSBDriver(const CUSBDriver&) = delete;
  CUSBDriver& operator=(const CUSBDriver&) = delete;

  // --- transport ---
  bool OpenDevice();
  // 0 when a matching reply came (it then replaces the report), 1 otherwise.
  int SendCommand(DeviceReport& report, int position = -1);
  std::uint16_t FindInterfaceId(int position) const;
  // The 64 report bytes, from the HidDevice callback thread.
  void OnInputReport(const std::uint8_t* report);
  static void DelayMicroseconds(std::uint64_t count);
  // Busy-waits until the high-resolution counter reaches `counter`.
  static void WaitUntil(std::int64_t counter);

  void SetOwner(WindowHandle owner) { owner_.store(owner); }
  WindowHandle Handle() const { return window_.Handle(); }
  int OpenedFlag() const { return openedFlag_.load(); }
  bool IsOpen() const { return OpenedFlag() != 0; }
  int InstanceNumber() const { return instanceNumber_; }
  // The last few commands all timed out: the mouse takes commands but stopped answering,
  // and a long transfer is better cut short than run command by command into time-outs.
  bool StoppedAnswering() const { return unansweredInARow_ >= kUnansweredLimit; }
  const DeviceInformation& Information() const { return deviceInformation_; }
  const std::list<_DEVICE_STATE>& AttachedInterfaces() const { return attachedInterfaces_; }
  // Bytes a name command carries: the mouse's name length, at most kMaxNameBytes.
  std::size_t NameLength() const;

  // --- command set: 0 success, 1 failure ---
  int GetDeviceInfo(int position = -1);
  int GetDeviceState(DeviceState& state, int position = -1);
  // Byte 8 of GetDeviceState, the mouse's active profile as it reports it, asked up to five
  // times while the command fails; nullopt when every attempt failed.
  std::optional<std::uint8_t> ReadStateProfile(int position = -1);
  int SendSync(int position = -1);
  // Index 0x0000 carries the mask in bytes 4-7 and the flags in byte 8; index 0x0040
  // carries byte 4 = 1 and ignores both.
  int SetEventConfig(std::uint16_t index, std::uint32_t mask = 0, std::uint8_t flags = 0,
                     int position = -1);
  int AckEvent();
  int SetActiveProfile(std::uint8_t profile);
  int GetActiveProfile(std::uint8_t& profile);
  int SetProfileName(std::uint8_t profile, std::u16string_view name);
  int GetProfileName(std::uint8_t profile, ProfileNameBytes& name);
  int WriteUserBlock(std::uint16_t block, const UserBlock& data);
  int ReadUserBlock(std::uint16_t block, UserBlock& data);
  int SetExtraSettings(const ExtraSettings& settings);
  // An erased block (its data begin 0xFF) reads as all zero and sets *blank when given.
  int GetExtraSettings(ExtraSettings& settings, bool* blank = nullptr);
  int SetSlotBinding(std::uint16_t deviceIndex, std::uint16_t value, std::uint8_t playMode);
  int GetSlotBinding(std::uint16_t deviceIndex, std::uint16_t& value, std::uint8_t& playMode);
  int SetSlotName(std::uint16_t deviceIndex, std::span<const std::uint8_t> nameBytes);
  int GetSlotName(std::uint16_t deviceIndex, SlotNameBytes& name);
  int SetKeyFunction(std::uint16_t slotCode, std::uint16_t deviceCode);
  int GetKeyFunction(std::uint16_t slotCode, std::uint16_t& deviceCode);
  int SetPerformance(const SensorBytes& sensor);
  int GetPerformance(SensorBytes& sensor);
  int SetWheelFlags(std::uint8_t flags);
  int GetWheelFlags(std::uint8_t& flags);
  int SetReportInterval(std::uint8_t milliseconds);
  int GetReportInterval(std::uint8_t& milliseconds);
  // Up to 15 four-byte device events; count is sent as the index.
  int WriteSlotEvents(std::span<const std::uint8_t> events, std::uint16_t count, bool first);
  // Reads n (at most 15) device events into out, which holds at least 4 * n bytes.
  int ReadSlotEvents(std::uint16_t n, bool first, std::span<std::uint8_t> out);
  int StoreSettings();
  int ResetToDefaults();
  // code kControlCalibrationSub (value 1 starts, 0 ends) or kPollCalibrationSub.
  int Calibrate(std::uint8_t code, std::uint8_t value, std::uint8_t& status);
  int GetFirmwareInfo(FirmwareInfo& info);
  int GetInfoIndex(std::uint16_t& index);
  int GetInfoBlock(std::uint8_t n, InfoBlock& block);

 protected:
  // Release, filter, callback and register for one instance.
  bool Register(int instance, std::uint32_t productId, HidInputCallback callback);

 private:
  enum class Pause { None, Busy1, Sleep1, Sleep4 };

  bool WindowProc(const WindowMessage& message);
  void OnArrival(const HidArrivalRecord& record);
  void OnRemoval(const HidArrivalRecord& record);
  void PostToOwner(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) const;
  void PostNotice(const std::uint8_t* report) const;
  bool MatchesPendingRequest(const std::uint8_t* report) const;
  // The frame of every command: fails at once when not open, exchanges, pauses.
  int Exchange(DeviceReport& report, Pause pause, int position = -1, bool checkOpen = true);
  // Pauses after the last exchange, counted from the moment its reply came.
  void PauseAfter(Pause pause) const;
  // The counter's value this long after the last exchange's reply (or its failure).
  std::int64_t AfterReply(std::int64_t microseconds) const;
  // True once the pending request's reply has come, false after the reply time-out.
  bool AwaitReply();

  const HidApi& hid_;
  DeviceInformation deviceInformation_;
  int defaultPosition_ = 0;
  std::list<_DEVICE_STATE> attachedInterfaces_;
  const int commandDelayUnit_ = 1;
  ManualResetEvent replyEvent_;
  // The pending request's key and, once it came, the reply and when it came. The callback
  // thread and the window thread only ever copy it whole under this lock, so neither sees
  // half of a report.
  mutable std::mutex exchangeMutex_;
  DeviceReport exchangeBuffer_{};
  bool awaitingReply_ = false;
  std::atomic<bool> replied_{false};  // set with the reply, read by the spinning wait
  std::int64_t replyCounter_ = 0;
  std::int64_t pauseFrom_ = 0;  // the last exchange's end, where its pause starts
  std::atomic<int> openedFlag_{0};
  int unansweredInARow_ = 0;
  std::atomic<WindowHandle> owner_{nullptr};
  int instanceNumber_ = kNormalInstance;
  MessageWindow window_;
};

// The process-wide driver of each instance number, set by that instance's OpenDevice and
// reached by the HidDevice callbacks, which carry no context.
CUSBDriver* DriverOfInstance(int instance);
void NormalInputCallback(std::uint32_t identifier, const std::uint8_t* bytes, std::uint32_t length);
void UpdateInputCallback(std::uint32_t identifier, const std::uint8_t* bytes, std::uint32_t length);

}  // namespace vespera

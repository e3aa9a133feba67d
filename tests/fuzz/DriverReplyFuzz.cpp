// A driver fed arbitrary sequences of arrivals, removals, unsolicited reports and replies.
// Every write is answered at once with the next report of the input, and, when that one
// does not answer the request, with a report that does and carries the input's bytes, so
// no command waits out its 600 ms. Checks that nothing overruns a buffer, that the
// interface list follows what arrived and left, and that decoded values stay in range.
#include "device/CUSBDriver.h"
#include "device/SlotTransfer.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

using namespace vespera;

// Reads the fuzz input front to back for the stubs and the steps below; once it is used up, every
// read gives zero, so a command that asks for more bytes still runs.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Empty() const { return position_ >= size_; }
  std::uint8_t Byte() { return Empty() ? 0 : data_[position_++]; }
  std::uint16_t Word() { return static_cast<std::uint16_t>(Byte() | Byte() << 8); }
  // The next n bytes, zero past the end.
  void Fill(std::uint8_t* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) out[i] = Byte();
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

// Write and Deliver are plain function pointers in kApi with no context. They reach this run's
// input and the driver's registered callback through these two, which are cleared again at the end
// of each run.
Input* input = nullptr;
HidInputCallback callback = nullptr;

void Require(bool condition) {
  if (!condition) std::abort();
}

// The reply goes in from index 1 with a zero at index 0, and the buffer is kHidInputLength long.
// Before the driver has set its callback, nothing is delivered.
void Deliver(const std::uint8_t* report) {
  std::array<std::uint8_t, kHidInputLength> bytes{};
  std::memcpy(bytes.data() + 1, report, kReportSize);
  if (callback != nullptr) callback(1, bytes.data(), kHidInputLength);
}

// Registration always succeeds with handle 1, and releasing and filtering do nothing, so the
// driver always sees a working HID layer.
int Register(WindowHandle, std::uint32_t, int) { return 1; }
void Release(int) {}
void SetFilter(const HidFilter*, int) {}
void SetCallback(HidInputCallback given, int) { callback = given; }

// The input's next report is delivered first, as whatever the driver makes of it. If its first
// four bytes differ from the request's, the same bytes go again with the request's four in front.
// For example, a request beginning 01 02 03 04 and an input report beginning 00 00 00 00 give one
// stray report, then a reply beginning 01 02 03 04 followed by the input's bytes.
int Write(std::uint16_t, const std::uint8_t* request, std::uint32_t length, int) {
  Require(length == kReportSize);
  DeviceReport reply{};
  input->Fill(reply.data(), reply.size());
  Deliver(reply.data());
  if (std::memcmp(reply.data(), request, 4) != 0) {
    std::memcpy(reply.data(), request, 4);
    Deliver(reply.data());
  }
  return 1;
}

const HidApi kApi{Register, Release, SetFilter, SetCallback, Write};

// An arrival must add exactly one interface. A removal may take away one or none, since the
// removed record need not match anything attached. The record's last field is one of two values,
// chosen by the input's low bit.
void Notify(CUSBDriver& driver, std::uint32_t state, Input& in) {
  HidArrivalRecord record{state, in.Word(), 0x00010000, in.Byte() & 1 ? 0xFF00u : 0x000Cu};
  const std::size_t before = driver.AttachedInterfaces().size();
  SendWindowMessage(driver.Handle(), kHidNotifyMessage, 1, reinterpret_cast<std::intptr_t>(&record));
  const std::size_t after = driver.AttachedInterfaces().size();
  Require(state == kDeviceArrived ? after == before + 1 : after + 1 >= before);
  Require(driver.OpenedFlag() == 0 || driver.OpenedFlag() == 1);
}

void RunCommand(CUSBDriver& driver, Input& in) {
  // Nine cases plus the default, which takes the remainder 9.
  switch (in.Byte() % 10) {
    case 0: driver.GetDeviceInfo(); Require(driver.NameLength() <= kMaxNameBytes); break;
    case 1: {
      ProfileNameBytes name{};
      driver.GetProfileName(in.Byte(), name);
      for (std::size_t i = kMaxNameBytes; i < name.size(); ++i) Require(name[i] == 0);
      break;
    }
    case 2: {
      SlotNameBytes name{};
      driver.GetSlotName(in.Byte(), name);
      break;
    }
    case 3: {
      std::uint16_t value = 0;
      std::uint8_t playMode = 0;
      // Only a call that returns 0 must give a binding within 10 bits and a play mode within 3.
      if (driver.GetSlotBinding(in.Byte(), value, playMode) == 0) Require(value <= 0x3FF && playMode <= 7);
      break;
    }
    case 4: {
      SlotContents slot;
      ReadSlot(driver, in.Byte(), slot);
      Require(slot.events.size() <= kMaxReadEvents);
      break;
    }
    case 5: {
      FirmwareInfo info{};
      InfoBlock block{};
      std::uint16_t index = 0;
      driver.GetFirmwareInfo(info);
      driver.GetInfoIndex(index);
      driver.GetInfoBlock(static_cast<std::uint8_t>(index), block);
      break;
    }
    case 6: {
      std::array<std::uint8_t, 60> events{};
      driver.ReadSlotEvents(in.Word(), in.Byte() & 1, events);
      break;
    }
    case 7: {
      std::uint8_t flags = 0;
      std::uint16_t function = 0;
      driver.GetWheelFlags(flags);
      driver.GetKeyFunction(in.Byte(), function);
      break;
    }
    case 8: {
      std::array<std::uint8_t, 60> name{};
      in.Fill(name.data(), name.size());
      driver.SetSlotName(in.Byte(), name);
      break;
    }
    default: {
      std::uint8_t profile = 0;
      driver.GetActiveProfile(profile);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  Input in(data, size);
  // This is set before the driver exists, because opening the device may already write.
  input = &in;
  MessageWindow owner([](const WindowMessage&) { return true; });
  {
    CUSBDriver driver(kApi);
    driver.SetOwner(owner.Handle());
    driver.OpenDevice();
    // Each input runs for at most 64 steps.
    for (int step = 0; step < 64 && !in.Empty(); ++step) {
      switch (in.Byte() % 4) {
        case 0: Notify(driver, kDeviceArrived, in); break;
        case 1: Notify(driver, kDeviceRemoved, in); break;
        case 2: {
          DeviceReport report{};
          in.Fill(report.data(), report.size());
          Deliver(report.data());
          break;
        }
        default: RunCommand(driver, in); break;
      }
    }
  }
  // Messages left from this input are drained here, so none is handled during the next one.
  while (DispatchOnePendingMessage()) {
  }
  // These would otherwise point at this run's stack Input after it has gone.
  callback = nullptr;
  input = nullptr;
  return 0;
}

#pragma once
// The HidDevice library as the drivers see it: five calls in a function table, so a
// driver neither knows nor cares whether HidDevice.dll, the virtual mouse in the same
// process or anything else sits behind it.
//
// Call order when a driver opens: Release (only if this instance registered before),
// SetFilter, SetCallback, Register. Write may follow at any time after a successful
// Register. Arrivals and removals come to the registered window as message 1282 with
// wParam 1 and lParam pointing to a HidArrivalRecord, valid while the message is handled;
// interfaces already present at registration are reported as arrivals too. Input reports
// reach the callback on a thread of the library, with length 65: byte 0 is the report
// number, bytes 1 to 64 the report.

#include "device/DeviceIdentity.h"
#include "platform/MessageWindow.h"

#include <cstdint>

namespace vespera {

inline constexpr std::uint32_t kHidNotifyMessage = 1282;  // WM_HID_NOTIFY
inline constexpr std::uint32_t kHidInputLength = 65;

inline constexpr int kNormalInstance = 0;
inline constexpr int kUpdateInstance = 1;

struct HidFilter {
  std::uint32_t vendorId;
  std::uint32_t productId;
  std::uint32_t field3;  // always 1
  std::uint32_t field4;  // always 1
  std::uint32_t usagePage;
};

inline constexpr std::uint32_t kDeviceRemoved = 0;
inline constexpr std::uint32_t kDeviceArrived = 1;

struct HidArrivalRecord {
  std::uint32_t state;       // kDeviceArrived or kDeviceRemoved
  std::uint32_t dwDeviceID;  // low 16 bits identify the interface for Write
  std::uint32_t usage;       // in the high 16 bits
  std::uint32_t usagePage;   // in the low 16 bits
};

using HidInputCallback = void (*)(std::uint32_t identifier, const std::uint8_t* bytes,
                                  std::uint32_t length);

struct HidApi {
  // Ordinal 2: non-zero on success.
  int (*Register)(WindowHandle window, std::uint32_t message, int instance);
  // Ordinal 3.
  void (*Release)(int instance);
  // Ordinal 4: only matching interfaces are reported to this instance.
  void (*SetFilter)(const HidFilter* filter, int instance);
  // Ordinal 5.
  void (*SetCallback)(HidInputCallback callback, int instance);
  // Ordinal 6: one 64-byte output report to the interface; non-zero on success.
  int (*Write)(std::uint16_t identifier, const std::uint8_t* report, std::uint32_t length,
               int instance);
};

}  // namespace vespera

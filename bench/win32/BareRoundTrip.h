#pragma once
// The cost of one exchange through HidDevice.dll, measured in the benchmark's own run: the
// unit of the protocol floors the Windows benchmarks report against.

#include "HidDevice.h"
#include "device/DeviceIdentity.h"
#include "device/HidBinding.h"
#include "vmouse/VirtualMouse.h"
#include "wintk/Handles.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace vespera::bench {

namespace round_trip {

inline constexpr HidFilter kNormalFilter{kMouseVendorId, kNormalProductId, 1, 1, kVendorUsagePage};
inline constexpr std::uint8_t kActiveProfileClass = 0x52;
inline win32::UniqueKernelHandle replyEvent;

inline void OnInput(std::uint32_t, const std::uint8_t* bytes, std::uint32_t length) {
  if (length == kHidInputLength && bytes[1] == kActiveProfileClass) SetEvent(replyEvent.get());
}

}  // namespace round_trip

// The median of bare round trips through the DLL, in milliseconds: one write until its reply
// has reached the input callback. Run before the driver opens the mouse.
inline double BareRoundTripMs(HWND window) {
  using namespace round_trip;
  replyEvent.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  HidSetFilter(&kNormalFilter, kNormalInstance);
  HidSetCallback(&OnInput, kNormalInstance);
  HidRegister(window, kHidNotifyMessage, kNormalInstance);
  const std::uint8_t request[64] = {kActiveProfileClass, 0x00};
  std::vector<double> samples;
  for (int i = 0; i < 500; ++i) {
    ResetEvent(replyEvent.get());
    const auto start = std::chrono::steady_clock::now();
    if (HidWrite(vmouse::kNormalInterfaceId, request, 64, kNormalInstance) == 0) continue;
    if (WaitForSingleObject(replyEvent.get(), 1000) != WAIT_OBJECT_0) continue;
    if (i >= 100) {
      samples.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
  }
  HidRelease(kNormalInstance);
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

}  // namespace vespera::bench

/*
 * Times flows through HidDevice.dll against a served virtual mouse. BareRoundTripMs registers the
 * DLL's normal instance with a filter and input callback, then writes active-profile reads and
 * waits for each reply. OnInput signals those replies through a shared event. MeasureAgainstFloor
 * runs a flow once, untimed, to log its requests; FloorOfRequests turns that log into the floor.
 * It then times the flow `runs` times and prints the median against that floor.
 */
#include "DllRoundTrip.h"

#include "../CommandFloor.h"
#include "HidDevice.h"
#include "common/FileWriteQueue.h"
#include "device/DeviceIdentity.h"
#include "platform/MessageWindow.h"
#include "wintk/Handles.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace vespera::bench {

namespace {

using Clock = std::chrono::steady_clock;

constexpr HidFilter kNormalFilter{kMouseVendorId, kNormalProductId, 1, 1, kVendorUsagePage};
constexpr std::uint8_t kActiveProfileClass = 0x52;

win32::UniqueKernelHandle replyEvent;

void OnInput(std::uint32_t, const std::uint8_t* bytes, std::uint32_t length) {
  // Only full-length replies of the active-profile class signal the event; any other input from
  // the mouse is ignored.
  if (length == kHidInputLength && bytes[1] == kActiveProfileClass) SetEvent(replyEvent.get());
}

}  // namespace

double Median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  // Takes the upper middle on even counts: 400 samples give index 200.
  return samples[samples.size() / 2];
}

double BareRoundTripMs(HWND window) {
  // A manual-reset event, so each round trip resets it before its write.
  replyEvent.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  HidSetFilter(&kNormalFilter, kNormalInstance);
  HidSetCallback(&OnInput, kNormalInstance);
  HidRegister(window, kHidNotifyMessage, kNormalInstance);
  const std::uint8_t request[64] = {kActiveProfileClass, 0x00};
  std::vector<double> samples;
  for (int i = 0; i < 500; ++i) {
    ResetEvent(replyEvent.get());
    const auto start = Clock::now();
    if (HidWrite(vmouse::kNormalInterfaceId, request, 64, kNormalInstance) == 0) continue;
    if (WaitForSingleObject(replyEvent.get(), 1000) != WAIT_OBJECT_0) continue;
    // The first 100 round trips are warm-up. A failed write, or a reply not seen within 1 s, is
    // skipped, so at most 400 samples remain.
    if (i >= 100) samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  HidRelease(kNormalInstance);
  // 0 when no round trip after the warm-up succeeded.
  return samples.empty() ? 0 : Median(samples);
}

void DispatchPending() {
  while (DispatchOnePendingMessage()) {
  }
}

void MeasureAgainstFloor(const char* name, vmouse::VirtualMouse& mouse, double exchangeMs, int runs,
                         const std::function<void()>& flow, const std::function<void()>& beforeEach) {
  if (beforeEach) beforeEach();
  // The log is cleared just before the untimed run, so the floor counts only that run's requests.
  mouse.ClearLog();
  flow();
  // Handles the messages the flow posted before the floor is taken.
  DispatchPending();
  const double floor = FloorOfRequests(mouse.Log(), exchangeMs);
  std::vector<double> samples;
  for (int i = 0; i < runs; ++i) {
    if (beforeEach) beforeEach();
    const auto start = Clock::now();
    flow();
    // The clock stops before queued messages and background file writes are drained. They are
    // finished before the next run starts, so no run pays for the previous one.
    samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    DispatchPending();
    FileWriteQueue::WaitForAll();
  }
  const double median = Median(samples);
  // Relative to the floor: a floor of 50 ms and a median of 60 ms print 20 %.
  std::printf("%-30s floor %8.1f ms   median %8.1f ms   fastest %8.1f ms   median above floor %5.1f %%\n", name,
              floor, median, *std::min_element(samples.begin(), samples.end()), 100.0 * (median - floor) / floor);
}

}  // namespace vespera::bench

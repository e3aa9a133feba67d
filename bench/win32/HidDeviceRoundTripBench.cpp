// Round trip of one command through HidDevice.dll: HidWrite of a 64-byte request until its
// reply has reached the input callback, against the virtual mouse served on the loopback
// network (a MouseServer in this process, reached by the DLL over TCP as `vmouse serve`
// would be). Prints the median and the 99th percentile; measures, asserts nothing.
//   hiddevice_roundtrip_bench [ROUND_TRIPS] [LATENCY_US...]   (default: 5000 at 0 and 1000 us)
#include "HidDevice.h"
#include "platform/MessageWindow.h"
#include "wintk/Handles.h"
#include "vmouse/server/MouseServer.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace vespera;
using Clock = std::chrono::steady_clock;

constexpr HidFilter kNormalFilter{kMouseVendorId, kNormalProductId, 1, 1, kVendorUsagePage};
constexpr std::uint8_t kCommandClass = 0x52;  // read the active profile
constexpr int kWarmUp = 200;

win32::UniqueKernelHandle replyEvent;

void OnInput(std::uint32_t, const std::uint8_t* bytes, std::uint32_t length) {
  if (length == kHidInputLength && bytes[1] == kCommandClass) SetEvent(replyEvent.get());
}

double Microseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::micro>(duration).count();
}

// One HidWrite until its reply came; a negative time when it failed.
double RoundTrip(const std::uint8_t* request) {
  ResetEvent(replyEvent.get());
  const auto start = Clock::now();
  if (HidWrite(vmouse::kNormalInterfaceId, request, 64, kNormalInstance) == 0) return -1;
  if (WaitForSingleObject(replyEvent.get(), 1000) != WAIT_OBJECT_0) return -1;
  return Microseconds(Clock::now() - start);
}

void Measure(vmouse::VirtualMouse& mouse, std::chrono::microseconds latency, int roundTrips) {
  mouse.SetLatency(latency);
  std::uint8_t request[64] = {kCommandClass, 0x00};
  std::vector<double> times;
  int failures = 0;
  for (int i = 0; i < kWarmUp + roundTrips; ++i) {
    const double time = RoundTrip(request);
    if (time < 0) ++failures;
    else if (i >= kWarmUp) times.push_back(time);
  }
  std::sort(times.begin(), times.end());
  if (times.empty()) {
    std::printf("latency %6lld us: every round trip failed\n", static_cast<long long>(latency.count()));
    return;
  }
  auto at = [&](double fraction) { return times[static_cast<std::size_t>(fraction * (times.size() - 1))]; };
  std::printf("latency %6lld us: %zu round trips, median %7.1f us, p99 %7.1f us, min %7.1f us, max %8.1f us,"
              " failed %d\n",
              static_cast<long long>(latency.count()), times.size(), at(0.5), at(0.99), times.front(),
              times.back(), failures);
}

}  // namespace

int main(int argc, char** argv) {
  const int roundTrips = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5000;
  std::vector<long> latencies;
  for (int i = 2; i < argc; ++i) latencies.push_back(std::atol(argv[i]));
  if (latencies.empty()) latencies = {0, 1000};

  vmouse::VirtualMouse mouse(std::chrono::microseconds(0));
  vmouse::MouseServer server(0);
  if (!server.Listening()) return 1;
  server.Attach(mouse);
  SetEnvironmentVariableA("VESPERA_VMOUSE", ("127.0.0.1:" + std::to_string(server.Port())).c_str());

  replyEvent.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  MessageWindow window([](const WindowMessage&) { return false; });
  HidSetFilter(&kNormalFilter, kNormalInstance);
  HidSetCallback(&OnInput, kNormalInstance);
  if (HidRegister(window.Handle(), kHidNotifyMessage, kNormalInstance) == 0) return 1;
  for (long latency : latencies) Measure(mouse, std::chrono::microseconds(latency), roundTrips);
  HidRelease(kNormalInstance);
  return 0;
}

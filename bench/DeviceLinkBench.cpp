// The driver against the virtual mouse at its default 1 ms latency, each flow set against
// its floor: the mouse's latency for every exchange plus the pauses the command set
// mandates. What lies above the floor is what the driver, the event wake-up and the
// in-process HidDevice add.
#include "device/CUSBDriver.h"
#include "vmouse/InProcessHid.h"
#include "vmouse/VirtualMouse.h"
#include "FloorRun.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

namespace {

using namespace vespera;

constexpr double kLatencyMs = 1.0;

struct Link {
  vmouse::VirtualMouse mouse{std::chrono::milliseconds(1)};
  vmouse::InProcessHid hid{mouse};
  MessageWindow owner{[](const WindowMessage&) { return true; }};
  CUSBDriver driver{vmouse::InProcessHid::Api()};

  Link() {
    driver.SetOwner(owner.Handle());
    driver.OpenDevice();
    driver.GetDeviceInfo();
    while (DispatchOnePendingMessage()) {
    }
  }
};

void RunAgainstFloor(benchmark::State& state, double floorMs, const std::function<int(CUSBDriver&)>& flow) {
  Link link;
  bench::TimeAgainstFloor(state, floorMs, [&] { return flow(link.driver); });
}

// One exchange and a busy-waited delay unit.
void BM_GetDeviceState(benchmark::State& state) {
  RunAgainstFloor(state, kLatencyMs + 1.0, [](CUSBDriver& driver) {
    DeviceState reply{};
    return driver.GetDeviceState(reply);
  });
}

// The write, a sleep of four units, one read-back that shows the profile, the 20 ms settle
// and the closing 1 ms sleep.
void BM_SetActiveProfile(benchmark::State& state) {
  std::uint8_t next = 0;
  RunAgainstFloor(state, kLatencyMs + 4.0 + kLatencyMs + 20.0 + 1.0, [&](CUSBDriver& driver) {
    next = static_cast<std::uint8_t>((next + 1) % 5);
    return driver.SetActiveProfile(next);
  });
}

// Ten commands of every pause kind, ten times: 100 exchanges and 90 ms of pauses.
int MixedCommands(CUSBDriver& driver) {
  int result = 0;
  DeviceState deviceState{};
  SensorBytes sensor{};
  ProfileNameBytes name{};
  std::uint8_t byte = 0;
  std::uint16_t word = 0;
  for (int round = 0; round < 10; ++round) {
    result |= driver.GetDeviceState(deviceState);      // busy 1
    result |= driver.GetActiveProfile(byte);           // none
    result |= driver.GetKeyFunction(0xB2, word);       // none
    result |= driver.SetKeyFunction(0xB2, 0x0102);     // sleep 4
    result |= driver.GetPerformance(sensor);           // sleep 1
    result |= driver.SetPerformance(sensor);           // sleep 1
    result |= driver.GetSlotBinding(9, word, byte);    // none
    result |= driver.GetProfileName(1, name);          // busy 1
    result |= driver.GetWheelFlags(byte);              // none
    result |= driver.SetReportInterval(1);             // sleep 1
  }
  return result;
}

void BM_HundredMixedCommands(benchmark::State& state) {
  RunAgainstFloor(state, 100 * kLatencyMs + 90.0, MixedCommands);
}

BENCHMARK(BM_GetDeviceState)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SetActiveProfile)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_HundredMixedCommands)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(4.0);

}  // namespace

BENCHMARK_MAIN();

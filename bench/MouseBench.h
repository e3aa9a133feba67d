#pragma once
// What the host's device benchmarks share: a driver talking to a virtual mouse at its
// 1 ms latency, opened and greeted, with the data folder in a temporary folder of its own
// that is removed afterwards.

#include <chrono>
#include <filesystem>
#include <string_view>

#include "device/CUSBDriver.h"
#include "vmouse/InProcessHid.h"
#include "vmouse/VirtualMouse.h"

namespace vespera::bench {

constexpr std::chrono::milliseconds kMouseLatency{1};
constexpr double kMouseLatencyMs = std::chrono::duration<double, std::milli>(kMouseLatency).count();

struct MouseBench {
  explicit MouseBench(std::string_view folderName);
  ~MouseBench();
  MouseBench(const MouseBench&) = delete;
  MouseBench& operator=(const MouseBench&) = delete;

  std::filesystem::path folder;
  vmouse::VirtualMouse mouse{kMouseLatency};
  vmouse::InProcessHid hid{mouse};
  CUSBDriver driver{vmouse::InProcessHid::Api()};
};

}  // namespace vespera::bench

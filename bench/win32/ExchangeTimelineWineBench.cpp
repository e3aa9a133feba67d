// Where the configuration program's transfers spend their time under Wine, exchange by
// exchange: the driver runs the greeting, the apply of all five profiles, a macro of 198
// steps written to a button and the restore of a full backup through HidDevice.dll against the virtual mouse at 1 ms latency (served on the loopback network
// in this process), with the DLL's write and input callback timed. For every command it
// prints how long its reply took and how long the driver waited after the reply before it
// wrote the next request, beside the pause the driver is meant to take; and the same for a
// bare round trip and the pauses alone, and the time before the first request and after
// the last reply of each flow. Measures, asserts nothing.
//   exchange_timeline_wine_bench [RUNS]   (default 5)
#include "../BenchMacro.h"
#include "../ConfigBenchWindow.h"
#include "HidDevice.h"
#include "WineBenchMouse.h"
#include "common/FileWriteQueue.h"
#include "common/Folders.h"
#include "config_app/core/MainWindowCore.h"
#include "device/DeviceMessages.h"
#include "platform/HighResolutionClock.h"
#include "platform/KeyboardLayout.h"
#include "platform/MessageWindow.h"
#include "settings/BackupFiles.h"
#include "settings/ButtonTransfer.h"
#include "settings/FunctionCatalogue.h"
#include "settings/MacroFiles.h"
#include "settings/MacroTransfer.h"
#include "vmouse/server/MouseServer.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

namespace {

using namespace vespera;
using Clock = std::chrono::steady_clock;

struct Exchange {
  std::uint16_t command = 0;  // class << 8 | sub
  Clock::time_point written;
  Clock::time_point answered;
};

std::mutex timelineMutex;
std::vector<Exchange> timeline;
HidInputCallback driverCallback = nullptr;

int TimedWrite(std::uint16_t identifier, const std::uint8_t* report, std::uint32_t length, int instance) {
  {
    std::lock_guard lock(timelineMutex);
    timeline.push_back({static_cast<std::uint16_t>(report[0] << 8 | report[1]), Clock::now(), {}});
  }
  return HidDeviceApi().Write(identifier, report, length, instance);
}

void TimedCallback(std::uint32_t instance, const std::uint8_t* bytes, std::uint32_t length) {
  {
    std::lock_guard lock(timelineMutex);
    if (!timeline.empty() && timeline.back().answered == Clock::time_point{} && length == kHidInputLength &&
        (bytes[1] << 8 | bytes[2]) == timeline.back().command) {
      timeline.back().answered = Clock::now();
    }
  }
  driverCallback(instance, bytes, length);
}

void TimedSetCallback(HidInputCallback callback, int instance) {
  driverCallback = callback;
  HidDeviceApi().SetCallback(&TimedCallback, instance);
}

HidApi TimedApi() {
  HidApi api = HidDeviceApi();
  api.Write = &TimedWrite;
  api.SetCallback = &TimedSetCallback;
  return api;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> samples) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

void DispatchPending() {
  while (DispatchOnePendingMessage()) {
  }
}

struct Row {
  std::vector<double> reply;
  std::vector<double> after;
};

// Prints, per command, the median reply time and the median time from the reply to the next
// write, and the sums over the flow.
void PrintTimeline(const char* name, const std::vector<Exchange>& exchanges, Clock::time_point start,
                   Clock::time_point end) {
  std::map<std::uint16_t, Row> rows;
  double replySum = 0;
  double afterSum = 0;
  for (std::size_t i = 0; i < exchanges.size(); ++i) {
    const Exchange& e = exchanges[i];
    if (e.answered == Clock::time_point{}) continue;
    const double reply = Ms(e.answered - e.written);
    rows[e.command].reply.push_back(reply);
    replySum += reply;
    if (i + 1 < exchanges.size()) {
      const double after = Ms(exchanges[i + 1].written - e.answered);
      rows[e.command].after.push_back(after);
      afterSum += after;
    }
  }
  std::printf("%s: %zu exchanges in %.1f ms; replies %.1f ms, after the replies %.1f ms\n", name,
              exchanges.size(), Ms(end - start), replySum, afterSum);
  if (!exchanges.empty()) {
    std::printf("  before the first request %.1f ms, after the last reply %.1f ms\n",
                Ms(exchanges.front().written - start), Ms(end - exchanges.back().answered));
  }
  for (const auto& [command, row] : rows) {
    double after = 0;
    for (double a : row.after) after += a;
    std::printf("  %04x  x%-4zu reply median %.3f ms   after median %.3f ms   after sum %7.1f ms\n", command,
                row.reply.size(), Median(row.reply), Median(row.after), after);
  }
}

void TimeFlow(const char* name, int runs, const std::function<void()>& flow) {
  std::vector<Exchange> fastest;
  Clock::time_point fastestStart;
  Clock::time_point fastestEnd = Clock::time_point::max();
  for (int i = 0; i < runs; ++i) {
    {
      std::lock_guard lock(timelineMutex);
      timeline.clear();
    }
    const auto start = Clock::now();
    flow();
    const auto end = Clock::now();
    DispatchPending();
    FileWriteQueue::WaitForAll();
    if (fastest.empty() || end - start < fastestEnd - fastestStart) {
      std::lock_guard lock(timelineMutex);
      fastest = timeline;
      fastestStart = start;
      fastestEnd = end;
    }
  }
  PrintTimeline(name, fastest, fastestStart, fastestEnd);
}

void TimePauses() {
  std::vector<double> sleep1, sleep4, busy1;
  for (int i = 0; i < 200; ++i) {
    auto start = Clock::now();
    SleepMilliseconds(1);
    sleep1.push_back(Ms(Clock::now() - start));
    start = Clock::now();
    SleepMilliseconds(4);
    sleep4.push_back(Ms(Clock::now() - start));
    start = Clock::now();
    CUSBDriver::DelayMicroseconds(1000);
    busy1.push_back(Ms(Clock::now() - start));
  }
  std::printf("pauses: 1 ms sleep %.3f ms, 4 ms sleep %.3f ms, 1 ms busy wait %.3f ms (medians)\n",
              Median(sleep1), Median(sleep4), Median(busy1));
}

// What a macro write spends between its exchanges: the slot file read and the encoding.
void TimeSlotLoadAndEncoding() {
  std::vector<double> loads, encodes;
  for (int i = 0; i < 50; ++i) {
    MacroRecord loaded;
    auto start = Clock::now();
    LoadSlot(0, loaded, u"Macro");
    loads.push_back(Ms(Clock::now() - start));
    start = Clock::now();
    const DeviceMacro encoded = EncodeForDevice(loaded);
    encodes.push_back(Ms(Clock::now() - start));
  }
  std::printf("198-step slot: load %.3f ms, encode %.3f ms (medians)\n", Median(loads), Median(encodes));
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const HidApi api = TimedApi();
  bench::WineBenchMouse bench("vespera-exchange-timeline-bench", api);
  if (!bench.Ready()) return 1;
  CUSBDriver& driver = bench.driver;
  bench::NoWindow window;
  MainWindowCore core(driver, window, u"Macro");
  core.SetFirmwarePackage((bench.folder / "none.exe").u16string());
  bench::GiveEveryProfileAMacro(core, u"Macro");

  TimePauses();
  TimeFlow("bare exchanges through the driver (active profile read)", runs, [&] {
    for (int i = 0; i < 200; ++i) {
      std::uint8_t profile = 0;
      driver.GetActiveProfile(profile);
    }
  });
  TimeFlow("bare exchanges, 4 ms pause after each", runs, [&] {
    for (int i = 0; i < 100; ++i) {
      std::uint8_t profile = 0;
      driver.GetActiveProfile(profile);
      SleepMilliseconds(4);
    }
  });
  TimeFlow("bare exchanges, 1 ms busy pause after each", runs, [&] {
    for (int i = 0; i < 100; ++i) {
      std::uint8_t profile = 0;
      driver.GetActiveProfile(profile);
      CUSBDriver::DelayMicroseconds(1000);
    }
  });
  TimeFlow("profile name writes (1 ms busy pause after each)", runs, [&] {
    for (int i = 0; i < 100; ++i) driver.SetProfileName(0, u"Name");
  });
  TimeFlow("greeting", runs, [&] { core.OnDevicePlug(0, true); });
  TimeFlow("apply all profiles", runs, [&] { core.ApplyProfiles(false); });

  SaveProfileMacro(bench::KeyStrokes(u"Long", 198), 0, kFirstSlotDeviceIndex, u"Macro");
  ProfileRecord button4 = DefaultProfile();
  button4.buttons[3].SetFunctionCode(static_cast<std::uint16_t>(function::kMacroBase + 1));
  TimeSlotLoadAndEncoding();
  TimeFlow("a macro of 198 steps on button 4", runs, [&] {
    WriteButton(driver, 3, button4, true, u"Macro");
    driver.StoreSettings();
  });

  SettingsSession session{driver, core.Profiles(), window, u"Macro"};
  const std::u16string backup = (bench.folder / "full.mbf").u16string();
  SaveAllToFile(session, backup);
  TimeFlow("restore of a full backup", runs, [&] {
    LoadAllFromFile(session, backup, 0);
    core.SelectProfile(-1);
    core.ApplyProfiles(false);
    FileWriteQueue::WaitForAll();
  });

  return 0;
}

// The performance page under Wine, its window over the virtual mouse at 1 ms latency
// through HidDevice.dll: how long a slider move takes to show while the page's delayed
// writes send their blocks, how many SensorBlocks a two-second drag sends, and a restore
// of a full backup against its protocol floor (every exchange at one bare round trip plus
// the driver's pauses). Measures, asserts nothing.
//   performance_page_wine_bench [RUNS]   (default 5)
#include "../ConfigBenchWindow.h"
#include "../CommandFloor.h"
#include "WineBenchMouse.h"
#include "HidDevice.h"
#include "TimingHarness.h"
#include "common/FileWriteQueue.h"
#include "common/Folders.h"
#include "config_app/core/BackupFileCheck.h"
#include "config_app/core/MainWindowCore.h"
#include "config_app/pages/CCPISettingDlg.h"
#include "device/DeviceMessages.h"
#include "device/WireCommands.h"
#include "platform/KeyboardLayout.h"
#include "platform/MessageWindow.h"
#include "settings/BackupFiles.h"
#include "skin/SkinDocuments.h"
#include "vmouse/server/MouseServer.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

using namespace vespera;
using Clock = std::chrono::steady_clock;

constexpr std::u16string_view kMacroText = u"Macro";

void DispatchWaiting() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// Takes the thread's messages (the page's timers among them) for the time.
void PumpFor(std::chrono::milliseconds time) {
  const auto end = Clock::now() + time;
  while (Clock::now() < end) {
    DispatchWaiting();
    Sleep(1);
  }
}

double Median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

double Percentile99(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() * 99 / 100];
}

long SensorWrites(const vmouse::VirtualMouse& mouse) {
  const auto log = mouse.Log();
  return std::count_if(log.begin(), log.end(), [](const vmouse::LoggedReport& report) {
    return report.direction == vmouse::LoggedReport::Direction::Received && report.bytes[0] == kWriteSettingClass &&
           report.bytes[1] == kPerformanceSub;
  });
}

// A drag of the X slider as the pointer's messages reach it: a move every `step`, with a
// still pause of `pause` after every `pauseEvery` of drag time. Each move's time runs from
// its message to the slider repainted, with whatever timer fell due handled on the way.
std::vector<double> Drag(HWND slider, std::chrono::milliseconds length, std::chrono::milliseconds step,
                         std::chrono::milliseconds pauseEvery, std::chrono::milliseconds pause) {
  RECT client{};
  GetClientRect(slider, &client);
  std::vector<double> samples;
  SendMessageW(slider, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.right / 2, 10));
  const auto start = Clock::now();
  auto nextPause = start + pauseEvery;
  for (int move = 0; Clock::now() - start < length; ++move) {
    const int x = 20 + (move * 37) % (client.right - 40);
    const auto before = Clock::now();
    SendMessageW(slider, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, 10));
    DispatchWaiting();
    UpdateWindow(GetParent(slider));
    GdiFlush();
    samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - before).count());
    Sleep(static_cast<DWORD>(step.count()));
    if (pauseEvery.count() > 0 && Clock::now() >= nextPause) {
      PumpFor(pause);
      nextPause = Clock::now() + pauseEvery;
    }
  }
  SendMessageW(slider, WM_LBUTTONUP, 0, MAKELPARAM(client.right / 2, 10));
  PumpFor(std::chrono::milliseconds(300));
  return samples;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  bench::WineBenchMouse bench("vespera-performance-page-bench");
  if (!bench.Ready()) return 1;
  const std::filesystem::path& folder = bench.folder;
  vmouse::VirtualMouse& mouse = bench.mouse;
  CUSBDriver& driver = bench.driver;
  std::u16string programFolder(reinterpret_cast<const char16_t*>(VESPERA_PROGRAM_FOLDER_W L"\\"));
  std::replace(programFolder.begin(), programFolder.end(), u'/', u'\\');
  LoadSkinDocuments(programFolder);

  bench::NoWindow window;
  MainWindowCore core(driver, window, std::u16string(kMacroText));
  core.SetFirmwarePackage((folder / "none.exe").u16string());
  bench::GiveEveryProfileAMacro(core, kMacroText);
  SettingsSession session{driver, core.Profiles(), window, std::u16string(kMacroText)};

  // --- the page's slider ---
  CCPISettingDlg page(u"1920x1080");
  if (!page.CreateFromTemplate(nullptr, kPopupTemplate)) return 1;
  page.Attach(session);
  page.SetConnected(true);
  page.Refresh();
  SetWindowPos(page.Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  UpdateWindow(page.Handle());
  DispatchWaiting();
  const HWND slider = GetDlgItem(page.Handle(), kSliderX);
  if (slider == nullptr) return 1;

  std::vector<double> moves;
  for (int run = 0; run < runs; ++run) {
    const std::vector<double> samples =
        Drag(slider, std::chrono::seconds(2), std::chrono::milliseconds(8), std::chrono::milliseconds(300),
             std::chrono::milliseconds(130));
    moves.insert(moves.end(), samples.begin(), samples.end());
  }
  std::printf("slider move repainted, blocks sent in the pauses: median %6.2f ms   p99 %6.2f ms   (%zu moves)\n",
              Median(moves), Percentile99(moves), moves.size());

  for (const auto& [name, pauseEvery] : {std::pair{"two-second drag without a pause", 0},
                                         std::pair{"two-second drag, 130 ms pause every 500 ms", 500}}) {
    mouse.ClearLog();
    const std::vector<double> samples = Drag(slider, std::chrono::seconds(2), std::chrono::milliseconds(10),
                                             std::chrono::milliseconds(pauseEvery), std::chrono::milliseconds(130));
    std::printf("%-46s %zu moves, %ld SensorBlocks sent\n", name, samples.size(), SensorWrites(mouse));
  }

  // --- a restore of a full backup ---
  const std::u16string backup = (folder / "full.mbf").u16string();
  SaveAllToFile(session, backup);
  const auto restore = [&] {
    if (!IsWholeBackupFile(backup)) return;
    LoadAllFromFile(session, backup, 0);
    core.SelectProfile(-1);
    core.ApplyProfiles(false);
    FileWriteQueue::WaitForAll();
  };
  mouse.ClearLog();
  restore();
  const auto log = mouse.Log();
  std::vector<double> samples;
  for (int run = 0; run < runs; ++run) {
    const auto start = Clock::now();
    restore();
    samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  const double floor = bench::FloorOfRequests(log, bench.exchangeMs);
  const double median = Median(samples);
  std::printf("restore of a full backup: floor %8.1f ms   median %8.1f ms   above floor %5.1f %%   (%zu requests)\n",
              floor, median, 100.0 * (median - floor) / floor, log.size() / 2);

  DestroyWindow(page.Handle());
  return 0;
}

// The macro page's own work under Wine, with its lists made as the page makes them and the
// virtual mouse at 1 ms latency served on the loopback network behind HidDevice.dll:
// - the slot list refreshed over 55 filled slot files: every file read, its row built and
//   the list refilled, the used slots counted (the memory gauge), the rows repainted; beside
//   it the same with the slots counted by reading every file again;
// - the event list refilled with a macro of 400 steps and repainted;
// - a macro of 198 steps dropped on a slot that three buttons play: the slot file, the
//   macro, the three buttons and the commits, against the floor of the commands it sends
//   (every exchange at one bare round trip through the DLL plus the driver's pause after it).
// Prints medians; measures, asserts nothing.
//   macro_page_wine_bench [RUNS]   (default 60)
#include "../CommandFloor.h"
#include "WineBenchMouse.h"
#include "common/SkinResources.h"
#include "macro_lists/CBtnNameMenu.h"
#include "macro_lists/CEventBtnMenu.h"
#include "macro_lists/ListFill.h"
#include "settings/FunctionCatalogue.h"
#include "settings/MacroFiles.h"
#include "settings/MacroTransfer.h"
#include "settings/SlotStore.h"
#include "skin/CBaseDlg.h"
#include "skin/GdiplusSession.h"
#include "skin/MenuSkin.h"
#include "skin/SkinDocuments.h"
#include "wintk/CApplication.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace vespera;

constexpr std::u16string_view kMacroText = u"Macro";
constexpr std::u16string_view kSection = u"SCRIPT_SETTING";
constexpr int kDroppedSlot = 12;  // group 1: the drop selects profile 2 first
constexpr int kDroppedSteps = 198;
constexpr std::uint16_t kSlotFunctionCode = 0xFF;  // what a slot's macro is stored under

// The main window as the page's drop sees it, without its progress window: the waits it
// would hold that window for are added up instead of slept, as they are no mouse time.
class CountingHost : public SettingsHost {
 public:
  void DispatchOnePendingMessage() override { vespera::DispatchOnePendingMessage(); }
  void SetBusy(bool) override {}
  void ShowProgress() override {}
  void SetProgress(int) override {}
  void HideProgress() override {}
  void Wait(std::uint32_t milliseconds) override { waitedMs += milliseconds; }
  void PostToMainWindow(std::uint32_t, std::uintptr_t, std::intptr_t) override {}
  std::uint32_t waitedMs = 0;
};

// Key strokes with a short wait between them, as a recording keeps them: press, release, wait.
MacroRecord Recorded(std::u16string name, int steps) {
  MacroRecord record;
  record.name = std::move(name);
  for (int i = 0; i < steps; ++i) {
    MacroEvent& event = record.events[static_cast<std::size_t>(i)];
    const int stroke = i / 3;
    if (i % 3 == 2) {
      event = {0, kWaitEvent, 0, 30u + static_cast<std::uint32_t>(stroke % 7) * 15u, 0};
    } else {
      event = {static_cast<std::uint8_t>(i % 3), static_cast<std::uint8_t>(0x04 + stroke % 26), 0, 10, 0};
    }
  }
  return record;
}

// Every kind of step the editor shows, 400 of them.
MacroRecord FullMacro() {
  MacroRecord record;
  record.name = u"Every step";
  const std::uint8_t codes[] = {0x04, kWaitEvent, 0x04, kLeftButtonEvent, kWheelEvent, kMovementEvent};
  for (int j = 0; j < kMacroEventCount; ++j) {
    MacroEvent& event = record.events[static_cast<std::size_t>(j)];
    event.code = codes[j % 6];
    event.flag = static_cast<std::uint8_t>(j / 6 % 2);
    event.delay = event.code == kWaitEvent ? 20u + static_cast<std::uint32_t>(j) : 0u;
    if (event.code == kMovementEvent) event.SetMovement(static_cast<std::int16_t>(j), -7);
  }
  return record;
}

// 55 slot files with names a player gives and 6 to 198 steps, sizes spread over the range.
void FillSlotFiles() {
  constexpr std::array<std::u16string_view, 8> kNames = {u"Reload",     u"Build order", u"Rapid fire",
                                                         u"Sprint jump", u"Quick save",  u"Signature",
                                                         u"Copy path",   u"Loadout"};
  for (int slot = 0; slot < kSlotCount; ++slot) {
    std::u16string name(kNames[static_cast<std::size_t>(slot) % kNames.size()]);
    name += u' ';
    for (char c : std::to_string(slot + 1)) name += static_cast<char16_t>(c);
    const int steps = 6 + (slot * 71) % (kDroppedSteps - 5);
    SaveProfileMacro(Recorded(std::move(name), steps), slot / kSlotsPerGroup, slot % kSlotsPerGroup + kFirstSlotDeviceIndex,
                     kMacroText);
  }
}

// A few buttons of the profiles play slots, so the rows name their profiles.
void AssignSomeSlots(ProfileSet& profiles) {
  for (ProfileRecord& record : profiles.profiles) record = DefaultProfile();
  for (int p = 0; p < kProfileCount; ++p) {
    profiles.profiles[p].buttons[3].SetFunctionCode(static_cast<std::uint16_t>(function::kMacroBase + 1 + 11 * p));
    profiles.profiles[p].buttons[4].SetFunctionCode(static_cast<std::uint16_t>(function::kMacroBase + 1 + 11 * p + 5));
  }
}

// The list made as the page makes its lists: skinned from the key of the page's section,
// fixed, every row, a child of the page at its place in the layout.
void MakePageList(CBtnMenu& list, CBaseDlg& page, std::u16string_view key, bool numbered) {
  MenuSkin skin;
  skin.Load({u"1920x1080", key, kSection, key});
  skin.Apply(list);
  MenuStyle& style = list.Style();
  style.fixedList = true;
  style.allRows = true;
  style.numbering = numbered;
  const Placement place = ParsePlacement(Skin().layout.LookupText(kSection, key));
  style.position = {place.left, place.top};
  list.CreateFromTemplate(page.Handle(), kChildTemplate);
}

void PaintNow(HWND window) {
  UpdateWindow(window);
  RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  GdiFlush();
}

// Samples of one piece of work, in milliseconds.
class Timings {
 public:
  explicit Timings(const char* name) : name_(name) {}
  void Time(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    samples_.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  void Print() {
    std::sort(samples_.begin(), samples_.end());
    std::printf("%-46s median %7.2f ms   p99 %7.2f ms   fastest %7.2f ms   (%zu runs)\n", name_, Median(),
                samples_[samples_.size() * 99 / 100], samples_.front(), samples_.size());
  }

 private:
  double Median() const { return samples_[samples_.size() / 2]; }
  const char* name_;
  std::vector<double> samples_;
};

// Each run times the whole refresh and then its parts one after the other, so that the
// parts and the whole see the same load of the machine.
void MeasureLists(CBaseDlg& page, const ProfileSet& profiles, int runs) {
  CBtnNameMenu slots(page.Handle());
  MakePageList(slots, page, u"LIST_NAME", true);
  CEventBtnMenu events(page.Handle());
  events.LoadImages();
  MakePageList(events, page, u"LIST_MACRO", false);
  ShowWindow(page.Handle(), SW_SHOW);
  PaintNow(page.Handle());

  Timings refresh("slot list refreshed over 55 slot files");
  Timings countedApart("  the same, the used slots counted apart");
  Timings reads("  the 55 slot files read");
  Timings fill("  the list refilled, before its paint");
  Timings paint("  every row repainted");
  Timings eventRefill("event list refilled with 400 steps");
  const MacroRecord full = FullMacro();
  int usedSlots = 0;
  for (int run = 0; run < runs; ++run) {
    refresh.Time([&] {
      const int selected = slots.Selected();
      usedSlots = static_cast<int>(FillSlotList(slots, Skin().language, profiles, kMacroText).count());
      slots.SelectItem(selected >= 0 ? selected : 0, false);
      PaintNow(slots.Handle());
    });
    countedApart.Time([&] {
      FillSlotList(slots, Skin().language, profiles, kMacroText);
      usedSlots = CountUsedSlots(kMacroText);
      PaintNow(slots.Handle());
    });
    reads.Time([] {
      MacroRecord record;
      for (int slot = 0; slot < kSlotCount; ++slot) LoadSlot(slot, record, kMacroText);
    });
    fill.Time([&] { FillSlotList(slots, Skin().language, profiles, kMacroText); });
    PaintNow(slots.Handle());
    RedrawWindow(slots.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    paint.Time([&] { PaintNow(slots.Handle()); });
    eventRefill.Time([&] {
      FillEventList(events, Skin().language, full, kMacroEventCount);
      events.RefreshList(events.Top());
      PaintNow(events.Handle());
    });
  }
  for (Timings* timings : {&refresh, &countedApart, &reads, &fill, &paint, &eventRefill}) timings->Print();
  std::printf("(%d slots in use, %zu slot rows, %zu event rows)\n", usedSlots, slots.Items().size(),
              events.Items().size());
  slots.CloseMenu();
  events.CloseMenu();
}

void MeasureDrop(bench::WineBenchMouse& bench, ProfileSet& profiles, int runs) {
  for (ProfileRecord& record : profiles.profiles) record = DefaultProfile();
  profiles.currentProfile = 0;
  const std::uint16_t code = static_cast<std::uint16_t>(function::kMacroBase + 1 + kDroppedSlot);
  const std::pair<int, int> players[] = {{0, 3}, {1, 4}, {3, 2}};  // profile, button
  for (const auto& [profile, button] : players) profiles.profiles[profile].buttons[button].SetFunctionCode(code);
  CountingHost host;
  SettingsSession session{bench.driver, profiles, host, std::u16string(kMacroText)};
  const MacroRecord dropped = Recorded(u"Dropped", kDroppedSteps);
  std::printf("bare round trip through HidDevice.dll at 1 ms latency: median %.3f ms\n", bench.exchangeMs);
  bench::MeasureAgainstFloor("198 steps on a slot 3 play", bench.mouse, bench.exchangeMs, runs,
                             [&] { StoreSlot(session, dropped, kDroppedSlot, true); });
  // Where the time above the floor goes: the macro's own transfer, measured alone the
  // same way, and the files the drop writes and reads beside the mouse.
  bench::MeasureAgainstFloor("the 198 steps alone", bench.mouse, bench.exchangeMs, runs, [&] {
    DownloadMacro(bench.driver, static_cast<std::uint16_t>(kDroppedSlot % kSlotsPerGroup + kFirstSlotDeviceIndex),
                  kSlotFunctionCode, dropped);
  });
  Timings files("  the slot file written, read by 3 buttons");
  for (int run = 0; run < runs; ++run) {
    files.Time([&] {
      const int group = kDroppedSlot / kSlotsPerGroup;
      const int deviceIndex = kDroppedSlot % kSlotsPerGroup + kFirstSlotDeviceIndex;
      SaveProfileMacro(dropped, group, deviceIndex, kMacroText);
      MacroRecord read;
      for (int b = 0; b < 3; ++b) LoadProfileMacro(read, group, deviceIndex, kMacroText);
    });
  }
  files.Print();
  // The driver spins through its pauses; on a loaded machine the spinning thread loses the
  // core now and then, and a pause lasts longer than asked.
  Timings pauses("  the macro's 57 ms of pauses, spun alone");
  for (int run = 0; run < runs; ++run) {
    pauses.Time([] {
      CUSBDriver::DelayMicroseconds(1000);
      for (int packet = 0; packet < 14; ++packet) CUSBDriver::DelayMicroseconds(4000);
    });
  }
  pauses.Print();
  bench.mouse.ClearLog();
  StoreSlot(session, dropped, kDroppedSlot, true);
  bench::DispatchPending();
  const auto log = bench.mouse.Log();
  const long exchanges = std::count_if(log.begin(), log.end(), [](const vmouse::LoggedReport& report) {
    return report.direction == vmouse::LoggedReport::Direction::Received;
  });
  std::printf("(%ld exchanges, %.0f ms of the floor in the driver's pauses)\n", exchanges,
              bench::FloorOfRequests(log, 0));
  std::printf("(the page holds its progress window %u ms more per drop, outside the floor and the time)\n",
              host.waitedMs / static_cast<std::uint32_t>(runs + 2));
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
  const OleSession ole;
  const GdiplusSession gdiplus;
  bench::WineBenchMouse bench("vespera-macro-page-wine-bench");
  if (!bench.Ready()) return 1;
  std::u16string programFolder(reinterpret_cast<const char16_t*>(VESPERA_PROGRAM_FOLDER_W L"\\"));
  std::replace(programFolder.begin(), programFolder.end(), u'/', u'\\');
  LoadSkinDocuments(programFolder);

  CBaseDlg page(u"", u"MACRO_PAGE_BENCH");
  page.CreateFromTemplate(nullptr, kPopupTemplate);
  SetWindowPos(page.Handle(), nullptr, 0, 0, 880, 720, SWP_NOZORDER | SWP_NOACTIVATE);
  ProfileSet profiles;
  AssignSomeSlots(profiles);
  FillSlotFiles();
  MeasureLists(page, profiles, runs);
  MeasureDrop(bench, profiles, runs);
  return 0;
}

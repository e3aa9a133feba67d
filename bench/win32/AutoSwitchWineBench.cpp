// The auto-switch run as the service makes it, timed under Wine: the system's process
// snapshot and foreground process, the walk over a snapshot of 300 processes, and the five
// link checks with the real shortcut resolution (four links are program paths, one a
// shortcut file that leads to the game). Prints the median and the 99th percentile.
#include "TimingHarness.h"
#include "platform/Processes.h"
#include "platform/win32/Shell.h"
#include "service/AutoSwitch.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using namespace vespera;
using bench::Report;

}  // namespace

int main() {
  std::vector<ProcessEntry> snapshot;
  for (std::uint32_t i = 1; i <= 300; ++i) snapshot.push_back({4 * i, u"process.exe"});
  snapshot.back().programFile = u"ArenaGame.exe";
  const std::array<std::u16string, 5> links = {u"C:\\Program Files\\Editor\\editor.exe", u"D:\\Games\\racer.exe", u"",
                                               u"C:\\nowhere\\Shooter.lnk", u"E:\\Games\\Arena\\ARENAGAME.EXE"};
  const ShortcutResolver resolve = [](std::u16string_view link, std::u16string& target) {
    return ResolveShortcut(link, target);
  };

  Report("system snapshot and foreground process", [] { TakeProcessSnapshot(); ForegroundProcessId(); }, 1000);
  Report("walk of 300 processes, five links resolved", [&] {
    const auto program = ForegroundProgramFile(snapshot.back().id, snapshot);
    FindLinkedProfile(*program, links, resolve);
  }, 1000);
  Report("foreground program asked directly", [] { ForegroundProgram(); }, 1000);
  Report("whole run as the service makes it", [&] {
    const auto program = ForegroundProgram();
    FindLinkedProfile(program.value_or(u"ArenaGame.exe"), links, resolve);
  }, 1000);
  return 0;
}

// One run of the profile auto-switch's decision: the walk over a snapshot of 300 processes
// to the foreground one, and the five link checks, the last link matching (the longest
// path through the checks). Also the host's own process snapshot, for scale.
#include "service/AutoSwitch.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

namespace {

using namespace vespera;

std::vector<ProcessEntry> Snapshot(std::size_t count) {
  std::vector<ProcessEntry> snapshot;
  for (std::size_t i = 0; i < count; ++i) {
    snapshot.push_back({static_cast<std::uint32_t>(4 * (i + 1)), u"process" + std::u16string(1, u'a' + i % 26) + u".exe"});
  }
  snapshot.back().programFile = u"ArenaGame.exe";
  return snapshot;
}

const std::array<std::u16string, 5> kLinks = {
    u"C:\\Program Files\\Editor\\editor.exe", u"D:\\Games\\Racer\\racer.exe", u"",
    u"C:\\Users\\me\\Desktop\\Shooter.lnk", u"E:\\Games\\Arena\\ARENAGAME.EXE"};

void BM_AutoSwitchDecision(benchmark::State& state) {
  const std::vector<ProcessEntry> snapshot = Snapshot(300);
  const std::uint32_t foreground = snapshot.back().id;
  const ShortcutResolver noShortcuts = [](std::u16string_view, std::u16string&) { return false; };
  for (auto _ : state) {
    const auto program = ForegroundProgramFile(foreground, snapshot);
    benchmark::DoNotOptimize(FindLinkedProfile(*program, kLinks, noShortcuts));
  }
}
BENCHMARK(BM_AutoSwitchDecision)->Unit(benchmark::kMicrosecond);

void BM_HostProcessSnapshot(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(TakeProcessSnapshot());
}
BENCHMARK(BM_HostProcessSnapshot)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// The macro folder's tree: a rescan and a fill of the list over 1,000 macro files in 100
// folders, every folder expanded (1,100 items), as after each change on disk.
//   build/host/bench/file_tree_bench

#include <benchmark/benchmark.h>

#include "skin/CFileList.h"
#include "support/RecordingFileList.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 10;

// The folders, each with its macro files, below a new temporary folder.
std::u16string MakeMacroFolder(const vespera::test::TempFolder& temp) {
  for (int f = 0; f < kFolders; ++f) {
    const fs::path folder = temp.Path() / ("Folder " + std::to_string(f));
    fs::create_directories(folder);
    for (int n = 0; n < kFilesPerFolder; ++n) std::ofstream(folder / ("Macro " + std::to_string(n) + ".mcm")) << "x";
  }
  return temp.Path().u16string() + u"/";
}

void BM_RescanAndFill(benchmark::State& state) {
  const vespera::test::TempFolder temp;
  const std::u16string root = MakeMacroFolder(temp);
  vespera::CFileList tree;
  vespera::test::RecordingFileList list;
  tree.BuildFileTree(root, &list);
  tree.FillFileList(-1, &list);
  for (int f = kFolders - 1; f >= 0; --f) tree.ToggleFolder(f);
  list.SetRedraw(false);
  for (auto _ : state) {
    tree.BuildFileTree(root, &list);
    tree.FillFileList(-1, &list);
  }
  state.counters["items"] = static_cast<double>(list.ItemCount());
}
BENCHMARK(BM_RescanAndFill)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

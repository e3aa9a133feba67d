/*
 * Each TempFolder creates its own folder under the system temp directory and removes it, with all
 * its contents, when destroyed. File and WriteFile build paths inside that folder, and ReadBytes
 * reads a whole file back.
 */
#include "support/TempFolder.h"

#include "common/FileWriteQueue.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>

namespace vespera::test {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
  // The clock stamp tells runs apart, and the counter tells apart folders made at the same tick,
  // for example vespera-test-<stamp>-0 and vespera-test-<stamp>-1.
  static std::atomic<unsigned> counter{0};
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  path_ = fs::temp_directory_path() /
          ("vespera-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
  fs::create_directories(path_);
}

TempFolder::~TempFolder() {
  // A settings file still being written in the background would land in a removed folder.
  FileWriteQueue::WaitForAll();
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing inside the destructor.
  fs::remove_all(path_, ignored);
}

std::u16string TempFolder::File(std::u16string_view name) const {
  // make_preferred turns forward slashes into the platform's separator.
  return (path_ / fs::path(name)).make_preferred().u16string();
}

std::u16string TempFolder::WriteFile(std::u16string_view name, std::string_view bytes) const {
  const fs::path file = path_ / fs::path(name);
  // trunc replaces an existing file; if the file cannot be opened, nothing is written but the path
  // is still returned.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return fs::path(file).make_preferred().u16string();
}

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A missing or unreadable file gives an empty string.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace vespera::test

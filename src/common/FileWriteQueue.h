#pragma once
// Settings files written by one background thread, so that a transfer with the mouse does
// not wait for the disk between its commands. A write is posted with the path it writes;
// every IniFile operation on that path first waits until no posted write to it is queued or
// running, so every reader and writer sees the file as if the write had been made at once.
// Writes run one at a time in the order posted. The writing thread itself never waits.
//
// Whoever hands the files to another program (or ends the process) calls WaitForAll first.

#include <functional>
#include <string>
#include <string_view>

namespace vespera {

class FileWriteQueue {
 public:
  // `write` runs on the background thread; it must own everything it uses.
  static void Post(std::u16string path, std::function<void()> write);
  static void WaitFor(std::u16string_view path);
  static void WaitForAll();
};

}  // namespace vespera

// Settings files written in the background: whatever reads or writes a file through IniFile
// sees it as if every write posted before had been made at once.
#include "common/FileWriteQueue.h"

#include "common/IniFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace vespera {
namespace {

using namespace std::chrono_literals;

class FileWriteQueueTest : public ::testing::Test {
 protected:
  // A write that takes its time, as a slow disk would; it ends with `value` in the file.
  void PostSlowWrite(std::u16string value, std::chrono::milliseconds slowness = 150ms) {
    FileWriteQueue::Post(ini_.Path(), [this, value, slowness] {
      std::this_thread::sleep_for(slowness);
      ini_.WriteString(u"S", u"K", value);
    });
  }
  std::u16string Stored() const { return ini_.ReadString(u"S", u"K", u"none"); }

  test::TempFolder temp_;
  IniFile ini_{temp_.File(u"queued.ini")};
};

TEST_F(FileWriteQueueTest, AReadWaitsForTheWritesPostedBeforeIt) {
  PostSlowWrite(u"posted");
  EXPECT_EQ(Stored(), u"posted");
}

TEST_F(FileWriteQueueTest, WritesKeepTheirOrderWithThoseMadeAtOnce) {
  for (int i = 0; i < 20; ++i) PostSlowWrite(std::u16string(1, static_cast<char16_t>(u'a' + i)), 1ms);
  EXPECT_EQ(Stored(), u"t") << "the last posted";
  PostSlowWrite(u"posted");
  ini_.WriteString(u"S", u"K", u"direct");
  EXPECT_EQ(Stored(), u"direct") << "a direct write after a posted one lands last";
}

TEST_F(FileWriteQueueTest, AnotherFileDoesNotWaitAndWaitForAllDrainsTheQueue) {
  std::atomic<bool> written{false};
  FileWriteQueue::Post(temp_.File(u"other.ini"), [&] {
    std::this_thread::sleep_for(150ms);
    written = true;
  });
  EXPECT_EQ(Stored(), u"none");
  FileWriteQueue::WaitForAll();
  EXPECT_TRUE(written);
}

TEST_F(FileWriteQueueTest, AWriteThatFailsLeavesTheQueueWorking) {
  FileWriteQueue::Post(ini_.Path(), [] { throw std::runtime_error("disk gone"); });
  PostSlowWrite(u"after", 1ms);
  EXPECT_EQ(Stored(), u"after");
}

}  // namespace
}  // namespace vespera

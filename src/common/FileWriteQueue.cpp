#include "common/FileWriteQueue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace vespera {

namespace {

thread_local bool onWriterThread = false;

struct PostedWrite {
  std::u16string path;
  std::function<void()> write;
};

class WriterThread {
 public:
  ~WriterThread() {
    {
      std::unique_lock lock(mutex_);
      stopping_ = true;
    }
    posted_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  void Post(std::u16string path, std::function<void()> write) {
    std::unique_lock lock(mutex_);
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    queue_.push_back({std::move(path), std::move(write)});
    posted_.notify_all();
  }

  void WaitFor(std::u16string_view path) {
    if (onWriterThread) return;
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return !Pending(path); });
  }

  void WaitForAll() {
    if (onWriterThread) return;
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return queue_.empty(); });
  }

 private:
  // The front of the queue is the write running, or about to run.
  bool Pending(std::u16string_view path) const {
    for (const PostedWrite& posted : queue_) {
      if (posted.path == path) return true;
    }
    return false;
  }

  void Run() {
    onWriterThread = true;
    std::unique_lock lock(mutex_);
    for (;;) {
      posted_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;
      std::function<void()> write = queue_.front().write;
      lock.unlock();
      RunQuietly(write);
      lock.lock();
      queue_.pop_front();
      done_.notify_all();
    }
  }

  // A write that fails leaves its file as the write left it; it never ends the thread.
  static void RunQuietly(const std::function<void()>& write) {
    try {
      write();
    } catch (...) {
    }
  }

  std::mutex mutex_;
  std::condition_variable posted_;
  std::condition_variable done_;
  std::deque<PostedWrite> queue_;
  bool stopping_ = false;
  std::thread thread_;
};

WriterThread& Writer() {
  static WriterThread writer;
  return writer;
}

}  // namespace

void FileWriteQueue::Post(std::u16string path, std::function<void()> write) {
  Writer().Post(std::move(path), std::move(write));
}

void FileWriteQueue::WaitFor(std::u16string_view path) { Writer().WaitFor(path); }

void FileWriteQueue::WaitForAll() { Writer().WaitForAll(); }

}  // namespace vespera

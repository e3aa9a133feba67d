#pragma once
// Drags as a person makes them, for the drag-and-drop tests and benchmarks: the window
// thread runs the system's drag loop while a thread of its own presses the left button,
// moves a little inside the source, goes through the stops and releases the button (or
// presses Escape), with a pause between events as a hand makes them.

#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <vector>

namespace vespera::test {

struct DragPath {
  DragPath(POINT start, std::vector<POINT> path, bool escape = false,
           std::function<void(std::size_t)> callback = {})
      : from(start), stops(std::move(path)), cancel(escape), atStop(std::move(callback)) {}

  POINT from{};
  std::vector<POINT> stops;  // the last is where the button is released
  bool cancel = false;       // Escape at the last stop instead of a release
  // Called on the drag's thread at each stop, after the pointer has rested there.
  std::function<void(std::size_t stop)> atStop;
  std::chrono::milliseconds pause{15};
};

class PersonDrag {
 public:
  explicit PersonDrag(DragPath path);
  ~PersonDrag();
  PersonDrag(const PersonDrag&) = delete;
  PersonDrag& operator=(const PersonDrag&) = delete;

  bool Done() const { return done_; }
  // Pumps the window thread's messages until the drag's input is all sent and the
  // condition holds, five seconds at the most; whether it holds.
  bool PumpUntilDone(const std::function<bool()>& condition);

 private:
  static DWORD WINAPI Run(void* self);
  void Drive();

  DragPath path_;
  std::atomic<bool> done_{false};
  HANDLE thread_ = nullptr;
};

// The pointer's shape now, as the screen shows it.
HCURSOR ShownCursor();

// The centre of a window on the screen, and a point moved from it.
POINT CentreOf(HWND window);
POINT Offset(POINT point, int dx, int dy);

}  // namespace vespera::test

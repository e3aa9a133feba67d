/*
 * Sends a drag as real input from its own thread while the test's thread keeps pumping messages,
 * so the drag loop there receives each event as it comes. The constructor starts the thread at
 * Run, which only calls Drive. Drive walks path_ with a pause after each event and sets done_ once
 * the button is up. PumpUntilDone and the destructor both wait by pumping rather than blocking,
 * because the injected input moves on only through the window thread's loop.
 */
#include "win32/DragTestSupport.h"

#include "support/PointerInput.h"
#include "win32/SkinTestSupport.h"

namespace vespera::test {

PersonDrag::PersonDrag(DragPath path) : path_(std::move(path)) {
  thread_ = CreateThread(nullptr, 0, &PersonDrag::Run, this, 0, nullptr);
}

PersonDrag::~PersonDrag() {
  if (thread_ == nullptr) return;
  while (WaitForSingleObject(thread_, 0) == WAIT_TIMEOUT) PumpFor(std::chrono::milliseconds(5));
  CloseHandle(thread_);
}

DWORD WINAPI PersonDrag::Run(void* self) {
  static_cast<PersonDrag*>(self)->Drive();
  return 0;
}

void PersonDrag::Drive() {
  const auto pause = [&] { Sleep(static_cast<DWORD>(path_.pause.count())); };
  MoveTo(path_.from);
  pause();
  MouseButton(true);
  pause();
  MoveTo(Offset(path_.from, 10, 0));  // the move that starts the drag, still on the source
  pause();
  for (std::size_t stop = 0; stop < path_.stops.size(); ++stop) {
    MoveTo(path_.stops[stop]);
    pause();
    MoveTo(Offset(path_.stops[stop], 1, 1));  // resting there: the target hears a drag over
    pause();
    pause();
    if (path_.atStop) path_.atStop(stop);
  }
  if (path_.cancel) PressKey(VK_ESCAPE);
  pause();
  MouseButton(false);
  pause();
  done_ = true;
}

bool PersonDrag::PumpUntilDone(const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!(done_ && condition()) && std::chrono::steady_clock::now() < end) PumpFor(std::chrono::milliseconds(5));
  return done_ && condition();
}

HCURSOR ShownCursor() {
  CURSORINFO info{};
  info.cbSize = sizeof info;
  GetCursorInfo(&info);
  return info.hCursor;
}

POINT CentreOf(HWND window) {
  RECT area{};
  GetWindowRect(window, &area);
  return {(area.left + area.right) / 2, (area.top + area.bottom) / 2};
}

POINT Offset(POINT point, int dx, int dy) { return {point.x + dx, point.y + dy}; }

}  // namespace vespera::test

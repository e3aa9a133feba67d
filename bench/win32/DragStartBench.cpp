// Under Wine: from the move that starts a drag (the left button pressed on a drag source
// 15 ms before, as a hand does) to the drag image on the screen beside the pointer. The
// drag then ends on an empty spot. Prints median and 99th percentile.
#include "TimingHarness.h"
#include "skin/CBaseDlg.h"
#include "skin/CBitmapBtn.h"
#include "support/PointerInput.h"
#include "wintk/CApplication.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <vector>

using namespace vespera;

namespace {

// The drag picture's top-left quarter should be red, and it is sought 6 px right of and below the
// pointer.
constexpr COLORREF kImageCorner = RGB(255, 0, 0);  // the picture's top-left quarter
constexpr int kRuns = 30;

// Shared by the main thread and Drive. Only Drive appends to microseconds, and main reads them
// after `done` turns true.
struct Drags {
  POINT source{};
  std::vector<double> microseconds;
  std::atomic<bool> done{false};
};

bool ImageBeside(POINT pointer) {
  HDC screen = GetDC(nullptr);
  // Reads one pixel from the whole screen, so the image counts wherever the drag draws it.
  const COLORREF colour = GetPixel(screen, pointer.x + 6, pointer.y + 6);
  ReleaseDC(nullptr, screen);
  return colour == kImageCorner;
}

// Moves the pointer from a second thread, so the main thread stays free to pump the messages that
// start the drag and draw its image.
DWORD WINAPI Drive(void* context) {
  auto& drags = *static_cast<Drags*>(context);
  for (int run = 0; run < kRuns; ++run) {
    test::MoveTo(drags.source);
    Sleep(20);
    test::MouseButton(true);
    // The button is held 15 ms before the move, as a hand would.
    Sleep(15);
    // A 10 px move off the press point starts the drag.
    const POINT start{drags.source.x + 10, drags.source.y};
    const auto before = std::chrono::steady_clock::now();
    test::MoveTo(start);
    // Polls without sleeping; after 2 s without the image the wait ends, and that 2 s is still
    // recorded as a sample.
    while (!ImageBeside(start) && std::chrono::steady_clock::now() - before < std::chrono::seconds(2)) {
    }
    drags.microseconds.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - before).count());
    // Ends the drag on a spot away from the source before the button is released.
    test::MoveTo({drags.source.x + 200, drags.source.y + 150});
    Sleep(20);
    test::MouseButton(false);
    Sleep(40);
  }
  drags.done = true;
  return 0;
}

}  // namespace

int main() {
  const OleSession ole;
  // Forms the skin folder with a trailing separator and backslashes only.
  std::u16string folder(reinterpret_cast<const char16_t*>(VESPERA_PROGRAM_FOLDER_W L"\\"));
  std::replace(folder.begin(), folder.end(), u'/', u'\\');
  LoadSkinDocuments(folder);
  CBaseDlg page(u"", u"DRAG_BENCH");
  page.CreateFromTemplate(nullptr, kPopupTemplate);
  SetWindowPos(page.Handle(), HWND_TOPMOST, 100, 100, 500, 400, SWP_SHOWWINDOW);
  SetForegroundWindow(page.Handle());
  CBitmapBtn source;
  source.Create(page.Handle(), {40, 40, 160, 84});
  source.SetDragSource(true);
  source.SetDragId(0x4601);
  source.SetDragImageFile(std::u16string(reinterpret_cast<const char16_t*>(VESPERA_PICTURE_FIXTURES_W L"\\quadrants.png")));

  Drags drags;
  RECT area{};
  GetWindowRect(source.Handle(), &area);
  drags.source = {(area.left + area.right) / 2, (area.top + area.bottom) / 2};
  HANDLE thread = CreateThread(nullptr, 0, &Drive, &drags, 0, nullptr);
  MSG message;
  // Pumps messages, then waits at most 5 ms for new input or the thread, until every run is done.
  while (!drags.done) {
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    MsgWaitForMultipleObjects(1, &thread, FALSE, 5, QS_ALLINPUT);
  }
  CloseHandle(thread);
  std::sort(drags.microseconds.begin(), drags.microseconds.end());
  // The p99 column prints the slowest of the 30 samples.
  std::printf("%-46s median %8.2f ms   p99 %8.2f ms   (%d runs)\n", "drag start to drag image on screen",
              drags.microseconds[drags.microseconds.size() / 2] / 1000.0, drags.microseconds.back() / 1000.0, kRuns);
  return 0;
}

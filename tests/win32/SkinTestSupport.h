#pragma once
// What the skinned-window tests share: the build's program folder with its skin documents
// loaded, pictures made in memory, mouse input sent to a window, and screenshots.

#include "wintk/Handles.h"
#include "skin/CBitmapBtn.h"
#include "program/AccessibleCalls.h"
#include "skin/Pictures.h"
#include "support/PointerInput.h"

#include <gtest/gtest.h>
#include <oleacc.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vespera::test {

// The build's program folder, with a trailing backslash; its skin documents are loaded
// into the process's documents on first use.
const std::u16string& SkinProgramFolder();

// A 32-bit picture whose pixel (x, y) is colour(x, y) as 0x00RRGGBB.
UniqueBitmap MakePicture(int width, int height, const std::function<std::uint32_t(int x, int y)>& colour);
// The colour of a pixel of a picture, 0x00RRGGBB.
std::uint32_t PixelOf(HBITMAP picture, int x, int y);

// What a button draws when its parent asks it to, with the item state's flags
// (ODS_SELECTED, ODS_DISABLED): 0x00RRGGBB pixels, row by row.
struct DrawnButton {
  int width = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
DrawnButton DrawButton(CBitmapBtn& button, UINT itemState);

// Takes and dispatches this thread's messages for the time (through dialog pre-translation).
void PumpFor(std::chrono::milliseconds time);
// Takes and dispatches this thread's messages until the condition holds or the time-out
// passes; whether it holds.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(2));

// A skinned page shown topmost at (20, 20) in the foreground, and painted once more: under
// Wine its first paint, made before it was shown, never reaches its surface.
void ShowPageInFront(HWND page);
// What a window shows on screen now, 0x00RRGGBB pixels row by row (a DrawnButton's layout).
DrawnButton ShownPixels(HWND window);
// Waits until the screen shows what the window drew at its client point (the window's
// drawing reaches the display a moment later); whether it does.
bool WaitUntilOnScreen(HWND window, POINT client);
// Runs the action on another thread once a window with the title exists; joined by Join.
class WhenWindowAppears {
 public:
  WhenWindowAppears(const wchar_t* title, std::function<void(HWND)> action);
  ~WhenWindowAppears();
  void Join();

 private:
  std::function<void(HWND)> action_;
  std::wstring title_;
  HANDLE thread_ = nullptr;
  static DWORD WINAPI Run(void* self);
};

// Real mouse input at the centre of a window, in screen coordinates.
void MoveMouseTo(HWND window);

// A key pressed and released by real keyboard input, with Shift held when asked.
void PressKey(WORD key, bool shift = false);

// The name an accessible object answers (nullopt when it answers none); the object comes
// from AccessibleOf.
std::optional<std::wstring> AccessibleNameOf(IAccessible& object);

// What a screen reader in another process (the accessibility probe beside the tests) reads
// of every control of the window, by the control's window.
struct ReadControl {
  std::wstring name;
  long role = 0;
  long state = 0;  // STATE_SYSTEM_* flags
};
std::map<HWND, ReadControl> ReadFromAnotherProcess(HWND window);

// The GDI objects and the user objects (windows, menus, icons...) this process holds.
DWORD GdiObjectCount();
DWORD UserObjectCount();

// Saves what the screen shows of the window as a BMP under build/win64/screenshots/;
// the pixels outside the window's outline are kOutsideWindowColour, which tools/screenshots
// makes transparent.
inline constexpr COLORREF kOutsideWindowColour = RGB(255, 0, 255);
bool SaveWindowPicture(HWND window, const std::u16string& name);
// The same for several windows together (a menu with its sub-menu).
bool SaveWindowsPicture(const std::vector<HWND>& windows, const std::u16string& name);

}  // namespace vespera::test

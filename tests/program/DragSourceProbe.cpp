// Another program that drags a text with the system's drag loop, for the tests of what a
// drop target takes from elsewhere.
//   drag_source_probe X Y TEXT
// Shows a 120 x 40 window at (X, Y), writes "ready", and when the left button is held and
// moved over it drags TEXT as CF_UNICODETEXT; then writes "effect N" (the drop effect the
// target answered) and ends.
#include "skin/COleDropSourceEx.h"
#include "skin/DragTextData.h"
#include "wintk/CApplication.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::u16string dragged;

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MOUSEMOVE && (wParam & MK_LBUTTON) != 0) {
    const vespera::win32::ComPtr<IDataObject> data = vespera::DragTextData::Make(dragged);
    const vespera::win32::ComPtr<vespera::COleDropSourceEx> source = vespera::COleDropSourceEx::Make();
    DWORD effect = DROPEFFECT_NONE;
    source->RunDrag(data.get(), DROPEFFECT_COPY, &effect);
    std::printf("effect %lu\n", effect);
    std::fflush(stdout);
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) return 2;
  const vespera::OleSession ole;
  dragged.assign(reinterpret_cast<const char16_t*>(argv[3]));
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = &Procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"DragSourceProbe";
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  RegisterClassW(&windowClass);
  HWND window = CreateWindowExW(WS_EX_TOPMOST, L"DragSourceProbe", L"", WS_POPUP | WS_VISIBLE, _wtoi(argv[1]),
                                _wtoi(argv[2]), 120, 40, nullptr, nullptr, windowClass.hInstance, nullptr);
  UpdateWindow(window);
  std::printf("ready\n");
  std::fflush(stdout);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  DestroyWindow(window);
  return 0;
}

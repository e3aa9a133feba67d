/*
 * Shows a drag image in a popup window. Show records the list and its icon size, creates and
 * styles the window on first use, then places and shows it. MoveTo only moves the window and does
 * nothing before Show. OnPaint fills the window with the key colour and draws image 0 over it.
 */
#include "skin/DragImageWindow.h"

namespace vespera {

bool DragImageWindow::Show(HIMAGELIST image, POINT at) {
  image_ = image;
  int width = 0;
  int height = 0;
  ImageList_GetIconSize(image, &width, &height);
  size_ = {width, height};
  if (Handle() == nullptr) {
    // The extended styles and colour key are applied after creation, so painted key-colour pixels
    // show through.
    if (!Create(L"VesperaDragImage", {L"", WS_POPUP, at.x, at.y, width, height})) return false;
    SetWindowLongPtrW(Handle(), GWL_EXSTYLE,
                      WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST);
    SetLayeredWindowAttributes(Handle(), kDragImageTransparent, 0, LWA_COLORKEY);
  }
  // Each Show resizes the window to the current list's icon size, so a later, different image
  // still fits.
  SetWindowPos(Handle(), HWND_TOPMOST, at.x, at.y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  UpdateWindow(Handle());
  return true;
}

void DragImageWindow::MoveTo(POINT at) {
  if (Handle() == nullptr) return;
  SetWindowPos(Handle(), HWND_TOPMOST, at.x, at.y, 0, 0, SWP_NOACTIVATE | SWP_NOSIZE);
  UpdateWindow(Handle());
}

bool DragImageWindow::OnPaint() {
  const win32::PaintDc target(Handle());
  const win32::UniqueBrush key(CreateSolidBrush(kDragImageTransparent));
  RECT whole{0, 0, size_.cx, size_.cy};
  FillRect(target.get(), &whole, key.get());
  if (image_ != nullptr) ImageList_Draw(image_, 0, target.get(), 0, 0, ILD_TRANSPARENT);
  return true;
}

}  // namespace vespera

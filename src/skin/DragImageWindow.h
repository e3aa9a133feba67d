#pragma once
// The window that shows a drag image above every other window: layered, its RGB(1, 2, 3)
// see-through, ignored by the pointer (so the drop target under the pointer is found
// through it), never activated, and without a taskbar button. Drawing an image list's
// drag image on the desktop's own surface shows nothing above other windows under Wine's
// X driver; a window of its own shows the same picture on every system.

#include "skin/COleDropSourceEx.h"
#include "wintk/BaseWindow.h"

namespace vespera {

class DragImageWindow : public win32::BaseWindow {
 public:
  // Shows the list's first image with its top-left corner at the screen point.
  bool Show(HIMAGELIST image, POINT at);
  void MoveTo(POINT at);

 protected:
  bool OnPaint() override;
  bool OnEraseBackground(HDC) override { return true; }

 private:
  HIMAGELIST image_ = nullptr;  // the drop source's
  SIZE size_{0, 0};
};

}  // namespace vespera

#pragma once
// The source side of a drag: ends the drag when the left button is released (a drop) or
// Escape is pressed (cancelled), and shows a picture under the pointer while it lasts.
// The picture is at most 60 x 60 (a larger one is shrunk with halftone stretching), kept
// as a masked 24-bit image list whose RGB(1, 2, 3) is transparent, and shown above every
// window with its top-left corner at the pointer (DragImageWindow).

#include "skin/ComObject.h"
#include "wintk/Handles.h"

#include <commctrl.h>
#include <ole2.h>

#include <memory>
#include <string>

namespace vespera {

inline constexpr COLORREF kDragImageTransparent = RGB(1, 2, 3);

namespace detail {
struct DestroyImageList {
  void operator()(HIMAGELIST list) const { ImageList_Destroy(list); }
};
}  // namespace detail
using UniqueImageList = win32::UniqueHandle<HIMAGELIST, detail::DestroyImageList, win32::detail::NullHandle<HIMAGELIST>>;

class DragImageWindow;

class COleDropSourceEx : public ComObject<IDropSource> {
 public:
  static win32::ComPtr<COleDropSourceEx> Make() {
    return win32::ComPtr<COleDropSourceEx>::Attach(new COleDropSourceEx);
  }

  // The picture of a PNG, JPEG, BMP or GIF file; false, and no picture, when it cannot be read.
  bool SetDragImageFromFile(const std::u16string& file);
  bool HasDragImage() const { return static_cast<bool>(image_); }
  SIZE DragImageSize() const;

  // The system's modal drag loop with the data, the picture shown from its start to its
  // end. DRAGDROP_S_DROP when the data was dropped, DRAGDROP_S_CANCEL otherwise.
  HRESULT RunDrag(IDataObject* data, DWORD allowedEffects, DWORD* effect);

  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escapePressed, DWORD keys) override;
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override;

 private:
  COleDropSourceEx();
  ~COleDropSourceEx() override;

  void OnBeginDrag();
  void FollowPointer();
  void EndImageDrag();

  UniqueImageList image_;
  std::unique_ptr<DragImageWindow> imageWindow_;
  POINT imageAt_{-1, -1};
};

}  // namespace vespera

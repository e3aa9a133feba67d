/*
 * Runs the source side of a drag, with an optional picture that follows the pointer.
 * SetDragImageFromFile puts the picture into an image list that holds one image. RunDrag opens the
 * picture window, runs the system's drag loop, which calls QueryContinueDrag and GiveFeedback on
 * this object, and closes the window when the loop returns. Both callbacks move the window to the
 * pointer.
 */
#include "skin/COleDropSourceEx.h"

#include "skin/DragDropRules.h"
#include "skin/DragImageFile.h"
#include "skin/DragImageWindow.h"
#include "skin/Pictures.h"

namespace vespera {

COleDropSourceEx::COleDropSourceEx() = default;

// Closes the picture window even if a drag did not end through RunDrag.
COleDropSourceEx::~COleDropSourceEx() { EndImageDrag(); }

bool COleDropSourceEx::SetDragImageFromFile(const std::u16string& file) {
  // The earlier picture is dropped first, so a failed load leaves none.
  image_.reset();
  win32::UniqueBitmap picture = LoadDragImageFile(file);
  if (!picture) return false;
  const SIZE size = PictureSize(picture.get());
  // The list's image size is the picture's own size; it holds one image and does not grow.
  image_.reset(ImageList_Create(size.cx, size.cy, ILC_COLOR24 | ILC_MASK, 1, 0));
  if (!image_ || ImageList_AddMasked(image_.get(), picture.get(), kDragImageTransparent) < 0) {
    image_.reset();
    return false;
  }
  return true;
}

SIZE COleDropSourceEx::DragImageSize() const {
  int width = 0;
  int height = 0;
  if (image_) ImageList_GetIconSize(image_.get(), &width, &height);
  return {width, height};
}

HRESULT COleDropSourceEx::RunDrag(IDataObject* data, DWORD allowedEffects, DWORD* effect) {
  OnBeginDrag();
  const HRESULT result = DoDragDrop(data, this, allowedEffects, effect);
  EndImageDrag();
  return result;
}

void COleDropSourceEx::OnBeginDrag() {
  if (!image_) return;
  GetCursorPos(&imageAt_);
  imageWindow_ = std::make_unique<DragImageWindow>();
  // When the window cannot be shown it is dropped, so FollowPointer does nothing for the rest of
  // the drag.
  if (!imageWindow_->Show(image_.get(), imageAt_)) imageWindow_.reset();
}

void COleDropSourceEx::FollowPointer() {
  if (!imageWindow_) return;
  POINT pointer{};
  GetCursorPos(&pointer);
  // No move is made while the pointer stays where it was.
  if (pointer.x == imageAt_.x && pointer.y == imageAt_.y) return;
  imageAt_ = pointer;
  imageWindow_->MoveTo(pointer);
}

void COleDropSourceEx::EndImageDrag() { imageWindow_.reset(); }

HRESULT COleDropSourceEx::QueryContinueDrag(BOOL escapePressed, DWORD keys) {
  if (escapePressed) return DRAGDROP_S_CANCEL;
  if ((keys & MK_LBUTTON) == 0) return DRAGDROP_S_DROP;
  FollowPointer();
  return S_OK;
}

HRESULT COleDropSourceEx::GiveFeedback(DWORD) {
  FollowPointer();
  return DRAGDROP_S_USEDEFAULTCURSORS;
}

}  // namespace vespera

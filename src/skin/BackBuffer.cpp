#include "skin/BackBuffer.h"

namespace vespera {

HDC BackBuffer::Prepare(HDC reference, int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  if (surface_ && size_.cx >= width && size_.cy >= height) return surface_.get();
  Release();
  surface_.reset(CreateCompatibleDC(reference));
  // A picture in the program's own memory: drawing into it never waits on the display,
  // and the finished picture goes to the screen in one copy.
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  canvas_.reset(CreateDIBSection(reference, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!surface_ || !canvas_) {
    Release();
    return nullptr;
  }
  original_ = SelectObject(surface_.get(), canvas_.get());
  size_ = {width, height};
  return surface_.get();
}

void BackBuffer::Release() {
  if (surface_ && original_ != nullptr) SelectObject(surface_.get(), original_);
  original_ = nullptr;
  canvas_.reset();
  surface_.reset();
  size_ = {0, 0};
}

void PictureSource::CopyTo(HDC target, int toX, int toY, int width, int height, HBITMAP picture, int x, int y) {
  if (picture == nullptr || width <= 0 || height <= 0) return;
  if (!surface_) surface_.reset(CreateCompatibleDC(target));
  if (!surface_) return;
  const win32::ScopedSelection selection(surface_.get(), picture);
  BitBlt(target, toX, toY, width, height, surface_.get(), x, y, SRCCOPY);
}

void PictureSource::Release() { surface_.reset(); }

}  // namespace vespera

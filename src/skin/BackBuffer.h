#pragma once
// The off-screen surface a control or dialog draws into before it copies the result to
// the screen in one step. Made once and kept while the size stays, so a paint makes no
// GDI objects of its own.

#include "wintk/Handles.h"

namespace vespera {

class BackBuffer {
 public:
  BackBuffer() = default;
  ~BackBuffer() { Release(); }
  BackBuffer(const BackBuffer&) = delete;
  BackBuffer& operator=(const BackBuffer&) = delete;

  // A surface of at least the size, compatible with the reference; nullptr when none can
  // be made.
  HDC Prepare(HDC reference, int width, int height);
  void Release();

 private:
  win32::UniqueMemoryDc surface_;
  win32::UniqueBitmap canvas_;
  HGDIOBJ original_ = nullptr;
  SIZE size_{0, 0};
};

// A memory surface, made once, that holds a picture for the length of one copy: the source
// of copies from pictures (a dialog's background, the faces of a button). The picture is
// put back out at once, so it can be replaced or deleted between paints.
class PictureSource {
 public:
  PictureSource() = default;
  ~PictureSource() { Release(); }
  PictureSource(const PictureSource&) = delete;
  PictureSource& operator=(const PictureSource&) = delete;

  // Copies the part (x, y, width, height) of the picture to the same size at (toX, toY).
  void CopyTo(HDC target, int toX, int toY, int width, int height, HBITMAP picture, int x, int y);
  void Release();

 private:
  win32::UniqueMemoryDc surface_;
};

}  // namespace vespera

#pragma once
// The graphics library (GDI+ version 1, default start-up options) for the length of a
// scope: started with the object, shut down with it.

#include <windows.h>
#include <objidl.h>  // PROPID, which the lean Windows header leaves out
#include <gdiplus.h>

namespace vespera {

class GdiplusSession {
 public:
  GdiplusSession() {
    const Gdiplus::GdiplusStartupInput input;
    started_ = Gdiplus::GdiplusStartup(&token_, &input, nullptr) == Gdiplus::Ok;
  }
  ~GdiplusSession() {
    if (started_) Gdiplus::GdiplusShutdown(token_);
  }
  GdiplusSession(const GdiplusSession&) = delete;
  GdiplusSession& operator=(const GdiplusSession&) = delete;

 private:
  ULONG_PTR token_ = 0;
  bool started_ = false;
};

}  // namespace vespera

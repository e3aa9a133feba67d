#pragma once
// One move-only owner for every kind of Windows handle, one distinct type per kind:
//   using UniqueFileHandle = UniqueHandle<HANDLE, CloseKernelHandle, InvalidFileHandle>;
// A bitmap, a region, a font and a brush are different types, so one never takes the
// place of another. Guards for device contexts and selected objects, a COM pointer, and a
// scope guard complete the set.

#include <windows.h>

#include <utility>

namespace vespera::win32 {

template <typename Handle, typename Close, Handle (*Invalid)()>
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(Handle handle) : handle_(handle) {}
  ~UniqueHandle() { reset(); }

  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  Handle get() const { return handle_; }
  explicit operator bool() const { return handle_ != Invalid(); }

  Handle release() { return std::exchange(handle_, Invalid()); }
  void reset(Handle handle = Invalid()) {
    Handle old = std::exchange(handle_, handle);
    if (old != Invalid()) Close{}(old);
  }

 private:
  Handle handle_ = Invalid();
};

namespace detail {
struct CloseKernelHandle { void operator()(HANDLE h) const { ::CloseHandle(h); } };
struct CloseFindHandle { void operator()(HANDLE h) const { ::FindClose(h); } };
struct CloseRegistryKey { void operator()(HKEY h) const { ::RegCloseKey(h); } };
struct DestroyWindowHandle { void operator()(HWND h) const { ::DestroyWindow(h); } };
struct FreeLibraryHandle { void operator()(HMODULE h) const { ::FreeLibrary(h); } };
struct DeleteGdiObject { void operator()(HGDIOBJ h) const { ::DeleteObject(h); } };
struct DestroyMenuHandle { void operator()(HMENU h) const { ::DestroyMenu(h); } };
struct DestroyIconHandle { void operator()(HICON h) const { ::DestroyIcon(h); } };
struct DeleteDcHandle { void operator()(HDC h) const { ::DeleteDC(h); } };

// Invalid is a function returning the "no handle" value, since INVALID_HANDLE_VALUE is not
// a constant expression.
inline HANDLE InvalidFileHandle() { return INVALID_HANDLE_VALUE; }
template <typename T> constexpr T NullHandle() { return nullptr; }

template <typename T>
using UniqueGdi = UniqueHandle<T, DeleteGdiObject, NullHandle<T>>;
}  // namespace detail

using UniqueKernelHandle = UniqueHandle<HANDLE, detail::CloseKernelHandle, detail::NullHandle<HANDLE>>;
using UniqueFileHandle = UniqueHandle<HANDLE, detail::CloseKernelHandle, detail::InvalidFileHandle>;
using UniqueFindHandle = UniqueHandle<HANDLE, detail::CloseFindHandle, detail::InvalidFileHandle>;
using UniqueRegistryKey = UniqueHandle<HKEY, detail::CloseRegistryKey, detail::NullHandle<HKEY>>;
using UniqueWindow = UniqueHandle<HWND, detail::DestroyWindowHandle, detail::NullHandle<HWND>>;
using UniqueModule = UniqueHandle<HMODULE, detail::FreeLibraryHandle, detail::NullHandle<HMODULE>>;
using UniqueMenu = UniqueHandle<HMENU, detail::DestroyMenuHandle, detail::NullHandle<HMENU>>;
using UniqueIcon = UniqueHandle<HICON, detail::DestroyIconHandle, detail::NullHandle<HICON>>;
using UniqueMemoryDc = UniqueHandle<HDC, detail::DeleteDcHandle, detail::NullHandle<HDC>>;
using UniqueBitmap = detail::UniqueGdi<HBITMAP>;
using UniqueRegion = detail::UniqueGdi<HRGN>;
using UniqueFont = detail::UniqueGdi<HFONT>;
using UniqueBrush = detail::UniqueGdi<HBRUSH>;

// The device context of one WM_PAINT, ended with the guard.
class PaintDc {
 public:
  explicit PaintDc(HWND window) : window_(window), dc_(::BeginPaint(window, &paint_)) {}
  ~PaintDc() { ::EndPaint(window_, &paint_); }
  PaintDc(const PaintDc&) = delete;
  PaintDc& operator=(const PaintDc&) = delete;
  HDC get() const { return dc_; }
  const RECT& Area() const { return paint_.rcPaint; }

 private:
  HWND window_;
  PAINTSTRUCT paint_{};
  HDC dc_;
};

// A window's (or, for no window, the screen's) device context from GetDC, released with the guard.
class WindowDc {
 public:
  explicit WindowDc(HWND window) : window_(window), dc_(::GetDC(window)) {}
  ~WindowDc() {
    if (dc_ != nullptr) ::ReleaseDC(window_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// Selects a GDI object into a DC for the length of a scope, then puts the previous one back.
class ScopedSelection {
 public:
  ScopedSelection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(object ? ::SelectObject(dc, object) : nullptr) {}
  ~ScopedSelection() {
    if (previous_) ::SelectObject(dc_, previous_);
  }
  ScopedSelection(const ScopedSelection&) = delete;
  ScopedSelection& operator=(const ScopedSelection&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

// A memory surface compatible with a reference DC with a picture selected into it: the
// usual pair for copying from or drawing into a picture.
class PictureSurface {
 public:
  PictureSurface(HDC reference, HBITMAP picture)
      : dc_(::CreateCompatibleDC(reference)), selection_(dc_.get(), picture) {}
  HDC get() const { return dc_.get(); }

 private:
  UniqueMemoryDc dc_;
  ScopedSelection selection_;
};

// Runs a callable when the scope ends.
template <typename Fn>
class ScopeExit {
 public:
  explicit ScopeExit(Fn fn) : fn_(std::move(fn)) {}
  ~ScopeExit() { fn_(); }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

 private:
  Fn fn_;
};

// An owned reference to a COM object: released with the pointer.
template <typename Interface>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(const ComPtr& other) : pointer_(other.pointer_) {
    if (pointer_) pointer_->AddRef();
  }
  ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(pointer_, other.pointer_);
    return *this;
  }
  ~ComPtr() { reset(); }

  // Takes over a reference the caller already holds.
  static ComPtr Attach(Interface* pointer) {
    ComPtr owned;
    owned.pointer_ = pointer;
    return owned;
  }

  Interface* get() const { return pointer_; }
  Interface* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }
  // For functions that hand out a new reference: the old one is released first.
  Interface** put() {
    reset();
    return &pointer_;
  }
  void** put_void() { return reinterpret_cast<void**>(put()); }
  void reset() {
    if (Interface* old = std::exchange(pointer_, nullptr)) old->Release();
  }

 private:
  Interface* pointer_ = nullptr;
};

}  // namespace vespera::win32

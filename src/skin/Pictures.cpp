#include "skin/Pictures.h"

#include "common/PictureFile.h"
#include "platform/win32/WideText.h"

#include <ocidl.h>
#include <olectl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace vespera {

namespace {

constexpr DWORD kRectanglesPerRegion = 2000;
constexpr DWORD kRectangleGrowth = 100;

std::vector<std::uint8_t> ReadAll(HANDLE file) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size) || size.QuadPart <= 0 || size.QuadPart > 256 * 1024 * 1024) return {};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size.QuadPart));
  DWORD read = 0;
  if (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) || read != bytes.size()) return {};
  return bytes;
}

// An icon drawn onto white, so that its transparent pixels are outside any outline made
// from the picture, as a mask's white is.
HBITMAP BitmapOfIcon(HICON icon) {
  ICONINFO parts{};
  if (!GetIconInfo(icon, &parts)) return nullptr;
  const UniqueBitmap colour(parts.hbmColor);
  const UniqueBitmap mask(parts.hbmMask);
  SIZE size = PictureSize(parts.hbmColor);
  if (parts.hbmColor == nullptr) {  // a monochrome icon: its mask holds both halves
    size = PictureSize(parts.hbmMask);
    size.cy /= 2;
  }
  if (size.cx <= 0 || size.cy <= 0) return nullptr;
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), size.cx, -size.cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  UniqueBitmap picture(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!picture) return nullptr;
  {
    const win32::PictureSurface surface(nullptr, picture.get());
    RECT area{0, 0, size.cx, size.cy};
    FillRect(surface.get(), &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawIconEx(surface.get(), 0, 0, icon, size.cx, size.cy, 0, nullptr, DI_NORMAL);
  }
  GdiFlush();
  return picture.release();
}

// The picture object's bitmap, copied so that ours outlives the object.
HBITMAP BitmapOfPicture(IPicture& picture) {
  OLE_HANDLE handle = 0;
  short type = PICTYPE_UNINITIALIZED;
  if (FAILED(picture.get_Type(&type)) || FAILED(picture.get_Handle(&handle)) || handle == 0) return nullptr;
  const auto object = reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(handle));
  if (type == PICTYPE_BITMAP) {
    return static_cast<HBITMAP>(CopyImage(object, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  }
  if (type == PICTYPE_ICON) return BitmapOfIcon(static_cast<HICON>(object));
  return nullptr;
}

// A plain bitmap file's pixels copied straight into a 32-bit picture. The OLE loader
// would first make two whole copies of the picture, about 10 ms for a 1200 x 760 skin
// picture under Wine.
HBITMAP DecodePlainBitmap(const std::vector<std::uint8_t>& bytes, const PlainBitmap& layout) {
  // The info header and colour table, aligned as the system reads them.
  std::vector<std::uint32_t> header((layout.headerBytes + 3) / 4);
  std::memcpy(header.data(), bytes.data() + layout.headerOffset, layout.headerBytes);
  const auto* source = reinterpret_cast<const BITMAPINFO*>(header.data());
  const int rows = std::abs(layout.height);
  BITMAPINFO target{};
  target.bmiHeader = {sizeof(BITMAPINFOHEADER), layout.width, rows, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  UniqueBitmap picture(CreateDIBSection(nullptr, &target, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!picture) return nullptr;
  const win32::WindowDc screen(nullptr);
  const int copied = SetDIBits(screen.get(), picture.get(), 0, static_cast<UINT>(rows),
                               bytes.data() + layout.pixelOffset, source, DIB_RGB_COLORS);
  return copied == rows ? picture.release() : nullptr;
}

// The bytes decoded: a plain bitmap directly, the rest by the OLE picture loader, from a
// movable memory block as it expects. Only the kinds a skin may name, and only when they
// run to their end: the loader would read more (PNG on some systems) or draw a picture cut
// short in part. The program's application object keeps OLE started.
HBITMAP DecodePicture(const std::vector<std::uint8_t>& bytes) {
  if (!ReachesItsEnd(PictureKindOf(bytes), bytes)) return nullptr;
  const PlainBitmap plain = ReadPlainBitmap(bytes);
  if (plain.check == PlainBitmap::Check::Damaged) return nullptr;
  if (plain.check == PlainBitmap::Check::Plain) return DecodePlainBitmap(bytes, plain);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (memory == nullptr) return nullptr;
  void* data = GlobalLock(memory);
  std::copy(bytes.begin(), bytes.end(), static_cast<std::uint8_t*>(data));
  GlobalUnlock(memory);
  win32::ComPtr<IStream> stream;
  if (FAILED(CreateStreamOnHGlobal(memory, TRUE, stream.put()))) {
    GlobalFree(memory);
    return nullptr;
  }
  win32::ComPtr<IPicture> picture;
  if (FAILED(OleLoadPicture(stream.get(), static_cast<LONG>(bytes.size()), FALSE, IID_IPicture, picture.put_void()))) {
    return nullptr;
  }
  return BitmapOfPicture(*picture.get());
}

// The picture as 32-bit pixels, top row first.
bool ReadPixels(HBITMAP picture, std::vector<std::uint32_t>& pixels, SIZE& size) {
  size = PictureSize(picture);
  if (size.cx <= 0 || size.cy <= 0) return false;
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), size.cx, -size.cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  pixels.assign(static_cast<std::size_t>(size.cx) * static_cast<std::size_t>(size.cy), 0);
  const win32::WindowDc screen(nullptr);
  const int rows = GetDIBits(screen.get(), picture, 0, static_cast<UINT>(size.cy), pixels.data(), &info, DIB_RGB_COLORS);
  return rows == size.cy;
}

// Collects rectangles and joins them into the region 2,000 at a time.
class RegionBuilder {
 public:
  void Add(LONG left, LONG top, LONG right) {
    rectangles_.push_back({left, top, right, top + 1});
    if (rectangles_.size() == kRectanglesPerRegion) Flush();
  }
  // An all-white mask gives an empty region, as it would in one step.
  UniqueRegion Finish() {
    Flush();
    if (!region_) region_.reset(CreateRectRgn(0, 0, 0, 0));
    return std::move(region_);
  }

 private:
  void Flush() {
    if (rectangles_.empty()) return;
    std::vector<std::uint8_t> data(sizeof(RGNDATAHEADER) + rectangles_.size() * sizeof(RECT));
    auto* header = reinterpret_cast<RGNDATAHEADER*>(data.data());
    *header = {sizeof(RGNDATAHEADER), RDH_RECTANGLES, static_cast<DWORD>(rectangles_.size()), 0, {0, 0, 0, 0}};
    std::copy(rectangles_.begin(), rectangles_.end(), reinterpret_cast<RECT*>(data.data() + sizeof(RGNDATAHEADER)));
    header->rcBound = rectangles_.front();
    for (const RECT& r : rectangles_) {
      header->rcBound.left = std::min(header->rcBound.left, r.left);
      header->rcBound.right = std::max(header->rcBound.right, r.right);
      header->rcBound.bottom = std::max(header->rcBound.bottom, r.bottom);
    }
    UniqueRegion part(ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), reinterpret_cast<RGNDATA*>(data.data())));
    if (!region_) {
      region_ = std::move(part);
    } else if (part) {
      CombineRgn(region_.get(), region_.get(), part.get(), RGN_OR);
    }
    rectangles_.clear();
    rectangles_.reserve(kRectangleGrowth);
  }

  std::vector<RECT> rectangles_;
  UniqueRegion region_;
};

}  // namespace

SIZE PictureSize(HBITMAP picture) {
  BITMAP info{};
  if (picture == nullptr || GetObjectW(picture, sizeof info, &info) == 0) return {0, 0};
  return {info.bmWidth, std::abs(info.bmHeight)};
}

long LoadPicture(const std::u16string& file, UniqueBitmap& target, SIZE* size) {
  const win32::UniqueFileHandle handle(
      CreateFileW(win32::Wide(file), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle) return static_cast<long>(GetLastError());
  HBITMAP decoded = DecodePicture(ReadAll(handle.get()));
  if (decoded == nullptr) return E_FAIL;
  target.reset(decoded);
  if (size != nullptr) *size = PictureSize(decoded);
  return 0;
}

void CopyPictureRect(UniqueBitmap& target, HDC reference, HBITMAP source, int left, int top, int right, int bottom) {
  if (source == nullptr || right <= left || bottom <= top) return;
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), right - left, -(bottom - top), 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  UniqueBitmap piece(CreateDIBSection(reference, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!piece) return;
  {
    const win32::PictureSurface from(reference, source);
    const win32::PictureSurface to(reference, piece.get());
    BitBlt(to.get(), 0, 0, right - left, bottom - top, from.get(), left, top, SRCCOPY);
  }
  target = std::move(piece);
}

UniqueRegion RegionFromMask(HBITMAP mask) {
  std::vector<std::uint32_t> pixels;
  SIZE size{};
  if (!ReadPixels(mask, pixels, size)) return {};
  RegionBuilder builder;
  for (LONG y = 0; y < size.cy; ++y) {
    const std::uint32_t* row = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(size.cx);
    LONG x = 0;
    while (x < size.cx) {
      while (x < size.cx && (row[x] & 0x00FFFFFF) == 0x00FFFFFF) ++x;
      const LONG start = x;
      while (x < size.cx && (row[x] & 0x00FFFFFF) != 0x00FFFFFF) ++x;
      if (x > start) builder.Add(start, y, x);
    }
  }
  return builder.Finish();
}

}  // namespace vespera

/*
 * Loads a picture file as the drag image. WIC decodes its first frame into a 32-bit top-down DIB
 * section. Pixels whose alpha is below kOpaqueFrom become the key colour, and the rest lose their
 * alpha. GDI then stretches the result into a new 24-bit DIB section at the capped size. Decode
 * and MakeSurface return an empty DecodedPicture on any failure, so callers test only the bitmap.
 * GdiFlush separates the direct pixel writes from GDI's own use of the bitmap.
 */
#include "skin/DragImageFile.h"

#include "platform/win32/WideText.h"
#include "skin/COleDropSourceEx.h"
#include "skin/DragDropRules.h"

#include <wincodec.h>

#include <cstdint>

namespace vespera {

namespace {

// Larger pictures would need gigabytes: a drag image is not worth that.
constexpr std::uint64_t kLargestDecodedPixels = 64ull * 1024 * 1024;
// A pixel with alpha below this becomes the key colour; one at or above it keeps its colour.
constexpr std::uint8_t kOpaqueFrom = 128;

// pixels points into the DIB section's own memory and is valid only while bitmap holds it.
struct DecodedPicture {
  win32::UniqueBitmap bitmap;  // 32-bit, top-down
  std::uint32_t* pixels = nullptr;
  PictureExtent extent;
};

DecodedPicture MakeSurface(PictureExtent extent, int bitsPerPixel) {
  BITMAPINFO info{};
  // The negative height asks for a top-down DIB, so row 0 is the top row, the order CopyPixels
  // writes.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), extent.width, -extent.height, 1, static_cast<WORD>(bitsPerPixel),
                    BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  DecodedPicture surface;
  // When CreateDIBSection fails, the bitmap is empty and pixels stays null.
  surface.bitmap.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  surface.pixels = static_cast<std::uint32_t*>(bits);
  surface.extent = extent;
  return surface;
}

// The file's first frame as straight BGRA pixels.
DecodedPicture Decode(const std::u16string& file) {
  win32::ComPtr<IWICImagingFactory> factory;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                              factory.put_void()))) {
    return {};
  }
  win32::ComPtr<IWICBitmapDecoder> decoder;
  win32::ComPtr<IWICBitmapFrameDecode> frame;
  // The converter comes from the factory rather than WICConvertBitmapSource: an import of
  // the codecs library would load it at every start of the program, drag or no drag.
  win32::ComPtr<IWICFormatConverter> converted;
  if (FAILED(factory->CreateDecoderFromFilename(win32::Wide(file), nullptr, GENERIC_READ,
                                                WICDecodeMetadataCacheOnDemand, decoder.put())) ||
      FAILED(decoder->GetFrame(0, frame.put())) || FAILED(factory->CreateFormatConverter(converted.put())) ||
      FAILED(converted->Initialize(frame.get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom))) {
    return {};
  }
  UINT width = 0;
  UINT height = 0;
  // A zero side, or more than 64 Mi pixels, is refused before any memory is taken. The 64-bit
  // product keeps width * height from wrapping.
  if (FAILED(converted->GetSize(&width, &height)) || width == 0 || height == 0 ||
      static_cast<std::uint64_t>(width) * height > kLargestDecodedPixels) {
    return {};
  }
  DecodedPicture picture = MakeSurface({static_cast<int>(width), static_cast<int>(height)}, 32);
  if (!picture.bitmap) return {};
  // Under that cap, width * 4 and stride * height stay within 256 MiB, so neither UINT product
  // wraps.
  const UINT stride = width * 4;
  if (FAILED(converted->CopyPixels(nullptr, stride, stride * height, reinterpret_cast<BYTE*>(picture.pixels)))) {
    return {};
  }
  return picture;
}

// Pixels mostly transparent take the image list's transparent colour.
void KeyTransparentPixels(DecodedPicture& picture) {
  const std::size_t count = static_cast<std::size_t>(picture.extent.width) * picture.extent.height;
  // The key is laid out as 0x00RRGGBB, the order a BGRA pixel has when read as a little-endian
  // 32-bit word, with alpha zero.
  constexpr std::uint32_t key = (GetRValue(kDragImageTransparent) << 16) | (GetGValue(kDragImageTransparent) << 8) |
                                GetBValue(kDragImageTransparent);
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t& pixel = picture.pixels[i];
    // Alpha 0x7F gives the key. Alpha 0x80 keeps its RGB and has its alpha byte cleared, since the
    // 24-bit target has none.
    pixel = (pixel >> 24) < kOpaqueFrom ? key : pixel & 0x00FFFFFF;
  }
}

}  // namespace

win32::UniqueBitmap LoadDragImageFile(const std::u16string& file) {
  DecodedPicture picture = Decode(file);
  if (!picture.bitmap) return {};
  KeyTransparentPixels(picture);
  // The pixels were written straight into the DIB's memory; this settles GDI's batched work before
  // GDI reads from it.
  GdiFlush();
  const PictureExtent shown = DragImageExtent(picture.extent);
  DecodedPicture result = MakeSurface(shown, 24);
  if (!result.bitmap) return {};
  const win32::UniqueMemoryDc from(CreateCompatibleDC(nullptr));
  const win32::UniqueMemoryDc to(CreateCompatibleDC(nullptr));
  const win32::ScopedSelection fromPicture(from.get(), picture.bitmap.get());
  const win32::ScopedSelection toPicture(to.get(), result.bitmap.get());
  // HALFTONE averages source pixels when shrinking, and it requires the brush origin to be set
  // after it, which the next line does.
  SetStretchBltMode(to.get(), HALFTONE);
  SetBrushOrgEx(to.get(), 0, 0, nullptr);
  StretchBlt(to.get(), 0, 0, shown.width, shown.height, from.get(), 0, 0, picture.extent.width, picture.extent.height,
             SRCCOPY);
  // Flushed so the stretch is complete before the bitmap is handed out.
  GdiFlush();
  // The ScopedSelection objects are destroyed before the DCs, in reverse declaration order, so
  // each bitmap is deselected before its DC goes.
  return std::move(result.bitmap);
}

}  // namespace vespera

/*
 * Offers a text as CF_UNICODETEXT from a COM data object and reads such a text out of a dropped
 * one. Make copies the text, with its terminating zero, into movable global memory that the object
 * frees on destruction. Each GetData hands out a fresh copy. DroppedText asks for the same format,
 * holds the medium in a guard that releases it, and reads the locked memory up to the first zero.
 */
#include "skin/DragTextData.h"

#include <shlobj.h>

#include <algorithm>
#include <cstring>

namespace vespera {

namespace {

FORMATETC TextFormat() { return {CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

bool IsTextFormat(const FORMATETC* format) {
  // tymed is tested as a bit set, so a request that also allows other media still matches.
  return format != nullptr && format->cfFormat == CF_UNICODETEXT && (format->tymed & TYMED_HGLOBAL) != 0 &&
         format->dwAspect == DVASPECT_CONTENT;
}

// Global memory locked for the length of a scope.
class LockedMemory {
 public:
  explicit LockedMemory(HGLOBAL memory) : memory_(memory), bytes_(GlobalLock(memory)) {}
  ~LockedMemory() {
    // Unlocking only after a successful lock keeps a failed lock from being paired with an unlock.
    if (bytes_ != nullptr) GlobalUnlock(memory_);
  }
  LockedMemory(const LockedMemory&) = delete;
  LockedMemory& operator=(const LockedMemory&) = delete;
  void* get() const { return bytes_; }
  // GlobalSize may exceed the bytes asked for, which is why readers stop at the first zero.
  std::size_t size() const { return bytes_ != nullptr ? GlobalSize(memory_) : 0; }

 private:
  HGLOBAL memory_;
  void* bytes_;
};

// The medium a GetData answered, released with the guard.
class Medium {
 public:
  Medium() = default;
  // This runs even when GetData failed; the zero-initialised medium has tymed TYMED_NULL, which
  // ReleaseStgMedium leaves alone.
  ~Medium() { ReleaseStgMedium(&medium_); }
  Medium(const Medium&) = delete;
  Medium& operator=(const Medium&) = delete;
  STGMEDIUM* put() { return &medium_; }
  const STGMEDIUM& get() const { return medium_; }

 private:
  STGMEDIUM medium_{};
};

HGLOBAL CopyToGlobal(const void* bytes, std::size_t size) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
  if (memory == nullptr) return nullptr;
  // The lock ends when locked leaves scope, after the copy and before the handle is returned.
  const LockedMemory locked(memory);
  if (locked.get() == nullptr) {
    GlobalFree(memory);
    return nullptr;
  }
  std::memcpy(locked.get(), bytes, size);
  return memory;
}

}  // namespace

win32::ComPtr<IDataObject> DragTextData::Make(std::u16string_view text) {
  const std::u16string terminated(text);
  // The size counts the terminating zero: "12" takes 3 units, 6 bytes.
  HGLOBAL memory = CopyToGlobal(terminated.c_str(), (terminated.size() + 1) * sizeof(char16_t));
  if (memory == nullptr) return {};
  return win32::ComPtr<IDataObject>::Attach(new DragTextData(memory));
}

DragTextData::~DragTextData() { GlobalFree(text_); }

// Each taker gets a copy of its own, which it frees.
HRESULT DragTextData::GetData(FORMATETC* format, STGMEDIUM* medium) {
  if (medium == nullptr) return E_POINTER;
  if (!IsTextFormat(format)) return DV_E_FORMATETC;
  const LockedMemory source(text_);
  // The copy takes the block's full size, so any bytes past the zero travel with it.
  HGLOBAL copy = source.get() != nullptr ? CopyToGlobal(source.get(), source.size()) : nullptr;
  if (copy == nullptr) return E_OUTOFMEMORY;
  medium->tymed = TYMED_HGLOBAL;
  medium->hGlobal = copy;
  // A null pUnkForRelease makes the receiver free the copy itself.
  medium->pUnkForRelease = nullptr;
  return S_OK;
}

HRESULT DragTextData::QueryGetData(FORMATETC* format) { return IsTextFormat(format) ? S_OK : DV_E_FORMATETC; }

HRESULT DragTextData::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) {
  if (out != nullptr) out->ptd = nullptr;
  return DATA_S_SAMEFORMATETC;
}

HRESULT DragTextData::EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) {
  if (formats == nullptr) return E_POINTER;
  *formats = nullptr;
  if (direction != DATADIR_GET) return E_NOTIMPL;
  FORMATETC format = TextFormat();
  // The enumerator lists the one format that GetData serves.
  return SHCreateStdEnumFmtEtc(1, &format, formats);
}

std::optional<std::u16string> DroppedText(IDataObject* data) {
  if (data == nullptr) return std::nullopt;
  FORMATETC format = TextFormat();
  if (data->QueryGetData(&format) != S_OK) return std::nullopt;
  Medium medium;
  if (FAILED(data->GetData(&format, medium.put())) || medium.get().tymed != TYMED_HGLOBAL) return std::nullopt;
  const LockedMemory text(medium.get().hGlobal);
  if (text.get() == nullptr) return std::nullopt;
  const auto* units = static_cast<const char16_t*>(text.get());
  const std::size_t capacity = text.size() / sizeof(char16_t);
  // A text without a zero ends at the block's last whole unit; an odd trailing byte is dropped by
  // the division.
  return std::u16string(units, std::find(units, units + capacity, u'\0'));
}

}  // namespace vespera

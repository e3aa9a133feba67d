#pragma once
// What a drag carries: a text in global memory offered as CF_UNICODETEXT, and the reading
// of such a text out of whatever data a drop brings.

#include "skin/ComObject.h"
#include "wintk/Handles.h"

#include <ole2.h>

#include <optional>
#include <string>

namespace vespera {

class DragTextData : public ComObject<IDataObject> {
 public:
  // The text with its terminating zero in global memory; nullptr when there is no memory.
  static win32::ComPtr<IDataObject> Make(std::u16string_view text);

  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override;
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override;
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override;
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override;
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

 private:
  explicit DragTextData(HGLOBAL text) : text_(text) {}
  ~DragTextData() override;

  HGLOBAL text_;
};

// The CF_UNICODETEXT of the data, up to its first zero; nothing when it offers none.
std::optional<std::u16string> DroppedText(IDataObject* data);

}  // namespace vespera

#pragma once
// The reference counting of the COM objects the drag-and-drop layer hands to the system,
// and a count of those alive, so a test sees that every drag gives back what it made.

#include <windows.h>
#include <unknwn.h>

#include <atomic>

namespace vespera {

// The objects of ComObject alive in the process.
long LiveComObjects();

namespace detail {
std::atomic<long>& LiveComObjectCounter();
}  // namespace detail

// One interface with IUnknown; made with one reference, which its creator holds.
template <typename Interface>
class ComObject : public Interface {
 public:
  ComObject() { ++detail::LiveComObjectCounter(); }
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, __uuidof(Interface))) {
      *object = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual ~ComObject() { --detail::LiveComObjectCounter(); }

 private:
  std::atomic<ULONG> references_{1};
};

}  // namespace vespera

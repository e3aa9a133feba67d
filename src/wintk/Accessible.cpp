/*
 * Gives screen readers an IAccessible for one control. AccessibleAnswer creates the object on the
 * first WM_GETOBJECT for OBJID_CLIENT and keeps one reference to it. Every IAccessible call passes
 * through Guarded, which asks the AccessibleSource for names, roles, states, item rectangles and
 * actions. After Disconnect, each call answers CO_E_OBJNOTCONNECTED. Child ids map to item indices
 * offset by one, so CHILDID_SELF stands for the control itself. A process-wide counter tracks live
 * objects.
 */
#include "wintk/Accessible.h"

#include <atomic>
#include <new>
#include <optional>

namespace vespera::win32 {

namespace {

// Item index = child id - 1, so CHILDID_SELF (0) maps to -1 and child id 1 maps to item 0.
constexpr int kSelf = -1;  // the control itself, where an item index would go

void ClearOut(BSTR* text) {
  if (text != nullptr) *text = nullptr;
}

void ClearOut(VARIANT* value) {
  if (value != nullptr) VariantInit(value);
}

void SetInteger(VARIANT* value, long number) {
  value->vt = VT_I4;
  value->lVal = number;
}

// An empty text is no text: S_FALSE and a null string, as screen readers expect.
HRESULT CopyText(const std::wstring& text, BSTR* out) {
  // S_FALSE leaves *out untouched; every caller sets it to null first.
  if (text.empty()) return S_FALSE;
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  // The BSTR belongs to the caller once S_OK is returned.
  return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

RECT ToScreen(HWND window, RECT rectangle) {
  // Both corners at once, so a mirrored window gives a rectangle with left < right.
  MapWindowPoints(window, HWND_DESKTOP, reinterpret_cast<POINT*>(&rectangle), 2);
  return rectangle;
}

}  // namespace

namespace {
// Raised in each constructor and lowered in each destructor, so it counts objects that are not yet
// fully released.
std::atomic<int> liveObjects{0};
}  // namespace

int AccessibleObjectCount() { return liveObjects.load(); }

class AccessibleObject final : public IAccessible {
 public:
  // The object starts with one reference, which AccessibleAnswer holds.
  AccessibleObject(AccessibleSource& source, HWND window) : source_(&source), window_(window) { ++liveObjects; }
  AccessibleObject(const AccessibleObject&) = delete;
  AccessibleObject& operator=(const AccessibleObject&) = delete;

  // Only the pointer is dropped; the object lives on until its last Release.
  void Disconnect() { source_ = nullptr; }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    // IUnknown and IDispatch get the same pointer, since IAccessible derives from IDispatch.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == __uuidof(IAccessible)) {
      *object = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  // The count is atomic, so a screen reader may release from any thread; the object deletes itself
  // at zero.
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  // IDispatch: screen readers call IAccessible directly.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count != nullptr) *count = 0;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info != nullptr) *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

  // IAccessible: the control and its items.
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    if (parent == nullptr) return E_POINTER;
    *parent = nullptr;
    // The parent is the system's standard window object for the same HWND; on failure *parent
    // stays null.
    return Guarded([&](AccessibleSource&) {
      IAccessible* window = nullptr;
      const HRESULT result = CreateStdAccessibleObject(window_, OBJID_WINDOW, __uuidof(IAccessible),
                                                       reinterpret_cast<void**>(&window));
      if (SUCCEEDED(result)) *parent = window;
      return result;
    });
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return Guarded([&](AccessibleSource& source) {
      *count = source.ItemCount();
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    return Guarded([&](AccessibleSource& source) {
      const std::optional<int> item = ItemOf(source, child);
      // Neither the control itself nor an unknown id has a child object; a valid item gets S_FALSE
      // with a null object.
      if (!item || *item == kSelf) return E_INVALIDARG;
      return S_FALSE;  // items are simple elements with no object of their own
    });
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    return DescriptionText(child, name, &AccessibleDescription::name);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    return DescriptionNumber(child, role, &AccessibleDescription::role);
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    return DescriptionNumber(child, state, &AccessibleDescription::state);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return DescriptionText(child, action, &AccessibleDescription::defaultAction);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    return Guarded([&](AccessibleSource& source) {
      const std::optional<int> item = ItemOf(source, child);
      if (!item) return E_INVALIDARG;
      // An empty default action means the item has none, so nothing runs.
      if (Describe(source, *item).defaultAction.empty()) return DISP_E_MEMBERNOTFOUND;
      // The action runs inside this call, and the screen reader waits for it.
      if (*item == kSelf) source.DoDefaultAction();
      else source.DoItemDefaultAction(*item);
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
    if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) return E_POINTER;
    *left = *top = *width = *height = 0;
    return Guarded([&](AccessibleSource& source) {
      const std::optional<int> item = ItemOf(source, child);
      if (!item) return E_INVALIDARG;
      RECT place{};
      // Example: an item rectangle {10,20,60,40} in a client area whose origin is at screen point
      // (100,200) gives left 110, top 220, width 50, height 20. The control itself uses
      // GetWindowRect, which is already in screen coordinates.
      if (*item != kSelf) place = ToScreen(window_, source.ItemRectangle(*item));
      else if (!GetWindowRect(window_, &place)) return E_FAIL;
      *left = place.left;
      *top = place.top;
      *width = place.right - place.left;
      *height = place.bottom - place.top;
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    if (focus == nullptr) return E_POINTER;
    VariantInit(focus);
    return Guarded([&](AccessibleSource&) {
      // Only the control itself is reported as focused, never an item.
      if (GetFocus() != window_) return S_FALSE;
      SetInteger(focus, CHILDID_SELF);
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* hit) override {
    if (hit == nullptr) return E_POINTER;
    VariantInit(hit);
    return Guarded([&](AccessibleSource& source) {
      RECT place{};
      const POINT screenPoint{x, y};
      // A point outside the window gives S_FALSE with the VARIANT left empty.
      if (!GetWindowRect(window_, &place) || !PtInRect(&place, screenPoint)) return S_FALSE;
      // Example: a point over item 2 gives child id 3.
      SetInteger(hit, ItemAt(source, screenPoint) + 1);  // CHILDID_SELF when no item is there
      return S_OK;
    });
  }

  // Not offered: values, descriptions, help, shortcuts, selection and navigation.
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    if (value == nullptr) return E_POINTER;
    *value = nullptr;
    return Guarded([&](AccessibleSource& source) {
      const std::optional<int> item = ItemOf(source, child);
      if (!item) return E_INVALIDARG;
      // Items never have a value; only the control's AccessibleValue counts.
      const std::wstring text = *item == kSelf ? source.AccessibleValue() : std::wstring();
      if (text.empty()) return static_cast<HRESULT>(DISP_E_MEMBERNOTFOUND);
      return CopyText(text, value);
    });
  }
  // Even unsupported members go through Guarded, so a disconnected object still reports
  // CO_E_OBJNOTCONNECTED.
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT, BSTR* text) override { return NotOffered(text); }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR* text) override { return NotOffered(text); }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT, BSTR* text) override { return NotOffered(text); }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override { return NotOffered(selection); }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, long* topic) override {
    if (topic != nullptr) *topic = 0;
    return NotOffered(file);
  }
  HRESULT STDMETHODCALLTYPE accSelect(long, VARIANT) override { return Guarded(NotOfferedResult); }
  HRESULT STDMETHODCALLTYPE accNavigate(long, VARIANT, VARIANT* end) override { return NotOffered(end); }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return Guarded(NotImplementedResult); }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return Guarded(NotImplementedResult); }

 private:
  ~AccessibleObject() { --liveObjects; }  // only Release deletes

  static HRESULT NotOfferedResult(AccessibleSource&) { return DISP_E_MEMBERNOTFOUND; }
  static HRESULT NotImplementedResult(AccessibleSource&) { return E_NOTIMPL; }

  template <typename Out>
  HRESULT NotOffered(Out* out) {
    // The output is cleared before the check, so it is defined even when the object is
    // disconnected.
    ClearOut(out);
    return Guarded(NotOfferedResult);
  }

  // Runs a method's body while the control is there; no exception leaves the object.
  template <typename Body>
  HRESULT Guarded(Body&& body) noexcept {
    // Checked on every call, because the control can go while a screen reader still holds the
    // object.
    if (source_ == nullptr) return CO_E_OBJNOTCONNECTED;
    try {
      // The source's virtual methods may throw; COM callers must receive an HRESULT.
      return body(*source_);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    } catch (...) {
      return E_FAIL;
    }
  }

  // The item a child id names (from 0), kSelf for the control, nothing for no such child.
  static std::optional<int> ItemOf(const AccessibleSource& source, const VARIANT& child) {
    // Only VT_I4 child ids are understood; any other VARIANT type is invalid.
    if (child.vt != VT_I4) return std::nullopt;
    if (child.lVal == CHILDID_SELF) return kSelf;
    // Example: with ItemCount 3, ids 1 to 3 give items 0 to 2, while 4 or a negative id gives
    // nothing.
    if (child.lVal >= 1 && child.lVal <= source.ItemCount()) return static_cast<int>(child.lVal - 1);
    return std::nullopt;
  }

  static AccessibleDescription Describe(const AccessibleSource& source, int item) {
    return item == kSelf ? source.Describe() : source.DescribeItem(item);
  }

  // The item under a point on the screen, or kSelf.
  int ItemAt(const AccessibleSource& source, POINT screenPoint) const {
    POINT point = screenPoint;
    // The screen point is mapped into client coordinates, the same space ItemRectangle uses.
    MapWindowPoints(HWND_DESKTOP, window_, &point, 1);
    // The first item whose rectangle holds the point wins; an empty rectangle, for an item not
    // shown, holds none.
    for (int item = 0; item < source.ItemCount(); ++item) {
      const RECT place = source.ItemRectangle(item);
      if (PtInRect(&place, point)) return item;
    }
    return kSelf;
  }

  // The member pointer chooses which text field of the description is copied.
  HRESULT DescriptionText(const VARIANT& child, BSTR* out, std::wstring AccessibleDescription::*field) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    return Guarded([&](AccessibleSource& source) {
      const std::optional<int> item = ItemOf(source, child);
      if (!item) return E_INVALIDARG;
      return CopyText(Describe(source, *item).*field, out);
    });
  }

  HRESULT DescriptionNumber(const VARIANT& child, VARIANT* out, long AccessibleDescription::*field) {
    if (out == nullptr) return E_POINTER;
    // The VARIANT is initialised first, so it is VT_EMPTY on any failure.
    VariantInit(out);
    return Guarded([&](AccessibleSource& source) {
      const std::optional<int> item = ItemOf(source, child);
      if (!item) return E_INVALIDARG;
      SetInteger(out, Describe(source, *item).*field);
      return S_OK;
    });
  }

  std::atomic<ULONG> references_{1};
  AccessibleSource* source_;  // null once the control has gone
  HWND window_;
};

// No object exists until the first Answer.
AccessibleAnswer::AccessibleAnswer(AccessibleSource& source) : source_(source) {}

// Disconnecting here means an object still held by a screen reader never reaches the destroyed
// source.
AccessibleAnswer::~AccessibleAnswer() { Disconnect(); }

LRESULT AccessibleAnswer::Answer(HWND window, WPARAM flags, LPARAM objectId) {
  // Other object ids get 0, so the system answers them itself.
  if (static_cast<long>(objectId) != OBJID_CLIENT) return 0;
  // The object is made once and reused, keeping the window from its first request; an allocation
  // failure returns E_OUTOFMEMORY as the LRESULT.
  if (object_ == nullptr) object_ = new (std::nothrow) AccessibleObject(source_, window);
  if (object_ == nullptr) return E_OUTOFMEMORY;
  // LresultFromObject takes its own reference for the screen reader; object_ keeps the one from
  // construction.
  return LresultFromObject(__uuidof(IAccessible), flags, static_cast<IAccessible*>(object_));
}

void AccessibleAnswer::Disconnect() {
  // A second Disconnect, or the destructor after one, does nothing.
  if (object_ == nullptr) return;
  object_->Disconnect();
  // Dropping this reference deletes the object now when no screen reader holds it, and later
  // otherwise.
  object_->Release();
  object_ = nullptr;
}

void AccessibleAnswer::NotifyStateChange(HWND window) {
  // Events name OBJID_CLIENT, so a listener that asks again through WM_GETOBJECT reaches this same
  // object.
  NotifyWinEvent(EVENT_OBJECT_STATECHANGE, window, OBJID_CLIENT, CHILDID_SELF);
}

void AccessibleAnswer::NotifyNameChange(HWND window) {
  NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, window, OBJID_CLIENT, CHILDID_SELF);
}

void AccessibleAnswer::NotifyFocus(HWND window, long childId) {
  NotifyWinEvent(EVENT_OBJECT_FOCUS, window, OBJID_CLIENT, childId);
}

}  // namespace vespera::win32

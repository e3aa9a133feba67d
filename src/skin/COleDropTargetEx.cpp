/*
 * Turns the system's drop-target calls into messages sent synchronously to one registered window.
 * Each message carries a COleDropInfo built on the stack, with the point in client coordinates.
 * The data object is held from DragEnter until DragLeave or Drop, so DragOver, which gets no data,
 * can still pass it on. The effect the window gave last is kept and used when a plain drop
 * succeeds.
 */
#include "skin/COleDropTargetEx.h"

#include <utility>

namespace vespera {

bool COleDropTargetEx::Register(HWND window) {
  // A second call succeeds only for the window already registered.
  if (window_ != nullptr) return window_ == window;
  if (FAILED(RegisterDragDrop(window, this))) return false;
  window_ = window;
  return true;
}

void COleDropTargetEx::Revoke() {
  if (window_ == nullptr) return;
  RevokeDragDrop(window_);
  window_ = nullptr;
  data_.reset();
}

COleDropInfo COleDropTargetEx::InfoFor(IDataObject* data, DWORD keys, POINTL point, DWORD allowed) const {
  POINT client{point.x, point.y};
  ScreenToClient(window_, &client);
  return {data, keys, lastEffect_, allowed, client.x, client.y};
}

LRESULT COleDropTargetEx::Ask(UINT message, COleDropInfo* info) {
  // With no window, a drop with effect returns the "not handled" answer so Drop falls back to the
  // plain drop, which then answers 0.
  if (window_ == nullptr || !IsWindow(window_)) return message == kDropWithEffectMessage ? kDropEffectNotHandled : 0;
  // The outer values are saved and restored so that a send made during another send leaves them as
  // they were.
  const COleDropInfo* outerInfo = std::exchange(infoBeingSent_, info);
  const bool outerAsking = std::exchange(asking_, true);
  const LRESULT answer = SendMessageW(window_, message, reinterpret_cast<WPARAM>(info), 0);
  infoBeingSent_ = outerInfo;
  asking_ = outerAsking;
  return answer;
}

HRESULT COleDropTargetEx::DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) {
  if (effect == nullptr) return E_INVALIDARG;
  // Attach takes the reference added here, which leaves the caller's reference untouched.
  if (data != nullptr) data->AddRef();
  data_ = win32::ComPtr<IDataObject>::Attach(data);
  COleDropInfo info = InfoFor(data, keys, point, *effect);
  // The answer is limited to the allowed effects: an answer of COPY|MOVE with only COPY allowed
  // gives COPY.
  lastEffect_ = static_cast<DWORD>(Ask(kDragEnterMessage, &info)) & *effect;
  *effect = lastEffect_;
  return S_OK;
}

HRESULT COleDropTargetEx::DragOver(DWORD keys, POINTL point, DWORD* effect) {
  if (effect == nullptr) return E_INVALIDARG;
  COleDropInfo info = InfoFor(data_.get(), keys, point, *effect);
  lastEffect_ = static_cast<DWORD>(Ask(kDragOverMessage, &info)) & *effect;
  *effect = lastEffect_;
  return S_OK;
}

HRESULT COleDropTargetEx::DragLeave() {
  Ask(kDragLeaveMessage, nullptr);
  data_.reset();
  lastEffect_ = DROPEFFECT_NONE;
  return S_OK;
}

HRESULT COleDropTargetEx::Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) {
  if (effect == nullptr) return E_INVALIDARG;
  COleDropInfo info = InfoFor(data, keys, point, *effect);
  const LRESULT answer = Ask(kDropWithEffectMessage, &info);
  if (answer != kDropEffectNotHandled) {
    *effect = static_cast<DWORD>(answer) & info.allowedEffects;
  } else {
    const bool dropped = Ask(kDropMessage, &info) != 0;
    *effect = dropped ? lastEffect_ : DROPEFFECT_NONE;
  }
  // The data and effect are cleared so that the next drag starts afresh.
  data_.reset();
  lastEffect_ = DROPEFFECT_NONE;
  return S_OK;
}

}  // namespace vespera

#pragma once
// A window's drop target: each of the system's drop-target calls becomes one of the
// messages 3000 to 3004 sent to the window with a COleDropInfo, and the window's answers
// go back to the system. A drop first asks for a drop with effect; when the window leaves
// that unhandled (-1), the plain drop decides.

#include "skin/ComObject.h"
#include "skin/DragMessages.h"
#include "wintk/Handles.h"

namespace vespera {

class COleDropTargetEx : public ComObject<IDropTarget> {
 public:
  static win32::ComPtr<COleDropTargetEx> Make() {
    return win32::ComPtr<COleDropTargetEx>::Attach(new COleDropTargetEx);
  }

  // Registers as the window's drop target (OLE must be running on the thread); once.
  bool Register(HWND window);
  void Revoke();
  bool IsRegistered() const { return window_ != nullptr; }
  // The record of the message being sent to the window now; nullptr between calls.
  const COleDropInfo* InfoBeingSent() const { return infoBeingSent_; }
  // Whether one of the system's calls is under way.
  bool IsAsking() const { return asking_; }

  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL point, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragLeave() override;
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;

 private:
  COleDropTargetEx() = default;
  ~COleDropTargetEx() override { Revoke(); }

  COleDropInfo InfoFor(IDataObject* data, DWORD keys, POINTL point, DWORD allowed) const;
  LRESULT Ask(UINT message, COleDropInfo* info);

  HWND window_ = nullptr;
  win32::ComPtr<IDataObject> data_;  // from the drag's entry to its leaving or drop
  DWORD lastEffect_ = DROPEFFECT_NONE;
  const COleDropInfo* infoBeingSent_ = nullptr;
  bool asking_ = false;
};

}  // namespace vespera

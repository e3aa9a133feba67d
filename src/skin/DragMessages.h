#pragma once
// The messages of the drag-and-drop layer and the record a drop target sends with them.

#include <windows.h>
#include <ole2.h>

namespace vespera {

// To the parent: a drop on a target (posted: dragged ID, target's ID), a drag's start
// (sent: 0, source's ID) and its end (posted: 0, the source's window after a drop, 0 when
// the drag was cancelled or refused).
inline constexpr UINT WM_MACRO_DROP = 1425;
inline constexpr UINT WM_MACRO_DRAG_START = 1426;
inline constexpr UINT WM_MACRO_DRAG_END = 1427;

// Sent by a drop target to its window with a COleDropInfo in wParam. The answers to drag
// enter, drag over and drop with effect are drop effects; the answer to drop is its success.
inline constexpr UINT kDragEnterMessage = 3000;
inline constexpr UINT kDragOverMessage = 3001;
inline constexpr UINT kDropMessage = 3002;
inline constexpr UINT kDropWithEffectMessage = 3003;
inline constexpr UINT kDragLeaveMessage = 3004;  // no record
inline constexpr LRESULT kDropEffectNotHandled = -1;

struct COleDropInfo {
  IDataObject* data = nullptr;  // borrowed for the call
  DWORD keyState = 0;           // MK_* flags
  DWORD dropEffect = DROPEFFECT_NONE;  // for a drop with effect: the effect last answered
  DWORD allowedEffects = DROPEFFECT_NONE;
  int x = 0;  // the pointer, in the window's client coordinates
  int y = 0;
};

}  // namespace vespera

#pragma once
// The skinned push button: an owner-drawn button whose faces are pieces of its dialog's
// state pictures, with an optional caption, hover tracking, a latched state, toggle
// behaviour, auto-repeat, right and middle clicks, a tooltip and an optional outline.
// Buttons have control id 0; their parent tells them apart by window. By keyboard, Tab
// reaches them, Space (and Enter once the user moves by keyboard) presses them; a screen
// reader hears their caption, tooltip or skin name as a push or check button.
//
// Any button can be a drag source: a move with the left button held starts a drag at once
// that carries its drag ID, with a picture under the pointer. Any button can be a drop
// target for a range of drag IDs: a drop of one of them is posted to its parent as
// WM_MACRO_DROP. The drag's start and end go to the source's parent (DragMessages.h).

#include "common/SkinResources.h"
#include "skin/BackBuffer.h"
#include "skin/ButtonFace.h"
#include "skin/COleDropTargetEx.h"
#include "skin/DragDropRules.h"
#include "skin/DragMessages.h"
#include "skin/Pictures.h"
#include "skin/SkinDocuments.h"
#include "skin/SkinFont.h"
#include "wintk/Control.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace vespera {

// WM_COMMAND wParam values the buttons send besides the platform's click notifications.
inline constexpr WPARAM SKIN_CMD_TOGGLE = 23;
inline constexpr WPARAM SKIN_CMD_REPEAT = 122;
inline constexpr UINT_PTR kAutoRepeatTimer = 256;

// Text flags: 1 centred, 2 right, anything else left; 0x10 several lines.
inline constexpr int kTextCentred = 1;
inline constexpr int kTextRight = 2;
inline constexpr int kTextMultiline = 0x10;

class CBitmapBtn : public win32::Control {
 public:
  CBitmapBtn() = default;
  ~CBitmapBtn() override;

  // Creates the owner-drawn button window in the parent at the rectangle.
  bool Create(HWND parent, const RECT& rectangle);
  static CBitmapBtn* FromHandle(HWND window);

  UniqueBitmap& Face(ButtonFace face) { return faces_[static_cast<std::size_t>(face)]; }
  // Faces borrowed from pictures that outlive the button (a list's rows take theirs from
  // the list's pictures at their own place), in place of faces of its own.
  void BorrowFaces(const std::array<HBITMAP, 4>& pictures, POINT origin);
  // The picture the face is drawn from, own or borrowed.
  HBITMAP FacePicture(ButtonFace face) const;
  void SetCaption(std::u16string_view text, std::optional<int> textOffset = std::nullopt, bool offsetFromLeft = true);
  const std::u16string& Caption() const { return caption_; }
  void SetFontFace(std::u16string_view face);
  void SetFontSize(int size);
  void SetFontWeight(int weight);
  void SetTextFlags(int flags) { textFlags_ = flags; }
  void SetTextColour(ButtonFace face, COLORREF colour);
  void SetCustomTextRect(const RECT& rectangle);
  void SetToggle(int toggle) { toggle_ = toggle; }
  void SetPushOffset(bool on) { pushOffset_ = on; }
  void SetFocusOnHover(bool on) { focusOnHover_ = on; }
  void SetAutoRepeat(bool on, int intervalMilliseconds = 100);
  void SetBorder(bool on) { border_ = on; }
  void SetInverse(bool on) { inverse_ = on; }
  void SetTooltip(std::u16string_view text);
  // A tooltip the button has shows no more, until the next SetTooltip.
  void DeactivateTooltip();
  void SetChecked(bool latched);
  bool IsChecked() const { return latched_; }
  bool IsToggle() const { return toggle_ != 0; }
  bool IsHovered() const { return hover_; }
  // Shows the hover face while the pointer is elsewhere: buttons that light up together.
  void SetSharedHover(bool on);
  // The pointer is taken to be elsewhere, wherever it is: the button's window hides.
  void ForgetPointer();
  // The outline of the mask picture in the file; "error" when it cannot be made.
  void SetShapeFromFile(const std::u16string& file);

  // Latches the button of the group whose window this is and releases the others; its
  // index, or -1 (nothing changed) when the window is none of theirs.
  static int SelectInGroup(HWND window, std::span<CBitmapBtn* const> buttons, int* index);

  // --- drag and drop ---
  void SetDragSource(bool on) { dragSource_ = on; }
  bool IsDragSource() const { return dragSource_; }
  void SetDragId(int id) { dragId_ = id; }
  int DragId() const { return dragId_; }
  // The picture under the pointer while this button is dragged; none when it cannot be read.
  void SetDragImageFile(std::u16string_view file) { dragImageFile_ = file; }
  // Makes the button a drop target for drag IDs minimum..maximum, bounds included; false
  // when it cannot be registered (no window, or no OLE on the thread).
  virtual bool SetDropRange(int minimum, int maximum);
  const DropRange& GetDropRange() const { return dropRange_; }

  // While quiet, changes to the caption, colours and state ask for no repaint of their
  // own: a list that changes all its rows at once repaints them together.
  void SetQuiet(bool quiet) { quiet_ = quiet; }

  // Owner drawing, forwarded from the parent's WM_DRAWITEM.
  bool DrawItem(const DRAWITEMSTRUCT& item) override;
  FaceChoice CurrentChoice(bool pressed, bool disabled) const;
  // A click: a toggle flips and reports SKIN_CMD_TOGGLE, any other button reports BN_CLICKED.
  void Press() override;

 protected:
  // Draws the caption into the surface that holds the face.
  virtual void DrawCaption(HDC surface, RECT textRectangle, COLORREF colour);
  // What a derived button draws over its face before the border and caption, and after
  // the caption in the caption's colour.
  virtual void DrawBehindCaption(HDC /*surface*/, int /*width*/, int /*height*/) {}
  virtual void DrawOverCaption(HDC /*surface*/, COLORREF /*colour*/, int /*width*/, int /*height*/) {}
  // The caption font, made once per font setting and character width.
  HFONT CaptionFont(int characterWidth = 0) const;
  UINT CaptionFormat() const;
  std::u16string ExpandedCaption() const { return ExpandLineBreaks(caption_); }
  int TextFlags() const { return textFlags_; }
  // Asks for a repaint unless quiet.
  void Redraw();

  // A drop target's calls: a drop (true when the data held a text), a drop with an effect
  // (-1: not handled, the plain drop decides), the effect of a drag over the button, and
  // the drag leaving it.
  virtual bool Dropped(const COleDropInfo& info);
  virtual LRESULT DropWithEffect(const COleDropInfo&) { return kDropEffectNotHandled; }
  virtual DWORD DragOver(const COleDropInfo& info);
  virtual void DragLeave() {}

  bool OnEraseBackground(HDC) override { return true; }
  bool OnMouse(const win32::MouseInput& input) override;
  std::optional<LRESULT> OnAppMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool OnCaptureChanged(HWND newCapture) override;
  bool OnKillFocus(HWND next) override;
  bool OnKeyDown(const win32::KeyInput& key) override;
  bool OnKeyUp(const win32::KeyInput&) override { return true; }
  bool OnTimer(UINT_PTR id) override;
  bool OnDestroy() override;
  win32::AccessibleDescription Describe() const override;

 private:
  void OnMouseMove(const win32::MouseInput& input);
  // Runs the drag loop; false when the button went away during it.
  bool StartDrag();
  void AfterDrag(bool dropped);
  void OnLeftButtonDown();
  void ClearHover();
  bool OnLeftButtonUp();
  void Toggle();
  void NotifyParent(WPARAM wParam, bool post) const;
  bool CursorOver() const;
  RECT TextRectangle() const;
  void ApplyGlobalFont();
  void DrawFocus(HDC surface, int width, int height) const;

  HWND tooltip_ = nullptr;
  std::u16string tooltipText_;
  std::array<UniqueBitmap, 4> faces_;
  std::array<HBITMAP, 4> borrowedFaces_{};
  POINT borrowedOrigin_{0, 0};
  UniqueBitmap shape_;
  bool latched_ = false;
  bool sharedHover_ = false;
  int toggle_ = 0;
  bool pushOffset_ = false;
  bool focusOnHover_ = false;
  bool autoRepeat_ = false;
  int autoRepeatInterval_ = 100;
  bool border_ = false;
  bool hover_ = false;
  bool inverse_ = false;
  bool quiet_ = false;
  std::u16string caption_;
  FontSpec font_;
  mutable std::vector<std::pair<int, win32::UniqueFont>> captionFonts_;  // by character width
  BackBuffer buffer_;
  PictureSource faceSource_;
  int textFlags_ = kTextCentred;
  int textOffset_ = 0;
  bool offsetFromLeft_ = true;
  std::optional<RECT> customTextRectangle_;
  std::array<COLORREF, 4> colours_ = {RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(39, 39, 39)};
  bool dragSource_ = false;
  int dragId_ = 0;
  std::u16string dragImageFile_;
  DropRange dropRange_;
  win32::ComPtr<COleDropTargetEx> dropTarget_;
};

// Where a skinned button comes from and how its caption is set.
struct SkinButtonSpec {
  std::u16string_view section;
  std::u16string_view key;
  const SkinSection* pictures = nullptr;  // none: no faces
  HWND parent = nullptr;
  bool hasText = false;        // the caption from the language document
  int textFlags = kTextCentred;
  int fontSize = -1;           // -1: the layout entry's SIZE and WEIGHT, when it has text
};

// Builds a button from the layout and language documents at (section, key): the placement
// moved by the section's offsets, faces cut from the section's pictures, the outline of
// its mask, the toggle flag, caption, text offset and font, and the name a screen reader
// reads when it has no caption. The placement it used.
Placement CreateSkinButton(CBitmapBtn& button, const SkinButtonSpec& spec);

}  // namespace vespera

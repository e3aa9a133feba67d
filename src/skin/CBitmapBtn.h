#pragma once
// The skinned push button: an owner-drawn button whose faces are pieces of its dialog's
// state pictures, with an optional caption, hover tracking, a latched state, toggle
// behaviour, auto-repeat, right and middle clicks, a tooltip and an optional outline.
// Buttons have control id 0; their parent tells them apart by window.

#include "common/SkinResources.h"
#include "skin/ButtonFace.h"
#include "skin/Pictures.h"
#include "skin/SkinDocuments.h"

#include <array>
#include <optional>
#include <span>
#include <string>

namespace vespera {

// WM_COMMAND wParam values the buttons send besides the platform's click notifications.
inline constexpr WPARAM SKIN_CMD_TOGGLE = 23;
inline constexpr WPARAM SKIN_CMD_REPEAT = 122;
inline constexpr UINT_PTR kAutoRepeatTimer = 256;

// Text flags: 1 centred, 2 right, anything else left; 0x10 several lines.
inline constexpr int kTextCentred = 1;
inline constexpr int kTextRight = 2;
inline constexpr int kTextMultiline = 0x10;

class CBitmapBtn {
 public:
  CBitmapBtn() = default;
  virtual ~CBitmapBtn();
  CBitmapBtn(const CBitmapBtn&) = delete;
  CBitmapBtn& operator=(const CBitmapBtn&) = delete;

  // Creates the owner-drawn button window in the parent at the rectangle.
  bool Create(HWND parent, const RECT& rectangle);
  HWND Handle() const { return window_; }
  static CBitmapBtn* FromHandle(HWND window);

  UniqueBitmap& Face(ButtonFace face) { return faces_[static_cast<std::size_t>(face)]; }
  void SetCaption(std::u16string_view text, std::optional<int> textOffset = std::nullopt, bool offsetFromLeft = true);
  const std::u16string& Caption() const { return caption_; }
  void SetFontFace(std::u16string_view face) { fontFace_ = face; }
  void SetFontSize(int size) { fontSize_ = size; }
  void SetFontWeight(int weight) { fontWeight_ = weight; }
  void SetTextFlags(int flags) { textFlags_ = flags; }
  void SetTextColour(ButtonFace face, COLORREF colour) { colours_[static_cast<std::size_t>(face)] = colour; }
  void SetCustomTextRect(const RECT& rectangle);
  void SetToggle(int toggle) { toggle_ = toggle; }
  void SetPushOffset(bool on) { pushOffset_ = on; }
  void SetFocusOnHover(bool on) { focusOnHover_ = on; }
  void SetAutoRepeat(bool on, int intervalMilliseconds = 100);
  void SetBorder(bool on) { border_ = on; }
  void SetInverse(bool on) { inverse_ = on; }
  void SetTooltip(std::u16string_view text);
  void SetChecked(bool latched);
  bool IsChecked() const { return latched_; }
  bool IsHovered() const { return hover_; }
  // The outline of the mask picture in the file; "error" when it cannot be made.
  void SetShapeFromFile(const std::u16string& file);

  // Latches the button of the group whose window this is and releases the others; its
  // index, or -1 (nothing changed) when the window is none of theirs.
  static int SelectInGroup(HWND window, std::span<CBitmapBtn* const> buttons, int* index);

  // Drag and drop between buttons; the behaviour comes with the drag-and-drop support.
  void SetDragSource(bool on) { dragSource_ = on; }
  void SetDragId(int id) { dragId_ = id; }
  int DragId() const { return dragId_; }
  void SetDragImageFile(std::u16string_view file) { dragImageFile_ = file; }
  // Registers the button as a drop target for drags whose IDs lie in the range.
  virtual void SetDropRange(int first, int last);
  virtual void OnDropped(int dragId);
  // The effect of a drop here; -1: not handled.
  virtual int OnDropEffect(int dragId);
  virtual void OnDragOver(int dragId);
  virtual void OnDragLeave();

  // Owner drawing, from the parent's WM_DRAWITEM.
  void DrawItem(const DRAWITEMSTRUCT& item);
  FaceChoice CurrentChoice(bool pressed, bool disabled) const;

 protected:
  // Draws the caption into the surface that holds the face.
  virtual void DrawCaption(HDC surface, RECT textRectangle, COLORREF colour);
  HFONT CreateCaptionFont(int characterWidth = 0) const;
  UINT CaptionFormat() const;
  std::u16string ExpandedCaption() const { return ExpandLineBreaks(caption_); }
  int TextFlags() const { return textFlags_; }

 private:
  static LRESULT CALLBACK SubclassProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                            DWORD_PTR self);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnMouseMove(WPARAM wParam, LPARAM lParam);
  void ClearHover();
  bool OnLeftButtonUp(WPARAM wParam, LPARAM lParam);
  void NotifyParent(WPARAM wParam, bool post) const;
  bool CursorOver() const;
  RECT TextRectangle() const;
  void ApplyGlobalFont();

  HWND window_ = nullptr;
  HWND tooltip_ = nullptr;
  std::array<UniqueBitmap, 4> faces_;
  UniqueBitmap shape_;
  bool latched_ = false;
  int toggle_ = 0;
  bool pushOffset_ = false;
  bool focusOnHover_ = false;
  bool autoRepeat_ = false;
  int autoRepeatInterval_ = 100;
  bool border_ = false;
  bool hover_ = false;
  bool inverse_ = false;
  std::u16string caption_;
  std::u16string fontFace_;
  int fontSize_ = 14;
  int fontWeight_ = 500;
  int textFlags_ = kTextCentred;
  int textOffset_ = 0;
  bool offsetFromLeft_ = true;
  std::optional<RECT> customTextRectangle_;
  bool dragSource_ = false;
  int dropFirst_ = 0;
  int dropLast_ = 0;
  int dragId_ = 0;
  std::u16string dragImageFile_;
  std::array<COLORREF, 4> colours_ = {RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(39, 39, 39)};
};

// Builds a button from the layout and language documents at (section, key): the placement
// moved by the section's offsets, faces cut from the section's pictures, the outline of
// its mask, the toggle flag, caption, text offset and font. The placement it used.
Placement CreateSkinButton(CBitmapBtn& button, std::u16string_view section, std::u16string_view key,
                           const SkinSection& pictures, HWND parent, bool hasText, int textFlags, int fontSize);

}  // namespace vespera

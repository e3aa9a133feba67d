#pragma once
// The small in-place editor laid over a row or a picture to type a name or a number. It is
// a child dialog holding one CEditTrans, drawn on the picture it lies over; Enter and losing the focus commit the text (with a
// number held to its limits), Escape cancels, and the owner hears WM_EDIT_DONE (wParam this
// editor, lParam 0 for a commit, -1 for a cancel), WM_EDIT_TAB on Tab, and the edit box's
// EN_CHANGE as a WM_COMMAND from the editor's window. The receiver of WM_EDIT_DONE reads
// Text() and then destroys the editor.

#include "skin/BackBuffer.h"
#include "skin/CEditTrans.h"
#include "skin/Pictures.h"
#include "skin/RenameInput.h"
#include "skin/SkinFont.h"
#include "wintk/CDialog.h"
#include "wintk/Handles.h"

#include <memory>
#include <string>

namespace vespera {

inline constexpr UINT WM_EDIT_DONE = 0x503;
inline constexpr UINT WM_EDIT_TAB = 0x504;
inline constexpr int kRenameEditId = 0x20011;
inline constexpr LPARAM kEditCancelled = -1;

class CRename : public CDialog {
 public:
  CRename();
  ~CRename() override;

  // Creates the editor as a child of the parent over the area (parent client coordinates).
  bool Create(HWND parent, const RECT& area);
  const RECT& Area() const { return area_; }
  // The editor editing now; nullptr when none is.
  static CRename* Current();

  void SetOwner(HWND owner) { owner_ = owner; }
  void SetText(std::u16string_view text) { text_ = text; }
  const std::u16string& Text() const { return text_; }
  // Numbers only: with the filter, the characters of NumericFilterAccepts; without it, the
  // edit box's own digits-only style.
  void SetNumeric(bool numeric, bool filter = true) {
    numeric_ = numeric;
    filter_ = filter;
  }
  void SetLimits(const NumberLimits& limits) { limits_ = limits; }
  void SetMaxLength(int characters) { maxLength_ = characters; }
  void SetPassword(bool on) { password_ = on; }
  void SetAutoCommit(bool on) { autoCommit_ = on; }
  void SetExtraStyle(DWORD style) { extraStyle_ = style; }
  void SetFont(const FontSpec& font);
  void SetColours(COLORREF text, COLORREF background);
  // The edit box's background: the part of the picture under it, as a brush pattern. Without
  // one the background is a plain brush of the background colour.
  void SetBackgroundFromPicture(HBITMAP picture, POINT originInPicture);
  void SetAccessibleName(std::u16string_view name) { accessibleName_ = name; }

  // Makes the edit box inside the editor, smaller by the insets on each side, with the
  // text selected and the caret at its end, and gives it the focus.
  void StartEditing(int insetX = 0, int insetY = 0);
  bool IsEditing() const { return editing_; }
  HWND EditBox() const { return edit_ ? edit_->Handle() : nullptr; }
  void Commit();
  void Cancel();

 protected:
  BOOL OnInitDialog() override;
  bool PreTranslateMessage(MSG& message) override;
  bool OnEraseBackground(HDC) override { return true; }
  bool OnPaint() override;
  bool OnCommand(UINT code, UINT id, HWND control) override;
  HBRUSH OnColourRequest(const win32::ColourRequest& request) override;
  std::optional<LRESULT> OnAppMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool OnDestroy() override;

 private:
  static LRESULT CALLBACK EditProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                        DWORD_PTR self);
  std::optional<LRESULT> OnEditMessage(HWND window, UINT message, WPARAM wParam);
  bool FilterPasses(HWND window, wchar_t character) const;
  void Finish(bool commit);
  void DestroyEditBox();
  HWND Receiver() const;
  void EnsureFont();
  void EnsureBrush();

  bool editing_ = false;
  std::u16string text_;
  RECT area_{};
  DWORD extraStyle_ = 0;
  FontSpec fontSpec_;
  bool password_ = false;
  bool numeric_ = false;
  bool filter_ = false;
  int maxLength_ = 0;
  NumberLimits limits_;
  HWND owner_ = nullptr;
  COLORREF textColour_;
  COLORREF backgroundColour_;
  HBITMAP patternPicture_ = nullptr;  // borrowed: the picture under the editor
  POINT patternOrigin_{};
  UniqueBitmap patternPiece_;
  PictureSource marginSource_;
  win32::UniqueBrush brush_;
  win32::UniqueFont font_;
  bool autoCommit_ = true;
  std::u16string accessibleName_;
  std::unique_ptr<CEditTrans> edit_;
};

}  // namespace vespera

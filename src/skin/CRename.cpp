/*
 * Runs the in-place editor: Create places the child dialog over its area, and StartEditing builds
 * a fresh CEditTrans inside it, subclasses it with EditProcedure, and gives it the font, brush,
 * text and focus. Keys and focus loss in the edit box reach OnEditMessage, which posts
 * kFinishMessage to the editor instead of acting at once. OnAppMessage then calls Commit or
 * Cancel, which destroy the box and post WM_EDIT_DONE to the receiver. The shared currentEditor
 * points at the editor that last started editing and is cleared when that editor's box goes.
 */
#include "skin/CRename.h"

#include "common/SkinResources.h"
#include "platform/win32/WideText.h"
#include "skin/SkinDocuments.h"

#include <commctrl.h>

namespace vespera {

namespace {

// Tags this file's subclass on the edit box, so RemoveWindowSubclass takes off only this one.
constexpr UINT_PTR kEditProcedureSubclass = 0x52454E4D;
// Posted to the editor itself: wParam 1 commits, 0 cancels. The edit box is never
// destroyed inside one of its own messages.
constexpr UINT kFinishMessage = WM_APP + 0x503;
constexpr COLORREF kDefaultBackground = RGB(17, 19, 23);

// Set by StartEditing. DestroyEditBox and the destructor clear it only when it still points at
// their own editor.
CRename* currentEditor = nullptr;

// The face comes from the language's global font, the height only when that font gives a non-zero
// one, and the weight is always 500.
FontSpec SkinDefaultFont() {
  FontSpec font;
  const GlobalFont global = ReadGlobalFont(Skin().language);
  font.face = global.face;
  if (global.height != 0) font.height = global.height;
  font.weight = 500;
  return font;
}

std::u16string WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  // Room for length characters plus the terminator GetWindowTextW writes; the string is then cut
  // to the count it returns, so a failed read gives an empty string.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), length + 1)));
  return win32::FromWide(text.c_str(), text.size());
}

}  // namespace

CRename::CRename()
    : fontSpec_(SkinDefaultFont()), textColour_(GetSysColor(COLOR_BTNFACE)), backgroundColour_(kDefaultBackground) {}

CRename::~CRename() {
  // Takes the subclass off before the box is freed, so EditProcedure is never called with this
  // editor as self after it is gone.
  DestroyEditBox();
  if (currentEditor == this) currentEditor = nullptr;
}

CRename* CRename::Current() { return currentEditor; }

bool CRename::Create(HWND parent, const RECT& area) {
  area_ = area;
  if (!CreateFromTemplate(parent, kChildTemplate)) return false;
  MoveWindow(Handle(), area.left, area.top, area.right - area.left, area.bottom - area.top, FALSE);
  // SW_SHOWNA shows the editor without activating it; the focus moves only when StartEditing gives
  // it to the edit box.
  ShowWindow(Handle(), SW_SHOWNA);
  return true;
}

// FALSE keeps the dialog from choosing a focus control itself.
BOOL CRename::OnInitDialog() { return FALSE; }

void CRename::SetFont(const FontSpec& font) {
  fontSpec_ = font;
  // The next EnsureFont rebuilds the font, and only StartEditing hands it to the edit box, so an
  // open box keeps its old font.
  font_.reset();
}

void CRename::SetColours(COLORREF text, COLORREF background) {
  textColour_ = text;
  backgroundColour_ = background;
  // The next colour request rebuilds the brush through EnsureBrush.
  brush_.reset();
}

void CRename::SetBackgroundFromPicture(HBITMAP picture, POINT originInPicture) {
  patternPicture_ = picture;
  patternOrigin_ = originInPicture;
  brush_.reset();
}

void CRename::EnsureFont() {
  if (!font_) font_ = MakeFont(fontSpec_);
}

// The pattern is the piece of the picture exactly under the edit box, so it lines up with
// the box's own origin, where the edit control starts its brush.
void CRename::EnsureBrush() {
  if (brush_) return;
  if (patternPicture_ != nullptr && edit_) {
    // Example: with patternOrigin_ (100, 40) and the box at (3, 2)-(83, 22) in the editor, the
    // piece is cut from (103, 42) to (183, 62) of the picture.
    RECT box{};
    GetWindowRect(edit_->Handle(), &box);
    MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&box), 2);
    const int left = patternOrigin_.x + box.left;
    const int top = patternOrigin_.y + box.top;
    const win32::WindowDc reference(Handle());
    CopyPictureRect(patternPiece_, reference.get(), patternPicture_, left, top, left + box.right - box.left,
                    top + box.bottom - box.top);
    if (patternPiece_) brush_.reset(CreatePatternBrush(patternPiece_.get()));
  }
  // The plain colour is used when there is no picture, no box yet, or the copy gave no bitmap.
  if (!brush_) brush_.reset(CreateSolidBrush(backgroundColour_));
}

void CRename::StartEditing(int insetX, int insetY) {
  // An earlier box is dropped first, so a second call starts again from text_ and loses what was
  // typed.
  DestroyEditBox();
  RECT box{};
  GetClientRect(Handle(), &box);
  InflateRect(&box, -insetX, -insetY);
  DWORD style = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | ES_NOHIDESEL | extraStyle_;
  if (password_) style |= ES_PASSWORD;
  // With the filter, characters are checked by FilterPasses instead of the edit box's own
  // digits-only style.
  if (numeric_ && !filter_) style |= ES_NUMBER;
  edit_ = std::make_unique<CEditTrans>();
  if (!edit_->Create(Handle(), box, style, kRenameEditId)) {
    edit_.reset();
    return;
  }
  edit_->SetAccessibleName(accessibleName_);
  // The subclass carries this editor as self, which is why DestroyEditBox must remove it before
  // the box is freed.
  SetWindowSubclass(edit_->Handle(), &CRename::EditProcedure, kEditProcedureSubclass, reinterpret_cast<DWORD_PTR>(this));
  EnsureFont();
  SendMessageW(edit_->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  // Runs after the box exists, because the pattern is cut at the box's place.
  EnsureBrush();
  SetWindowTextW(edit_->Handle(), win32::Wide(text_));
  SendMessageW(edit_->Handle(), EM_SETSEL, 0, -1);
  // Zero or less leaves the edit control's own length limit.
  if (maxLength_ > 0) SendMessageW(edit_->Handle(), EM_LIMITTEXT, static_cast<WPARAM>(maxLength_), 0);
  // Both are set only after a successful Create; a failed one returns early, leaving them as
  // DestroyEditBox left them.
  currentEditor = this;
  editing_ = true;
  SetFocus(edit_->Handle());
}

// Without SetOwner the notices go to the editor's parent window.
HWND CRename::Receiver() const { return owner_ != nullptr ? owner_ : GetParent(Handle()); }

void CRename::DestroyEditBox() {
  editing_ = false;
  if (currentEditor == this) currentEditor = nullptr;
  if (!edit_) return;
  if (edit_->Handle() != nullptr) {
    RemoveWindowSubclass(edit_->Handle(), &CRename::EditProcedure, kEditProcedureSubclass);
  }
  edit_.reset();
}

void CRename::Commit() {
  if (!edit_ || edit_->Handle() == nullptr) return;
  // The text is read before the box is destroyed. WM_EDIT_DONE is posted, so the receiver reads
  // Text() only after this call has returned.
  std::u16string typed = WindowText(edit_->Handle());
  DestroyEditBox();
  // A number goes through CommittedNumberText with limits_; other text is kept as typed.
  text_ = numeric_ ? CommittedNumberText(typed, limits_) : std::move(typed);
  PostMessageW(Receiver(), WM_EDIT_DONE, reinterpret_cast<WPARAM>(this), 0);
}

void CRename::Cancel() {
  if (!edit_) return;
  DestroyEditBox();
  // A cancel leaves text_ at its earlier value; kEditCancelled in lParam tells the receiver so.
  PostMessageW(Receiver(), WM_EDIT_DONE, reinterpret_cast<WPARAM>(this), kEditCancelled);
}

void CRename::Finish(bool commit) {
  if (commit) {
    Commit();
  } else {
    Cancel();
  }
}

std::optional<LRESULT> CRename::OnAppMessage(UINT message, WPARAM wParam, LPARAM) {
  if (message != kFinishMessage) return std::nullopt;
  // A request that arrives after the edit box went (a second Enter, a focus lost in the
  // commit) finds nothing to finish.
  if (editing_) Finish(wParam != 0);
  return 0;
}

// The keys the editor answers are kept from the dialogs around it: Tab's press would move
// the focus away and so commit (the owner hears of Tab on its release instead), and a
// skinned dialog swallows Enter and Escape, which commit and cancel here.
bool CRename::PreTranslateMessage(MSG& message) {
  // Only key presses in the edit box are intercepted; everything else gets the dialog's usual
  // handling.
  if (message.message != WM_KEYDOWN || !edit_ || message.hwnd != edit_->Handle()) {
    return CDialog::PreTranslateMessage(message);
  }
  switch (message.wParam) {
    case VK_TAB:
      return true;
    case VK_RETURN:
    case VK_ESCAPE:
      // Dispatching here sends the WM_CHAR for Enter or Escape to the edit box, where
      // OnEditMessage posts the finish.
      TranslateMessage(&message);
      DispatchMessageW(&message);
      return true;
    default:
      return CDialog::PreTranslateMessage(message);
  }
}

// The margin around the edit box shows the same picture the edit box lies on (or its
// background colour), whether or not the window below paints under its children.
bool CRename::OnPaint() {
  const win32::PaintDc paint(Handle());
  RECT client{};
  GetClientRect(Handle(), &client);
  if (patternPicture_ != nullptr) {
    // The picture is copied from patternOrigin_, the editor's own place in it, so the margin
    // matches the pattern under the box.
    marginSource_.CopyTo(paint.get(), 0, 0, client.right, client.bottom, patternPicture_, patternOrigin_.x,
                         patternOrigin_.y);
  } else {
    const win32::UniqueBrush background(CreateSolidBrush(backgroundColour_));
    FillRect(paint.get(), &client, background.get());
  }
  return true;
}

bool CRename::OnCommand(UINT code, UINT, HWND control) {
  // Notifications from the edit box are reflected back to it. EN_CHANGE is passed on only while
  // editing, so the SetWindowTextW in StartEditing, sent before editing_ is set, is never
  // reported.
  if (!edit_ || control != edit_->Handle()) return false;
  edit_->OnReflectedNotification(code);
  if (code == EN_CHANGE && editing_) {
    // Sent at once, with the editor's own control id and window, as if the editor itself had
    // changed.
    SendMessageW(Receiver(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(Handle()), EN_CHANGE),
                 reinterpret_cast<LPARAM>(Handle()));
  }
  return true;
}

HBRUSH CRename::OnColourRequest(const win32::ColourRequest& request) {
  // Any other control's request gets nullptr here.
  if (!edit_ || request.control != edit_->Handle()) return nullptr;
  EnsureBrush();
  SetTextColor(request.dc, textColour_);
  SetBkColor(request.dc, backgroundColour_);
  // TRANSPARENT lets the text show over the pattern brush.
  SetBkMode(request.dc, TRANSPARENT);
  return brush_.get();
}

bool CRename::OnDestroy() {
  DestroyEditBox();
  return false;
}

bool CRename::FilterPasses(HWND window, wchar_t character) const {
  DWORD start = 0;
  DWORD end = 0;
  // The filter judges the character against the text and the selected range it would replace.
  SendMessageW(window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const std::u16string text = WindowText(window);
  return NumericFilterAccepts(static_cast<char16_t>(character),
                              {text, static_cast<int>(start), static_cast<int>(end)});
}

std::optional<LRESULT> CRename::OnEditMessage(HWND window, UINT message, WPARAM wParam) {
  switch (message) {
    case WM_CHAR:
      // Returning 0 keeps Enter from the edit control; with autoCommit_ off, Enter does nothing.
      if (wParam == VK_RETURN) {
        if (editing_ && autoCommit_) PostMessageW(Handle(), kFinishMessage, 1, 0);
        return 0;
      }
      if (wParam == VK_ESCAPE) {
        // Escape cancels even when autoCommit_ is off.
        if (editing_) PostMessageW(Handle(), kFinishMessage, 0, 0);
        return 0;
      }
      // A rejected character is swallowed by returning 0.
      if (numeric_ && filter_ && !FilterPasses(window, static_cast<wchar_t>(wParam))) return 0;
      return std::nullopt;
    case WM_KEYUP:
      // Tab is reported on its release, because its press was stopped in PreTranslateMessage.
      if (wParam == VK_TAB) PostMessageW(Receiver(), WM_EDIT_TAB, reinterpret_cast<WPARAM>(this), 0);
      return std::nullopt;
    case WM_KILLFOCUS:
      // Focus loss commits by a posted message, and std::nullopt still lets the edit control
      // handle it.
      if (editing_ && autoCommit_) PostMessageW(Handle(), kFinishMessage, 1, 0);
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

LRESULT CALLBACK CRename::EditProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                        DWORD_PTR self) {
  if (message == WM_NCDESTROY) {
    // The subclass removes itself before the window's last message is passed on.
    RemoveWindowSubclass(window, &CRename::EditProcedure, kEditProcedureSubclass);
    return DefSubclassProc(window, message, wParam, lParam);
  }
  std::optional<LRESULT> result;
  // An exception never crosses into the system's callback; a throw falls back to default
  // processing.
  try {
    result = reinterpret_cast<CRename*>(self)->OnEditMessage(window, message, wParam);
  } catch (...) {
    result.reset();
  }
  return result ? *result : DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace vespera

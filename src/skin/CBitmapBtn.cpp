#include "skin/CBitmapBtn.h"

#include "common/FileUtilities.h"
#include "platform/win32/WideText.h"

#include <commctrl.h>

namespace vespera {

namespace {

constexpr wchar_t kObjectProperty[] = L"VesperaBitmapBtn";
constexpr UINT_PTR kSubclassId = 1;
constexpr COLORREF kBorderColour = RGB(224, 224, 224);
constexpr COLORREF kHoverBorderColour = RGB(74, 74, 74);

bool IsMouseMessage(UINT message) { return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST; }

}  // namespace

CBitmapBtn::~CBitmapBtn() {
  if (tooltip_ != nullptr) DestroyWindow(tooltip_);
  if (window_ != nullptr) {
    RemoveWindowSubclass(window_, &CBitmapBtn::SubclassProcedure, kSubclassId);
    RemovePropW(window_, kObjectProperty);
    DestroyWindow(window_);
  }
}

CBitmapBtn* CBitmapBtn::FromHandle(HWND window) {
  return window == nullptr ? nullptr : static_cast<CBitmapBtn*>(GetPropW(window, kObjectProperty));
}

bool CBitmapBtn::Create(HWND parent, const RECT& rectangle) {
  window_ = CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rectangle.left, rectangle.top,
                            rectangle.right - rectangle.left, rectangle.bottom - rectangle.top, parent, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
  if (window_ == nullptr) return false;
  SetPropW(window_, kObjectProperty, this);
  SetWindowSubclass(window_, &CBitmapBtn::SubclassProcedure, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
  SetWindowLongPtrW(window_, GWL_STYLE, (GetWindowLongPtrW(window_, GWL_STYLE) | BS_OWNERDRAW) & ~WS_TABSTOP);
  ApplyGlobalFont();
  return true;
}

void CBitmapBtn::ApplyGlobalFont() {
  const GlobalFont global = ReadGlobalFont(Skin().language);
  if (!global.face.empty()) fontFace_ = global.face;
  if (global.height != 0) fontSize_ = global.height;
}

void CBitmapBtn::SetCaption(std::u16string_view text, std::optional<int> textOffset, bool offsetFromLeft) {
  const bool changed = caption_ != text || (textOffset && *textOffset != textOffset_) || offsetFromLeft != offsetFromLeft_;
  caption_ = text;
  if (textOffset) textOffset_ = *textOffset;
  offsetFromLeft_ = offsetFromLeft;
  if (changed && window_ != nullptr) InvalidateRect(window_, nullptr, FALSE);
}

void CBitmapBtn::SetCustomTextRect(const RECT& rectangle) { customTextRectangle_ = rectangle; }

void CBitmapBtn::SetAutoRepeat(bool on, int intervalMilliseconds) {
  autoRepeat_ = on;
  autoRepeatInterval_ = intervalMilliseconds;
}

void CBitmapBtn::SetChecked(bool latched) {
  if (latched == latched_) return;
  latched_ = latched;
  if (window_ != nullptr) InvalidateRect(window_, nullptr, FALSE);
}

void CBitmapBtn::SetTooltip(std::u16string_view text) {
  if (window_ == nullptr) return;
  if (tooltip_ == nullptr) {
    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  }
  std::u16string stored(text);
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = window_;
  tool.uId = 1;
  tool.lpszText = const_cast<wchar_t*>(win32::Wide(stored));
  if (SendMessageW(tooltip_, TTM_GETTOOLCOUNT, 0, 0) == 0) {
    GetClientRect(window_, &tool.rect);
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  SendMessageW(tooltip_, TTM_ACTIVATE, TRUE, 0);
}

void CBitmapBtn::SetShapeFromFile(const std::u16string& file) {
  LoadPicture(file, shape_);
  UniqueRegion region = RegionFromMask(static_cast<HBITMAP>(shape_.get()));
  if (!region || SetWindowRgn(window_, static_cast<HRGN>(region.get()), TRUE) == 0) {
    MessageBoxW(GetParent(window_), L"error", nullptr, MB_OK);
    return;
  }
  region.release();  // the window owns it now
}

int CBitmapBtn::SelectInGroup(HWND window, std::span<CBitmapBtn* const> buttons, int* index) {
  int found = -1;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    if (buttons[i] != nullptr && buttons[i]->Handle() == window) found = static_cast<int>(i);
  }
  if (found < 0) return -1;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    if (buttons[i] != nullptr) buttons[i]->SetChecked(static_cast<int>(i) == found);
  }
  if (index != nullptr) *index = found;
  return found;
}

// --- drag and drop: the range is kept; the drops themselves come with drag and drop ---

void CBitmapBtn::SetDropRange(int first, int last) {
  dropFirst_ = first;
  dropLast_ = last;
}

void CBitmapBtn::OnDropped(int) {}

int CBitmapBtn::OnDropEffect(int) { return -1; }

void CBitmapBtn::OnDragOver(int) {}

void CBitmapBtn::OnDragLeave() {}

// --- drawing ---

FaceChoice CBitmapBtn::CurrentChoice(bool pressed, bool disabled) const {
  const ButtonMode mode = toggle_ != 0 ? ButtonMode::Toggle : inverse_ ? ButtonMode::Inverse : ButtonMode::Plain;
  return ChooseFace(mode, {disabled, latched_, hover_, pressed});
}

RECT CBitmapBtn::TextRectangle() const {
  RECT rectangle{};
  if (customTextRectangle_) {
    rectangle = *customTextRectangle_;
  } else {
    GetClientRect(window_, &rectangle);
  }
  if (offsetFromLeft_) {
    rectangle.left += textOffset_;
  } else {
    rectangle.right -= textOffset_;
  }
  return rectangle;
}

HFONT CBitmapBtn::CreateCaptionFont(int characterWidth) const {
  LOGFONTW font{};
  font.lfHeight = fontSize_;
  font.lfWidth = characterWidth;
  font.lfWeight = fontWeight_;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfPitchAndFamily = FF_SWISS;
  const std::u16string face = fontFace_.substr(0, LF_FACESIZE - 1);
  std::copy(face.begin(), face.end(), font.lfFaceName);
  return CreateFontIndirectW(&font);
}

UINT CBitmapBtn::CaptionFormat() const {
  UINT format = DT_END_ELLIPSIS | DT_NOPREFIX | DT_VCENTER;
  format |= (textFlags_ & kTextMultiline) ? DT_WORDBREAK : DT_SINGLELINE;
  const int alignment = textFlags_ & 0x0F;
  if (alignment == kTextCentred) format |= DT_CENTER;
  if (alignment == kTextRight) format |= DT_RIGHT;
  return format;
}

void CBitmapBtn::DrawCaption(HDC surface, RECT textRectangle, COLORREF colour) {
  SetBkMode(surface, TRANSPARENT);
  SetTextColor(surface, colour);
  const win32::UniqueGdiObject font(CreateCaptionFont());
  const win32::ScopedSelection selection(surface, font.get());
  const std::u16string text = ExpandedCaption();
  DrawTextW(surface, win32::Wide(text), static_cast<int>(text.size()), &textRectangle, CaptionFormat());
}

void CBitmapBtn::DrawItem(const DRAWITEMSTRUCT& item) {
  const bool pressed = (item.itemState & ODS_SELECTED) != 0;
  const FaceChoice choice = CurrentChoice(pressed, (item.itemState & ODS_DISABLED) != 0);
  const RECT client = item.rcItem;
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  const win32::UniqueMemoryDc surface(CreateCompatibleDC(item.hDC));
  const UniqueBitmap canvas(CreateCompatibleBitmap(item.hDC, width, height));
  const win32::ScopedSelection canvasSelection(surface.get(), canvas.get());
  BitBlt(surface.get(), 0, 0, width, height, item.hDC, 0, 0, SRCCOPY);  // a missing face draws nothing
  if (HBITMAP face = static_cast<HBITMAP>(faces_[static_cast<std::size_t>(choice.face)].get())) {
    const win32::UniqueMemoryDc source(CreateCompatibleDC(item.hDC));
    const win32::ScopedSelection faceSelection(source.get(), face);
    BitBlt(surface.get(), 0, 0, width, height, source.get(), 0, 0, SRCCOPY);
  }
  if (border_) {
    const win32::UniqueGdiObject brush(CreateSolidBrush(hover_ ? kHoverBorderColour : kBorderColour));
    RECT frame{0, 0, width, height};
    FrameRect(surface.get(), &frame, static_cast<HBRUSH>(brush.get()));
  }
  if (!caption_.empty()) DrawCaption(surface.get(), TextRectangle(), colours_[static_cast<std::size_t>(choice.colour)]);
  const int shift = pushOffset_ && pressed ? 1 : 0;
  BitBlt(item.hDC, 0, shift, width, height, surface.get(), 0, 0, SRCCOPY);
}

// --- input ---

LRESULT CALLBACK CBitmapBtn::SubclassProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                               DWORD_PTR self) {
  auto* button = reinterpret_cast<CBitmapBtn*>(self);
  if (message == WM_NCDESTROY) {
    // The tooltip belongs to the dialog, which would keep it: it goes with the button.
    if (button->tooltip_ != nullptr && IsWindow(button->tooltip_)) DestroyWindow(button->tooltip_);
    button->tooltip_ = nullptr;
    RemoveWindowSubclass(window, &CBitmapBtn::SubclassProcedure, kSubclassId);
    RemovePropW(window, kObjectProperty);
    button->window_ = nullptr;
    return DefSubclassProc(window, message, wParam, lParam);
  }
  try {
    return button->HandleMessage(message, wParam, lParam);
  } catch (...) {
    return DefSubclassProc(window, message, wParam, lParam);
  }
}

LRESULT CBitmapBtn::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (tooltip_ != nullptr && IsMouseMessage(message)) {
    MSG relayed{window_, message, wParam, lParam, 0, {0, 0}};
    SendMessageW(tooltip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
  }
  switch (message) {
    case WM_ERASEBKGND:
      return 1;
    case WM_KEYDOWN:
    case WM_KEYUP:
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(wParam, lParam);
      break;
    case WM_CAPTURECHANGED:
      if (hover_ && !CursorOver()) ClearHover();
      break;
    case WM_KILLFOCUS:
      if (hover_ && !CursorOver()) ClearHover();
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (HWND parent = GetParent(window_); parent != nullptr && GetActiveWindow() != GetAncestor(parent, GA_ROOT)) {
        SetFocus(parent);
      }
      if (autoRepeat_) SetTimer(window_, kAutoRepeatTimer, static_cast<UINT>(autoRepeatInterval_), nullptr);
      break;
    case WM_LBUTTONUP:
      if (OnLeftButtonUp(wParam, lParam)) return 0;
      break;
    case WM_TIMER:
      if (wParam != kAutoRepeatTimer) break;
      NotifyParent(SKIN_CMD_REPEAT, true);
      return 0;
    case WM_RBUTTONDOWN:
      NotifyParent(MAKEWPARAM(0, 0xFF), false);
      break;
    case WM_MBUTTONDOWN:
      NotifyParent(MAKEWPARAM(0, 0xFFFF), false);
      break;
    default:
      break;
  }
  return DefSubclassProc(window_, message, wParam, lParam);
}

bool CBitmapBtn::CursorOver() const {
  POINT cursor{};
  GetCursorPos(&cursor);
  RECT area{};
  GetWindowRect(window_, &area);
  return PtInRect(&area, cursor) != FALSE;
}

void CBitmapBtn::ClearHover() {
  hover_ = false;
  if (GetCapture() == window_ && !CursorOver()) ReleaseCapture();
  InvalidateRect(window_, nullptr, FALSE);
}

void CBitmapBtn::OnMouseMove(WPARAM wParam, LPARAM lParam) {
  HWND parent = GetParent(window_);
  if (GetCapture() != window_) {
    if (GetActiveWindow() != nullptr && parent != nullptr && !hover_) {
      hover_ = true;
      if (focusOnHover_) SetFocus(window_);
      SetCapture(window_);
      InvalidateRect(window_, nullptr, FALSE);
    }
  } else if (!CursorOver()) {
    hover_ = false;
    InvalidateRect(window_, nullptr, FALSE);
    if ((wParam & MK_LBUTTON) == 0) ReleaseCapture();
  }
  if (parent != nullptr) {
    POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    MapWindowPoints(window_, parent, &point, 1);
    PostMessageW(parent, WM_MOUSEMOVE, wParam, MAKELPARAM(point.x, point.y));
  }
}

// A toggle button flips its latched state and tells its parent so, instead of the
// platform's click.
bool CBitmapBtn::OnLeftButtonUp(WPARAM, LPARAM) {
  KillTimer(window_, kAutoRepeatTimer);
  if (toggle_ == 0) return false;
  latched_ = !latched_;
  SendMessageW(window_, BM_SETSTATE, FALSE, 0);
  if (GetCapture() == window_) ReleaseCapture();
  InvalidateRect(window_, nullptr, FALSE);
  NotifyParent(SKIN_CMD_TOGGLE, false);
  return true;
}

void CBitmapBtn::NotifyParent(WPARAM wParam, bool post) const {
  HWND parent = GetParent(window_);
  if (parent == nullptr) return;
  if (post) {
    PostMessageW(parent, WM_COMMAND, wParam, reinterpret_cast<LPARAM>(window_));
  } else {
    SendMessageW(parent, WM_COMMAND, wParam, reinterpret_cast<LPARAM>(window_));
  }
}

// --- building from the skin ---

Placement CreateSkinButton(CBitmapBtn& button, std::u16string_view section, std::u16string_view key,
                           const SkinSection& pictures, HWND parent, bool hasText, int textFlags, int fontSize) {
  SkinDocuments& documents = Skin();
  if (documents.language.Text().empty() && !documents.programFolder.empty()) {
    LoadDocument(documents.language, documents.programFolder + u"strings.xml");
  }
  MarkupDoc& layout = pictures.layout != nullptr ? *pictures.layout : documents.layout;
  const Placement placement = ParsePlacement(layout.LookupText(section, key));
  const RECT rectangle{placement.left + pictures.offsetX, placement.top + pictures.offsetY,
                       placement.right + pictures.offsetX, placement.bottom + pictures.offsetY};
  button.Create(parent, rectangle);
  const RECT cut = pictures.local ? RECT{0, 0, placement.Width(), placement.Height()} : rectangle;
  HDC screen = GetDC(nullptr);
  const std::array<std::pair<HBITMAP, ButtonFace>, 4> sources = {{{pictures.normal, ButtonFace::Normal},
                                                                    {pictures.over, ButtonFace::Over},
                                                                    {pictures.down, ButtonFace::Down},
                                                                    {pictures.disabled, ButtonFace::Disabled}}};
  for (const auto& [source, face] : sources) {
    CopyPictureRect(button.Face(face), screen, source, cut.left, cut.top, cut.right, cut.bottom);
  }
  ReleaseDC(nullptr, screen);
  if (pictures.mask != nullptr) {
    UniqueRegion region = RegionFromMask(pictures.mask);
    if (region && SetWindowRgn(button.Handle(), static_cast<HRGN>(region.get()), TRUE) != 0) {
      region.release();
    } else {
      MessageBoxW(parent, L"error", nullptr, MB_OK);
    }
  }
  button.SetToggle(placement.flag);
  if (hasText) {
    const std::u16string offset = layout.LookupAttribute(section, key, u"OFFSETX");
    const std::u16string face = layout.LookupAttribute(section, key, u"FONT");
    if (!face.empty()) button.SetFontFace(face);
    button.SetCaption(documents.language.LookupText(section, key), ParseDecimal(offset), true);
  }
  button.SetTextFlags(textFlags);
  if (fontSize != -1) {
    button.SetFontSize(fontSize);
  } else if (hasText) {
    if (const std::u16string size = layout.LookupAttribute(section, key, u"SIZE"); !size.empty()) {
      button.SetFontSize(ParseDecimal(size));
    }
    if (const std::u16string weight = layout.LookupAttribute(section, key, u"WEIGHT"); !weight.empty()) {
      button.SetFontWeight(ParseDecimal(weight));
    }
  }
  return placement;
}

}  // namespace vespera

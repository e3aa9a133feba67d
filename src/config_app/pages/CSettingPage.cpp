/*
 * Implements the parts every page shares: the constructor makes the header's and the card's fonts
 * and brushes, LoadSkin draws the title lines into the normal picture once and applies the
 * connection state, and DrawOverlay paints on every redraw. SetConnected and ShowProfile act only
 * when the value really changes; they then re-enable controls, rename the window for screen
 * readers and invalidate either the whole page or just the status rectangle. Every rectangle is
 * looked up by key in the page's own skin layout section, and an empty rectangle means that part
 * is not drawn at all.
 */
#include "config_app/pages/CSettingPage.h"

#include "common/FormatText.h"
#include "common/SkinResources.h"
#include "platform/win32/WideText.h"
#include "skin/SkinFont.h"
#include "skin/SkinText.h"

namespace vespera {

namespace {

// The texts every page shares.
constexpr std::u16string_view kPageTexts = u"PAGE";

constexpr COLORREF kStatusColour = RGB(214, 219, 228);
constexpr COLORREF kNoticeColour = RGB(255, 255, 255);
constexpr COLORREF kHintColour = RGB(140, 148, 163);
constexpr COLORREF kOnlineColour = RGB(53, 200, 255);
constexpr COLORREF kOfflineColour = RGB(96, 104, 118);
// The dot's centre sits 18 px right of the status rectangle's left edge with a 5 px radius, so it
// spans 13 to 24 px; the text starts at 34 px and clears it.
constexpr int kDotRadius = 5;
constexpr int kDotInset = 18;
constexpr int kStatusTextInset = 34;
constexpr COLORREF kPanelColour = RGB(25, 28, 34);  // the panel of the pages' pictures
constexpr int kPanelInset = 12;                     // inside its rounded border

// Callers test the result with IsRectEmpty and skip their drawing when it is empty, so a key the
// skin leaves out simply hides that element.
RECT RectangleOf(std::u16string_view section, std::u16string_view key) {
  const Placement placement = ParsePlacement(Skin().layout.LookupText(section, key));
  return {placement.left, placement.top, placement.right, placement.bottom};
}

// DT_NOPREFIX is always added so an ampersand in a language text is drawn as written instead of
// turning into an underlined mnemonic.
void DrawTextIn(HDC surface, HFONT font, COLORREF colour, const std::u16string& text, RECT area, UINT format) {
  const win32::ScopedSelection selection(surface, font);
  SetBkMode(surface, TRANSPARENT);
  SetTextColor(surface, colour);
  DrawTextW(surface, win32::Wide(text), static_cast<int>(text.size()), &area, format | DT_NOPREFIX);
}

}  // namespace

CSettingPage::CSettingPage(std::u16string_view skinFolder, std::u16string_view section)
    : CBaseDlg(skinFolder, section),
      statusFont_(MakeFont({u"Noto Sans", -14, FW_SEMIBOLD})),
      noticeFont_(MakeFont({u"Noto Sans", -22, FW_SEMIBOLD})),
      hintFont_(MakeFont({u"Noto Sans", -15, FW_NORMAL})),
      onlineBrush_(CreateSolidBrush(kOnlineColour)),
      offlineBrush_(CreateSolidBrush(kOfflineColour)),
      panelBrush_(CreateSolidBrush(kPanelColour)) {}

// The base must load first so the normal picture exists before DrawTitles writes into it; the
// controls and window text are then set to match the current connection state.
void CSettingPage::LoadSkin() {
  CBaseDlg::LoadSkin();
  DrawTitles();
  const std::u16string card = Skin().skin.LookupText(SkinSectionName(), u"NO_MOUSE");
  if (!card.empty()) LoadPicture(PictureFolder() + card, missingCard_);
  EnableControls(connected_);
  NameForScreenReaders();
}

// The page's title and its line of explanation are drawn into the normal picture once.
void CSettingPage::DrawTitles() {
  // A page without a normal picture has nothing to draw its titles into, so loading goes on
  // without them.
  if (NormalPicture() == nullptr) return;
  const win32::PictureSurface surface(nullptr, NormalPicture());
  SetBkMode(surface.get(), TRANSPARENT);
  SkinDocuments& documents = Skin();
  for (std::u16string_view key : {u"STR_TITLE", u"STR_SUBTITLE"}) {
    DrawSkinString(documents.layout, documents.language, SkinSectionName(), key, surface.get(),
                   DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  }
}

// Repeated calls with the same state do nothing, so no repeated enabling or repainting; the whole
// page is invalidated without erasing because the overlay's panel cover and card come and go.
void CSettingPage::SetConnected(bool connected) {
  if (connected == connected_) return;
  connected_ = connected;
  EnableControls(connected);
  NameForScreenReaders();
  if (Handle() != nullptr) InvalidateRect(Handle(), nullptr, FALSE);
}

// Only the status line shows the profile, so only its rectangle is redrawn.
void CSettingPage::ShowProfile(int profile) {
  if (profile == profile_) return;
  profile_ = profile;
  NameForScreenReaders();
  RedrawStatus();
}

// The page's window text is what a screen reader says of the page: its title and what it
// shows of the mouse ("Buttons: Connected · Profile 2").
void CSettingPage::NameForScreenReaders() const {
  if (Handle() == nullptr) return;
  const std::u16string name = Skin().language.LookupText(SkinSectionName(), u"STR_TITLE") + u": " + StatusText();
  SetWindowTextW(Handle(), win32::Wide(name));
}

void CSettingPage::RedrawStatus() {
  if (Handle() == nullptr) return;
  const RECT status = RectangleOf(SkinSectionName(), u"STATUS");
  InvalidateRect(Handle(), &status, FALSE);
}

// The page's controls are usable only while the mouse is attached.
void CSettingPage::EnableControls(bool enabled) const {
  if (Handle() == nullptr) return;
  // Walks only the page's direct children; a disabled child also stops input to any windows inside
  // it.
  for (HWND child = GetWindow(Handle(), GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    EnableWindow(child, enabled ? TRUE : FALSE);
  }
}

std::u16string CSettingPage::PageText(std::u16string_view key) const {
  return Skin().language.LookupText(kPageTexts, key);
}

std::u16string CSettingPage::StatusText() const {
  // profile_ is 0-based while the text is 1-based: profile_ 1 is shown as profile 2.
  if (!connected_) return PageText(u"STR_DISCONNECTED");
  return FormatText(u"%s  \x00B7  %s%d", PageText(u"STR_CONNECTED"), PageText(u"STR_PROFILE"), profile_ + 1);
}

// The order matters: the panel cover goes down first, the status line comes next, and the card is
// painted last so it lies over the covered panel.
void CSettingPage::DrawOverlay(HDC surface) {
  if (!connected_) CoverPanel(surface);
  DrawStatus(surface);
  if (!connected_) DrawMissingMouse(surface);
}

void CSettingPage::CoverPanel(HDC surface) const {
  const RECT panel = RectangleOf(SkinSectionName(), u"PANEL");
  if (IsRectEmpty(&panel)) return;
  RECT inside = panel;
  // The cover stops 12 px inside every edge: a PANEL of 0,0,200,100 is filled from 12,12 to
  // 188,88, which leaves the rounded border visible.
  InflateRect(&inside, -kPanelInset, -kPanelInset);
  FillRect(surface, &inside, panelBrush_.get());
}

// A dot in the accent colour while the mouse is attached, and what the page knows of it.
void CSettingPage::DrawStatus(HDC surface) const {
  const RECT status = RectangleOf(SkinSectionName(), u"STATUS");
  if (IsRectEmpty(&status)) return;
  // Ellipse leaves out its right and bottom edges, so the +1 makes the box run from dotX-5 to
  // dotX+6, an 11 px dot centred on dotX.
  const int middle = (status.top + status.bottom) / 2;
  const int dotX = status.left + kDotInset;
  {
    // The null pen draws the dot without an outline; the inner block ends both selections before
    // the text is drawn.
    const win32::ScopedSelection brush(surface, connected_ ? onlineBrush_.get() : offlineBrush_.get());
    const win32::ScopedSelection pen(surface, GetStockObject(NULL_PEN));
    Ellipse(surface, dotX - kDotRadius, middle - kDotRadius, dotX + kDotRadius + 1, middle + kDotRadius + 1);
  }
  RECT text = status;
  text.left += kStatusTextInset;
  DrawTextIn(surface, statusFont_.get(), kStatusColour, StatusText(), text,
             DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

// The card over the page's body: the mouse glyph is part of its picture, the words are not.
void CSettingPage::DrawMissingMouse(HDC surface) const {
  const RECT card = RectangleOf(SkinSectionName(), u"NO_MOUSE");
  if (IsRectEmpty(&card)) return;
  // The card's picture is optional; the notice and its tip are drawn even when no picture was
  // loaded.
  if (missingCard_) {
    const win32::PictureSurface picture(surface, missingCard_.get());
    BitBlt(surface, card.left, card.top, card.right - card.left, card.bottom - card.top, picture.get(), 0, 0, SRCCOPY);
  }
  DrawTextIn(surface, noticeFont_.get(), kNoticeColour, PageText(u"STR_NO_MOUSE"),
             RectangleOf(SkinSectionName(), u"STR_NO_MOUSE"), DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  // The notice is one centred line, while the tip wraps over as many lines as its rectangle holds.
  DrawTextIn(surface, hintFont_.get(), kHintColour, PageText(u"STR_NO_MOUSE_TIP"),
             RectangleOf(SkinSectionName(), u"STR_NO_MOUSE_TIP"), DT_CENTER | DT_WORDBREAK | DT_END_ELLIPSIS);
}

}  // namespace vespera

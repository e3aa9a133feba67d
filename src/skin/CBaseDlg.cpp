#include "skin/CBaseDlg.h"

#include "common/DebugLog.h"
#include "platform/win32/WideText.h"
#include "wintk/Control.h"

namespace vespera {

namespace {

constexpr int kProgramIconResource = 1;

void LogStep(std::u16string_view text) {
  if (DebugFlag()) DebugLog(text);
}

}  // namespace

CBaseDlg::CBaseDlg(std::u16string_view skinFolder, std::u16string_view skinSection)
    : skinFolder_(skinFolder),
      skinSection_(skinSection),
      icon_(static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kProgramIconResource), IMAGE_ICON,
                                          0, 0, LR_DEFAULTSIZE))) {}

CBaseDlg::~CBaseDlg() = default;

std::u16string CBaseDlg::PictureFolder() const { return Skin().programFolder + u"Skins\\" + skinFolder_ + u"\\"; }

BOOL CBaseDlg::OnInitDialog() {
  if (icon_) {
    SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_.get()));
    SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_.get()));
  }
  // A window of the taskbar gets the taskbar's menu and minimising. A tool window needs
  // neither, and under Wine a pop-up with a system menu goes to the window manager, which
  // then holds the program each time the window hides until the manager has answered.
  if (InTaskbar()) {
    SetWindowLongPtrW(Handle(), GWL_STYLE, GetWindowLongPtrW(Handle(), GWL_STYLE) | WS_MINIMIZEBOX | WS_SYSMENU);
  }
  LoadSkin();
  ReleaseStatePictures();
  return TRUE;
}

void CBaseDlg::ApplyMask(const std::u16string& folder) {
  LogStep(u"Load Dlg Mask!");
  const std::u16string maskFile = Skin().skin.LookupText(skinSection_, u"MASK");
  if (maskFile.empty()) return;
  UniqueBitmap mask;
  LoadPicture(folder + maskFile, mask);
  LogStep(u"Create Dlg RGN!");
  UniqueRegion region = RegionFromMask(mask.get());
  if (!region || SetWindowRgn(Handle(), region.get(), TRUE) == 0) {
    MessageBoxW(Handle(), L"error", nullptr, MB_OK);
    return;
  }
  region.release();  // the window owns the region once it is applied
}

void CBaseDlg::LoadStatePicture(std::u16string_view key, UniqueBitmap& picture, const std::u16string& folder) {
  const std::u16string file = Skin().skin.LookupText(skinSection_, key);
  if (!file.empty()) LoadPicture(folder + file, picture);
}

void CBaseDlg::LoadSkin() {
  const std::u16string folder = PictureFolder();
  if (outlineFromMask_) ApplyMask(folder);
  LogStep(u"Load Dlg Normal!");
  SIZE size{};
  if (LoadPicture(folder + Skin().skin.LookupText(skinSection_, u"NORMAL"), normal_, &size) == 0) {
    MoveWindow(Handle(), 0, 0, size.cx, size.cy, TRUE);
  }
  section_ = SkinSection{NormalPicture(), nullptr, nullptr, nullptr, nullptr};
  if (!statePicturesLater_) LoadStatePictures();
  LogStep(u"Load Base Dlg Finish!!");
}

void CBaseDlg::LoadStatePictures() {
  const std::u16string folder = PictureFolder();
  LogStep(u"Load Dlg OVER!");
  LoadStatePicture(u"OVER", over_, folder);
  LogStep(u"Load Dlg DOWN!");
  LoadStatePicture(u"DOWN", down_, folder);
  LogStep(u"Load Dlg DISABLE!");
  LoadStatePicture(u"DISABLE", disabled_, folder);
  section_ = SkinSection{NormalPicture(), nullptr, over_.get(), down_.get(), disabled_.get()};
}

void CBaseDlg::ReleaseStatePictures() {
  over_.reset();
  down_.reset();
  disabled_.reset();
  section_.over = section_.down = section_.disabled = nullptr;
}

void CBaseDlg::DrawOverlay(HDC) {}

bool CBaseDlg::OnMouse(const win32::MouseInput& input) {
  if (input.action == win32::MouseAction::LeftDown) StartDrag(input.point);
  return false;
}

bool CBaseDlg::OnDestroy() {
  buffer_.Release();
  background_.Release();
  normal_.reset();
  section_.normal = nullptr;
  return false;
}

// The whole face is drawn off-screen and copied in one step, so nothing flickers.
bool CBaseDlg::OnPaint() {
  const win32::PaintDc target(Handle());
  RECT client{};
  GetClientRect(Handle(), &client);
  HDC surface = buffer_.Prepare(target.get(), client.right, client.bottom);
  if (surface == nullptr) return true;
  if (normal_) {
    background_.CopyTo(surface, 0, 0, client.right, client.bottom, normal_.get(), 0, 0);
  } else {
    FillRect(surface, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  DrawOverlay(surface);
  BitBlt(target.get(), 0, 0, client.right, client.bottom, surface, 0, 0, SRCCOPY);
  return true;
}

// A press on the dialog's own surface moves the window: this one when it is a pop-up,
// its parent when it is a child of the main window.
void CBaseDlg::StartDrag(POINT point) {
  HWND moved = TemplateId() == kPopupTemplate ? Handle() : GetParent(Handle());
  if (moved == nullptr) return;
  ClientToScreen(Handle(), &point);
  ReleaseCapture();
  PostMessageW(moved, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
}

// Esc and Enter never close or confirm a skinned dialog. Enter presses the focused
// control when the user moves through the dialog by keyboard.
bool CBaseDlg::PreTranslateMessage(MSG& message) {
  if (CDialog::PreTranslateMessage(message)) return true;
  if (message.message != WM_KEYDOWN || (message.wParam != VK_ESCAPE && message.wParam != VK_RETURN)) return false;
  if (message.wParam == VK_RETURN && KeyboardCues()) {
    win32::Control* focused = win32::Control::FromHandle(GetFocus());
    if (focused != nullptr && ContainingDialog(focused->Handle()) == this) focused->Press();
  }
  return true;
}

}  // namespace vespera

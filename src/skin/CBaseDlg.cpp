#include "skin/CBaseDlg.h"

#include "common/DebugLog.h"
#include "skin/CBitmapBtn.h"
#include "platform/win32/WideText.h"

namespace vespera {

namespace {

constexpr int kProgramIconResource = 1;

void LogStep(std::u16string_view text) {
  if (DebugFlag()) DebugLog(text);
}

}  // namespace

CBaseDlg::CBaseDlg()
    : icon_(static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kProgramIconResource), IMAGE_ICON,
                                          0, 0, LR_DEFAULTSIZE))) {}

CBaseDlg::~CBaseDlg() = default;

std::u16string CBaseDlg::PictureFolder() const { return Skin().programFolder + u"Skins\\" + skinFolder_ + u"\\"; }

BOOL CBaseDlg::OnInitDialog() {
  if (icon_) {
    SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_.get()));
    SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_.get()));
  }
  SetWindowLongPtrW(Handle(), GWL_STYLE, GetWindowLongPtrW(Handle(), GWL_STYLE) | WS_MINIMIZEBOX | WS_SYSMENU);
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
  UniqueRegion region = RegionFromMask(static_cast<HBITMAP>(mask.get()));
  // The window owns the region once it is applied.
  if (!region || SetWindowRgn(Handle(), static_cast<HRGN>(region.get()), TRUE) == 0) {
    MessageBoxW(Handle(), L"error", nullptr, MB_OK);
    return;
  }
  region.release();
}

void CBaseDlg::LoadStatePicture(std::u16string_view key, UniqueBitmap& picture, const std::u16string& folder) {
  const std::u16string file = Skin().skin.LookupText(skinSection_, key);
  if (!file.empty()) LoadPicture(folder + file, picture);
}

void CBaseDlg::LoadSkin() {
  const std::u16string folder = PictureFolder();
  ApplyMask(folder);
  LogStep(u"Load Dlg Normal!");
  SIZE size{};
  if (LoadPicture(folder + Skin().skin.LookupText(skinSection_, u"NORMAL"), normal_, &size) == 0) {
    MoveWindow(Handle(), 0, 0, size.cx, size.cy, TRUE);
  }
  LogStep(u"Load Dlg OVER!");
  LoadStatePicture(u"OVER", over_, folder);
  LogStep(u"Load Dlg DOWN!");
  LoadStatePicture(u"DOWN", down_, folder);
  LogStep(u"Load Dlg DISABLE!");
  LoadStatePicture(u"DISABLE", disabled_, folder);
  section_ = SkinSection{NormalPicture(), nullptr, static_cast<HBITMAP>(over_.get()),
                         static_cast<HBITMAP>(down_.get()), static_cast<HBITMAP>(disabled_.get())};
  LogStep(u"Load Base Dlg Finish!!");
}

void CBaseDlg::ReleaseStatePictures() {
  over_.reset();
  down_.reset();
  disabled_.reset();
  section_.over = section_.down = section_.disabled = nullptr;
}

void CBaseDlg::DrawOverlay(HDC) {}

std::optional<INT_PTR> CBaseDlg::OnMessage(UINT message, WPARAM, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      CBitmapBtn* button = CBitmapBtn::FromHandle(item.hwndItem);
      if (button == nullptr) return std::nullopt;
      button->DrawItem(item);
      return TRUE;
    }
    case WM_LBUTTONDOWN:
      StartDrag(lParam);
      return std::nullopt;
    case WM_DESTROY:
      normal_.reset();
      section_.normal = nullptr;
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// The whole face is drawn off-screen and copied in one step, so nothing flickers.
void CBaseDlg::Paint() {
  PAINTSTRUCT paint;
  HDC target = BeginPaint(Handle(), &paint);
  RECT client{};
  GetClientRect(Handle(), &client);
  const win32::UniqueMemoryDc surface(CreateCompatibleDC(target));
  const UniqueBitmap canvas(CreateCompatibleBitmap(target, client.right, client.bottom));
  {
    const win32::ScopedSelection canvasSelection(surface.get(), canvas.get());
    if (normal_) {
      const win32::UniqueMemoryDc source(CreateCompatibleDC(target));
      const win32::ScopedSelection pictureSelection(source.get(), normal_.get());
      BitBlt(surface.get(), 0, 0, client.right, client.bottom, source.get(), 0, 0, SRCCOPY);
    } else {
      FillRect(surface.get(), &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    DrawOverlay(surface.get());
    BitBlt(target, 0, 0, client.right, client.bottom, surface.get(), 0, 0, SRCCOPY);
  }
  EndPaint(Handle(), &paint);
}

// A press on the dialog's own surface moves the window: this one when it is a pop-up,
// its parent when it is a child of the main window.
void CBaseDlg::StartDrag(LPARAM position) {
  POINT point{static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
  HWND moved = TemplateId() == kPopupTemplate ? Handle() : GetParent(Handle());
  if (moved == nullptr) return;
  ClientToScreen(Handle(), &point);
  ReleaseCapture();
  PostMessageW(moved, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
}

bool CBaseDlg::PreTranslateMessage(MSG& message) {
  return message.message == WM_KEYDOWN && (message.wParam == VK_ESCAPE || message.wParam == VK_RETURN);
}

}  // namespace vespera

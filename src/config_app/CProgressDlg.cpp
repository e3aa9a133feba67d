/*
 * A modeless progress popup whose bar is the lower band of the overlay picture, from barTop_ to
 * the client bottom. SetPercent reveals that band from left to right.
 */
#include "config_app/CProgressDlg.h"

#include "common/FileUtilities.h"
#include "config_app/CWarnDlg.h"

namespace vespera {

CProgressDlg::CProgressDlg(std::u16string_view skinFolder) {
  skinFolder_ = skinFolder;
  skinSection_ = u"LOADING";
}

BOOL CProgressDlg::OnInitDialog() {
  CBaseDlg::OnInitDialog();
  PrepareMessageDialog(Handle(), kProgressDialogTitle, GetParent(Handle()));
  LoadPicture(PictureFolder() + Skin().skin.LookupText(skinSection_, u"OVER"), bar_);
  barTop_ = ParseDecimal(Skin().layout.LookupText(skinSection_, u"PROGRESS"));
  return TRUE;
}

void CProgressDlg::DrawOverlay(HDC surface) {
  ++paintCount_;
  RECT client{};
  GetClientRect(Handle(), &client);
  // For example, a 400-pixel client at 25% gives 100 pixels.
  const int width = client.right * percent_ / 100;
  // Nothing is drawn when the picture is missing, the percentage is 0, or barTop_ reaches the
  // bottom.
  if (!bar_ || width <= 0 || client.bottom <= barTop_) return;
  const win32::UniqueMemoryDc source(CreateCompatibleDC(surface));
  const win32::ScopedSelection selection(source.get(), bar_.get());
  BitBlt(surface, 0, barTop_, width, client.bottom - barTop_, source.get(), 0, barTop_, SRCCOPY);
}

void CProgressDlg::SetPercent(int percent) {
  if (percent == percent_) return;
  percent_ = percent;
  RECT band{};
  GetClientRect(Handle(), &band);
  // Only the band is invalidated and painted at once, so the rest keeps its picture.
  band.top = barTop_;
  InvalidateRect(Handle(), &band, FALSE);
  UpdateWindow(Handle());
}

}  // namespace vespera

/*
 * A modal popup that runs one job on its own thread a second after it opens, then closes itself.
 * While the job runs, it shows a bar revealed from an overlay picture. SetJob must come before
 * DoModal. The job reports progress through SetPercent, which repaints at once because the job
 * holds the message loop until it returns. The dialog ends with kAnswerOk when there is no job or
 * the job returns true, otherwise kAnswerCancel.
 */
#include "config_app/CLoadingDlg.h"

#include "common/SkinResources.h"
#include "config_app/CWarnDlg.h"

namespace vespera {

namespace {

// The delay lets the dialog show and paint before the job blocks its thread.
constexpr UINT kJobDelayMilliseconds = 1000;
// A short pause lets the last state of the bar stay visible before the dialog closes.
constexpr DWORD kAfterJobMilliseconds = 100;

// Copies the part of the picture that starts at (x, y) into the surface at the same place.
void CopyPart(HDC surface, HBITMAP picture, int x, int y, int width, int height) {
  if (picture == nullptr || width <= 0 || height <= 0) return;
  const win32::UniqueMemoryDc source(CreateCompatibleDC(surface));
  const win32::ScopedSelection selection(source.get(), picture);
  BitBlt(surface, x, y, width, height, source.get(), x, y, SRCCOPY);
}

}  // namespace

CLoadingDlg::CLoadingDlg() {
  skinFolder_ = u"PopDlg";
  skinSection_ = u"LOAD_KEYBOARD";
}

void CLoadingDlg::SetJob(LoadingJob job, int parameter) {
  job_ = std::move(job);
  parameter_ = parameter;
}

BOOL CLoadingDlg::OnInitDialog() {
  CBaseDlg::OnInitDialog();
  PrepareMessageDialog(Handle(), kWarnDialogTitle, anchor_ != nullptr ? anchor_ : GetParent(Handle()));
  LoadPicture(PictureFolder() + Skin().skin.LookupText(skinSection_, u"OVER"), bar_);
  const Placement placement = ParsePlacement(Skin().layout.LookupText(skinSection_, u"RECT_PROGRESS"));
  // An all-zero placement leaves the rectangle empty, so BarArea falls back to the client area.
  progress_ = {placement.left, placement.top, placement.right, placement.bottom};
  SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetTimer(Handle(), kLoadingJobTimer, kJobDelayMilliseconds, nullptr);
  return TRUE;
}

// The bar is as wide as the percentage of the whole dialog, starting at the progress
// rectangle; with no rectangle the client area stands for it.
RECT CLoadingDlg::BarArea() const {
  if (!IsRectEmpty(&progress_)) return progress_;
  RECT client{};
  GetClientRect(Handle(), &client);
  return client;
}

void CLoadingDlg::DrawOverlay(HDC surface) {
  ++paintCount_;
  RECT client{};
  GetClientRect(Handle(), &client);
  const RECT area = BarArea();
  // The width is taken from the whole client width, not the rectangle's width. For example, a
  // 300-pixel client at 40% copies 120 pixels starting at area.left.
  CopyPart(surface, static_cast<HBITMAP>(bar_.get()), area.left, area.top, client.right * percent_ / 100,
           area.bottom - area.top);
}

void CLoadingDlg::SetPercent(int percent) {
  if (percent == percent_) return;
  percent_ = percent;
  const RECT area = BarArea();
  InvalidateRect(Handle(), &area, FALSE);
  UpdateWindow(Handle());
}

std::optional<INT_PTR> CLoadingDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_TIMER || wParam != kLoadingJobTimer) return CBaseDlg::OnMessage(message, wParam, lParam);
  // The timer repeats, so it is killed before the job starts; this way the job runs only once.
  KillTimer(Handle(), kLoadingJobTimer);
  const bool succeeded = !job_ || job_(*this, parameter_);
  Sleep(kAfterJobMilliseconds);
  EndDialog(succeeded ? kAnswerOk : kAnswerCancel);
  return 0;
}

}  // namespace vespera

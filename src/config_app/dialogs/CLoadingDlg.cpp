/*
 * Implements a modal waiting dialog. OnInitDialog reads the bar picture and progress rectangle
 * from the skin and arms a one-shot timer. When the timer fires it runs the owner's job, then ends
 * the dialog with OK or Cancel according to the job's result. While the job runs, SetPercent
 * repaints only the bar area, and DrawOverlay draws the bar and counts its paints.
 */
#include "config_app/dialogs/CLoadingDlg.h"

#include "common/SkinResources.h"
#include "config_app/dialogs/CWarnDlg.h"

namespace vespera {

namespace {

constexpr UINT kJobDelayMilliseconds = 1000;
constexpr DWORD kAfterJobMilliseconds = 100;

}  // namespace

CLoadingDlg::CLoadingDlg() : CBaseDlg(u"PopDlg", u"LOAD_KEYBOARD") {}

void CLoadingDlg::SetJob(LoadingJob job, int parameter) {
  job_ = std::move(job);
  parameter_ = parameter;
}

BOOL CLoadingDlg::OnInitDialog() {
  CBaseDlg::OnInitDialog();
  // The window set by SetAnchor takes precedence over the parent for centring.
  PrepareMessageDialog(Handle(), kWarnDialogTitle, anchor_ != nullptr ? anchor_ : GetParent(Handle()));
  bar_.LoadPicture(PictureFolder() + Skin().skin.LookupText(SkinSectionName(), u"OVER"));
  const Placement placement = ParsePlacement(Skin().layout.LookupText(SkinSectionName(), u"RECT_PROGRESS"));
  progress_ = {placement.left, placement.top, placement.right, placement.bottom};
  SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // The job starts one second after the dialog is initialised, from the dialog's own message loop.
  SetTimer(Handle(), kLoadingJobTimer, kJobDelayMilliseconds, nullptr);
  return TRUE;
}

// The bar is as wide as the percentage of the whole dialog, starting at the progress
// rectangle; with no rectangle the client area stands for it.
RECT CLoadingDlg::BarArea() const {
  // An empty rectangle also covers a layout without RECT_PROGRESS, since progress_ starts zeroed.
  if (!IsRectEmpty(&progress_)) return progress_;
  RECT client{};
  GetClientRect(Handle(), &client);
  return client;
}

void CLoadingDlg::DrawOverlay(HDC surface) {
  ++paintCount_;
  RECT client{};
  GetClientRect(Handle(), &client);
  bar_.Draw(surface, BarArea(), client.right);
}

void CLoadingDlg::SetPercent(int percent) {
  if (!bar_.SetPercent(percent)) return;
  const RECT area = BarArea();
  InvalidateRect(Handle(), &area, FALSE);
  UpdateWindow(Handle());
}

bool CLoadingDlg::OnTimer(UINT_PTR id) {
  if (id != kLoadingJobTimer) return false;
  // The timer is killed before the job runs, so the job runs at most once.
  KillTimer(Handle(), kLoadingJobTimer);
  // A dialog without a job counts as a success.
  const bool succeeded = !job_ || job_(*this, parameter_);
  // The dialog waits a further 100 ms after the job before it closes.
  Sleep(kAfterJobMilliseconds);
  EndDialog(succeeded ? kAnswerOk : kAnswerCancel);
  return true;
}

}  // namespace vespera

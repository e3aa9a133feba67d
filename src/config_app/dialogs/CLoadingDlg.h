#pragma once
// The modal waiting window: one second after it opens it runs its owner's job, showing a
// progress bar while the job reports progress. 2 when the job failed, else 1.

#include "skin/CBaseDlg.h"
#include "skin/ProgressBand.h"

#include <functional>

namespace vespera {

class CLoadingDlg;
// The owner's job; false when it failed. It reports progress through SetPercent.
using LoadingJob = std::function<bool(CLoadingDlg& dialog, int parameter)>;

inline constexpr UINT_PTR kLoadingJobTimer = 65537;

class CLoadingDlg : public CBaseDlg {
 public:
  CLoadingDlg();

  void SetJob(LoadingJob job, int parameter = -1);
  void SetAnchor(HWND window) { anchor_ = window; }
  // Repaints the bar at once, only when the value changes.
  void SetPercent(int percent);
  int Percent() const { return bar_.Percent(); }
  int PaintCount() const { return paintCount_; }
  const RECT& ProgressRectangle() const { return progress_; }

 protected:
  BOOL OnInitDialog() override;
  void DrawOverlay(HDC surface) override;
  bool OnTimer(UINT_PTR id) override;

 private:
  RECT BarArea() const;

  RECT progress_{};
  ProgressBand bar_;
  HWND anchor_ = nullptr;
  LoadingJob job_;
  int parameter_ = -1;
  int paintCount_ = 0;
};

}  // namespace vespera

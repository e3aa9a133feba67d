#pragma once
// The progress window that other code shows while a long transfer runs and feeds with
// percentages: a band of its over picture below the bar top, as wide as the percentage.

#include "skin/CBaseDlg.h"
#include "skin/ProgressBand.h"

namespace vespera {

inline constexpr wchar_t kProgressDialogTitle[] = L"QV914 APPLY_DLG";

class CProgressDlg : public CBaseDlg {
 public:
  // The skin folder is the main window's.
  explicit CProgressDlg(std::u16string_view skinFolder);

  // Repaints the band at once, only when the value changes.
  void SetPercent(int percent);
  int Percent() const { return bar_.Percent(); }
  int PaintCount() const { return paintCount_; }
  int BarTop() const { return barTop_; }

 protected:
  BOOL OnInitDialog() override;
  void DrawOverlay(HDC surface) override;

 private:
  int barTop_ = 0;
  ProgressBand bar_;
  int paintCount_ = 0;
};

}  // namespace vespera

/*
 * Implements the progress window for long transfers. OnInitDialog reads the bar picture and the
 * bar's top edge from the skin. SetPercent invalidates only the band from that top edge down and
 * paints it at once. DrawOverlay then fills the band across the full client width.
 */
#include "config_app/dialogs/CProgressDlg.h"

#include "common/FileUtilities.h"
#include "config_app/dialogs/CWarnDlg.h"

namespace vespera {

// A tool window from its creation: it never takes the activation and has no taskbar button.
CProgressDlg::CProgressDlg(std::u16string_view skinFolder) : CBaseDlg(skinFolder, u"LOADING") { KeepOutOfTaskbar(); }

BOOL CProgressDlg::OnInitDialog() {
  CBaseDlg::OnInitDialog();
  PrepareMessageDialog(Handle(), kProgressDialogTitle, GetParent(Handle()));
  bar_.LoadPicture(PictureFolder() + Skin().skin.LookupText(SkinSectionName(), u"OVER"));
  // The top edge comes from the layout's PROGRESS text, read as a decimal number of pixels.
  barTop_ = ParseDecimal(Skin().layout.LookupText(SkinSectionName(), u"PROGRESS"));
  return TRUE;
}

void CProgressDlg::DrawOverlay(HDC surface) {
  ++paintCount_;
  RECT client{};
  GetClientRect(Handle(), &client);
  bar_.Draw(surface, {0, barTop_, client.right, client.bottom}, client.right);
}

// An unchanged percentage causes no repaint at all.
void CProgressDlg::SetPercent(int percent) {
  if (!bar_.SetPercent(percent)) return;
  RECT band{};
  GetClientRect(Handle(), &band);
  band.top = barTop_;
  InvalidateRect(Handle(), &band, FALSE);
  UpdateWindow(Handle());
}

}  // namespace vespera

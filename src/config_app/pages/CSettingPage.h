#pragma once
// A page of the main window: a skinned child dialog of its own skin and language section,
// placed below the title strip. It shows the page's title and the mouse's state in its
// header; while no greeted mouse is attached its controls are disabled and a card in the
// middle of the page says that the mouse is missing.

#include "skin/CBaseDlg.h"

#include <string>

namespace vespera {

class CSettingPage : public CBaseDlg {
 public:
  // The skin folder is the main window's.
  CSettingPage(std::u16string_view skinFolder, std::u16string_view section);

  void SetConnected(bool connected);
  bool Connected() const { return connected_; }
  // The profile the header names while the mouse is attached (0-based).
  void ShowProfile(int profile);
  int ShownProfile() const { return profile_; }

 protected:
  void LoadSkin() override;
  void DrawOverlay(HDC surface) override;
  // Enables or disables the page's controls as the mouse comes and goes.
  virtual void EnableControls(bool enabled) const;
  // Without a mouse the page's panel is covered in its own colour, so that the faces and
  // labels drawn into the page's picture make way for the card. The panel is the skin's
  // PANEL rectangle inside its rounded border.
  virtual void CoverPanel(HDC surface) const;
  HBRUSH PanelBrush() const { return panelBrush_.get(); }

 private:
  void DrawTitles();
  void DrawStatus(HDC surface) const;
  void DrawMissingMouse(HDC surface) const;
  void RedrawStatus();
  void NameForScreenReaders() const;
  std::u16string StatusText() const;
  std::u16string PageText(std::u16string_view key) const;

  bool connected_ = false;
  int profile_ = 0;
  UniqueBitmap missingCard_;
  win32::UniqueFont statusFont_;
  win32::UniqueFont noticeFont_;
  win32::UniqueFont hintFont_;
  win32::UniqueBrush onlineBrush_;
  win32::UniqueBrush offlineBrush_;
  win32::UniqueBrush panelBrush_;
};

}  // namespace vespera

#pragma once
// The main window's page of skin section "BUTTON_SETTING": the button assignment page. The
// five profile buttons choose the profile the mouse runs (a double-click renames it), the
// five link buttons pick the program each profile follows (a right-click clears it), and
// the nine rows, each a picture and a function button, open the function menu of one of
// the mouse's buttons. What the page decides and sends lives in ButtonPageCore; the page
// draws, unpacks its messages and asks the user.

#include "config_app/core/ButtonPageCore.h"
#include "config_app/pages/CSettingPage.h"
#include "skin/CBitmapBtn.h"
#include "skin/CBtnMenu.h"
#include "skin/CRename.h"
#include "skin/MenuSkin.h"

#include <array>
#include <memory>

namespace vespera {

// A row's picture or function button: it also shows its highlighted face while the pointer
// is over its partner.
class CRowButton : public CBitmapBtn {
 public:
  void SetPartnerHovered(bool hovered);

 protected:
  void DrawBehindCaption(HDC surface, int width, int height) override;

 private:
  bool partnerHovered_ = false;
};

class CButtonSettingDlg : public CSettingPage, private ButtonPageHost {
 public:
  explicit CButtonSettingDlg(std::u16string_view skinFolder);
  ~CButtonSettingDlg() override;

  // The main window's profiles and driver, before the page is shown.
  void SetDevice(ProfileSet* profiles, CUSBDriver* driver);
  // Every label from the profiles: profile names, links, the rows' functions.
  void Refresh();
  // The profile, link and row buttons together; an open menu or rename field closes.
  void EnableAll(bool enabled);

 protected:
  void LoadSkin() override;
  bool OnCommand(UINT code, UINT id, HWND control) override;
  bool OnMouse(const win32::MouseInput& input) override;
  bool OnTimer(UINT_PTR id) override;
  bool OnDestroy() override;
  bool PreTranslateMessage(MSG& message) override;
  std::optional<LRESULT> OnAppMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void DrawHeadings();
  void MakeButtons();
  void CreateButtons();
  void OnProfileCommand(int profile, UINT code);
  void OnLinkCommand(int profile, UINT code);
  void OnRowCommand(int row);
  void OpenFunctionMenu(int row);
  void CloseFunctionMenu();
  void OnMenuChoice(LPARAM codes);
  void StartRename(int profile);
  void FinishRename(LPARAM result);
  void FollowRowHover();
  std::u16string PageText(std::u16string_view key) const;

  // ButtonPageHost
  bool ConfirmNoLeftClick() override;
  void PostToMainWindow(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;
  void TellServiceLinkChanged(int profile) override;

  std::unique_ptr<ButtonPageCore> core_;
  std::array<CBitmapBtn, kProfileCount> profileButtons_;
  std::array<CBitmapBtn, kProfileCount> linkButtons_;
  std::array<CRowButton, kButtonCount> pictureButtons_;
  std::array<CRowButton, kButtonCount> functionButtons_;
  MenuSkin menuSkin_;
  std::unique_ptr<CBtnMenu> menu_;
  std::unique_ptr<CRename> rename_;
  int renamedProfile_ = -1;
  std::u16string renameLabel_;
  bool enabled_ = false;
};

}  // namespace vespera

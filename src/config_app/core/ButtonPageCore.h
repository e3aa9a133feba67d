#pragma once
// The button page's decisions: which profile is shown, the function menu's open row and
// what a choice in it writes to the mouse, renaming a profile, and linking an application
// to a profile. Portable; the page window draws, unpacks its messages and calls it, and
// reaches the user and the other windows through ButtonPageHost.

#include "config_app/core/FunctionMenu.h"
#include "device/CUSBDriver.h"
#include "settings/ProfileModel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vespera {

class ButtonPageHost {
 public:
  virtual ~ButtonPageHost() = default;
  // Asks whether the row holding the profile's only left click may change; true for Yes.
  virtual bool ConfirmNoLeftClick() = 0;
  virtual void PostToMainWindow(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) = 0;
  // Posts WM_LINK_CHANGED for the profile to the service's window, when it exists.
  virtual void TellServiceLinkChanged(int profile) = 0;
};

// What a choice in the function menu did.
enum class ChoiceOutcome {
  NoRow,      // no menu was open for a row
  Unchanged,  // the row already had the function, or only the macro page was asked for
  Refused,    // the user kept the profile's only left click
  Written,    // the new function is on the mouse (as far as its commands succeeded)
};

class ButtonPageCore {
 public:
  // macroText is the language's STR_MACRO, part of the slot files' names.
  ButtonPageCore(CUSBDriver& driver, ButtonPageHost& host, std::u16string macroText);

  void SetProfiles(ProfileSet* profiles) { profiles_ = profiles; }
  ProfileSet* Profiles() const { return profiles_; }
  int CurrentProfile() const;
  ProfileRecord* CurrentRecord() const;

  // A profile button: the profile becomes current and the main window selects it.
  void SelectProfile(int profile);

  // A row's picture or function button: true when the row's menu is to open; false when a
  // menu was open, which the click closes.
  bool ToggleMenu(int row);
  // The menu closed without a choice (a click elsewhere, the mouse went away).
  void MenuClosed() { menuRow_ = -1; }
  int MenuRow() const { return menuRow_; }
  // A choice in the open menu (group and item codes as the menu reports them); the
  // menu is closed in every case.
  ChoiceOutcome Choose(std::uint16_t group, std::uint16_t item);

  // The rename field finished for the profile. `shown` is the label the field opened with.
  // True when the name changed (stored, sent to the mouse, written to the profile file).
  bool Rename(int profile, std::u16string_view text, bool committed, std::u16string_view shown);

  // A picked program for the profile's link; true when it changed and was stored. A path
  // longer than a link can hold is refused.
  bool SetLink(int profile, std::u16string_view path);
  // The right-click on a link button: the link is cleared and written, the service told.
  void ClearLink(int profile);

 private:
  bool ValidProfile(int profile) const;
  void WriteRow(ProfileRecord& record, int row);

  CUSBDriver& driver_;
  ButtonPageHost& host_;
  std::u16string macroText_;
  ProfileSet* profiles_ = nullptr;
  int menuRow_ = -1;
};

// What the link button shows of a linked program: its file name and extension, or the
// file name alone when it has no extension.
std::u16string LinkLabel(std::u16string_view path);

// The profile button's label: the name, or `profileText` followed by the profile number.
std::u16string ProfileLabel(const ProfileRecord& record, int profile, std::u16string_view profileText);

// The function button's label of a row: a macro's display name, or the function's name.
std::u16string RowLabel(MarkupDoc& language, const ProfileRecord& record, int row);

}  // namespace vespera

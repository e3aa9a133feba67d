/*
 * Keeps the button page's state changes: the profile set handed in from outside and the one open
 * menu row. ToggleMenu opens a row's menu, and Choose consumes that row, resolves the menu codes
 * against the row's default code, writes the row through the driver and has the main window select
 * the profile again. Rename and the link setters change the record first, then the mouse or the
 * file, then notify the host.
 */
#include "config_app/core/ButtonPageCore.h"

#include "common/FormatText.h"
#include "common/ProgramWindows.h"
#include "config_app/core/ConfigMessages.h"
#include "settings/ButtonTransfer.h"
#include "settings/FunctionCatalogue.h"
#include "settings/ProfileFiles.h"

namespace vespera {

ButtonPageCore::ButtonPageCore(CUSBDriver& driver, ButtonPageHost& host, std::u16string macroText)
    : driver_(driver), host_(host), macroText_(std::move(macroText)) {}

bool ButtonPageCore::ValidProfile(int profile) const {
  // Every profile accessor goes through this, so a page with no set yet does nothing.
  return profiles_ != nullptr && profile >= 0 && profile < kProfileCount;
}

int ButtonPageCore::CurrentProfile() const {
  // An out-of-range current profile falls back to 0, which keeps the record index inside the
  // array.
  if (profiles_ == nullptr || profiles_->currentProfile >= kProfileCount) return 0;
  return profiles_->currentProfile;
}

ProfileRecord* ButtonPageCore::CurrentRecord() const {
  if (profiles_ == nullptr) return nullptr;
  return &profiles_->profiles[static_cast<std::size_t>(CurrentProfile())];
}

void ButtonPageCore::SelectProfile(int profile) {
  if (!ValidProfile(profile)) return;
  profiles_->currentProfile = static_cast<std::uint8_t>(profile);
  host_.PostToMainWindow(WM_SELECT_PROFILE, 0, profile);
}

bool ButtonPageCore::ToggleMenu(int row) {
  // Any click while a menu is open only closes it, even a click on another row; an out-of-range
  // row also leaves no menu open.
  if (menuRow_ != -1 || row < 0 || row >= kButtonCount) {
    menuRow_ = -1;
    return false;
  }
  menuRow_ = row;
  return true;
}

ChoiceOutcome ButtonPageCore::Choose(std::uint16_t group, std::uint16_t item) {
  // The row is taken and the menu closed before any check, so every outcome leaves no menu open.
  const int row = menuRow_;
  menuRow_ = -1;
  ProfileRecord* record = CurrentRecord();
  if (row < 0 || record == nullptr) return ChoiceOutcome::NoRow;
  ButtonAssignment& button = record->buttons[static_cast<std::size_t>(row)];
  const MenuChoice choice = ResolveMenuChoice(group, item, kDefaultButtonCodes[static_cast<std::size_t>(row)]);
  // The macro page is asked for even when no function follows, which then ends as Unchanged.
  if (choice.openMacroPage) host_.PostToMainWindow(WM_SHOW_PAGE, kMacroPage, 0);
  if (!choice.function || *choice.function == button.FunctionCode()) return ChoiceOutcome::Unchanged;
  // The user is asked only when CanReassign refuses, and a No leaves the record untouched.
  if (!CanReassign(*record, row) && !host_.ConfirmNoLeftClick()) return ChoiceOutcome::Refused;
  button.SetFunctionCode(*choice.function);
  WriteRow(*record, row);
  host_.PostToMainWindow(WM_SELECT_PROFILE, 0, CurrentProfile());
  return ChoiceOutcome::Written;
}

// The wheel's two steps travel together with the flags that say which of them is remapped.
void ButtonPageCore::WriteRow(ProfileRecord& record, int row) {
  if (row == kWheelUpButton || row == kWheelDownButton) {
    WriteButton(driver_, kWheelDownButton, record, true, macroText_);
    WriteButton(driver_, kWheelUpButton, record, true, macroText_);
    driver_.SetWheelFlags(WheelRemapFlags(record));
  } else {
    WriteButton(driver_, row, record, true, macroText_);
  }
  driver_.StoreSettings();
}

bool ButtonPageCore::Rename(int profile, std::u16string_view text, bool committed, std::u16string_view shown) {
  // An uncommitted edit, an empty name or one longer than kMaxNameUnits changes nothing.
  if (!committed || !ValidProfile(profile) || text.empty() || text.size() > kMaxNameUnits) return false;
  ProfileRecord& record = profiles_->profiles[static_cast<std::size_t>(profile)];
  // The label of an unnamed profile ("Profile 2") left as it was is no new name.
  if (text == record.name || (record.name.empty() && text == shown)) return false;
  record.name = text;
  // The record takes the new name before the mouse and the profile file are written.
  driver_.SetProfileName(static_cast<std::uint8_t>(profile), record.name);
  WriteProfileName(ProfileFilePath(profile), record.name);
  return true;
}

bool ButtonPageCore::SetLink(int profile, std::u16string_view path) {
  if (!ValidProfile(profile) || path.size() > kMaxNameUnits) return false;
  ProfileRecord& record = profiles_->profiles[static_cast<std::size_t>(profile)];
  if (path == record.linkName) return false;
  record.linkName = path;
  WriteLinkName(profile, record.linkName);
  host_.TellServiceLinkChanged(profile);
  return true;
}

void ButtonPageCore::ClearLink(int profile) {
  if (!ValidProfile(profile)) return;
  profiles_->profiles[static_cast<std::size_t>(profile)].linkName.clear();
  // Unlike SetLink, clearing writes and notifies even when no link was set.
  WriteLinkName(profile, u"");
  host_.TellServiceLinkChanged(profile);
}

std::u16string LinkLabel(std::u16string_view path) {
  // Both kinds of separator count; with neither, the whole path is the file name.
  const std::size_t separator = path.find_last_of(u"\\/");
  const std::u16string_view file = separator == std::u16string_view::npos ? path : path.substr(separator + 1);
  // A name ending in its dot has no extension to join: "Foo." shows as "Foo".
  return std::u16string(file.ends_with(u'.') ? file.substr(0, file.size() - 1) : file);
}

std::u16string ProfileLabel(const ProfileRecord& record, int profile, std::u16string_view profileText) {
  if (!record.name.empty()) return record.name;
  // Shown numbers start at 1: index 1 with profileText "Profile " gives "Profile 2".
  return FormatText(u"%s%d", profileText, profile + 1);
}

std::u16string RowLabel(MarkupDoc& language, const ProfileRecord& record, int row) {
  if (row < 0 || row >= kButtonCount) return {};
  const std::uint16_t code = record.buttons[static_cast<std::size_t>(row)].FunctionCode();
  // A nonzero macro number marks the code as a macro, named by its slot rather than by the
  // function catalogue.
  if (MacroNumberOf(code) != 0) return MacroDisplayName(language, code);
  return GetFunctionName(language, code);
}

}  // namespace vespera

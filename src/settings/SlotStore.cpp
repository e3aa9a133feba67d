#include "settings/SlotStore.h"

#include "settings/ButtonTransfer.h"
#include "settings/FunctionCatalogue.h"
#include "settings/MacroFiles.h"
#include "settings/MacroTransfer.h"
#include "settings/ProfileFiles.h"

#include <future>
#include <string>

namespace vespera {

namespace {

constexpr std::uint16_t kSlotFunctionCode = 0xFF;

class SlotStoreRun {
 public:
  SlotStoreRun(SettingsSession& session, bool showProgress)
      : session_(session), showProgress_(showProgress), selected_(session.profiles.currentProfile) {}

  void Begin() {
    if (!showProgress_) return;
    session_.host.DispatchOnePendingMessage();
    session_.host.SetBusy(true);
    session_.host.ShowProgress();
    session_.host.SetProgress(10);
  }

  void Select(int profile) {
    if (MouseGone()) return;
    session_.driver.SetActiveProfile(static_cast<std::uint8_t>(profile));
    selected_ = profile;
  }

  // Once the mouse has stopped answering, every further command would hold the window for
  // its whole reply time; the files and the profiles are still brought up to date.
  bool MouseGone() const { return session_.driver.StoppedAnswering(); }

  // Every button that plays the slot is sent again; an emptied slot gives them back their
  // defaults, and their slots on the mouse are cleared so the old macro stops playing.
  void ResendButtons(int slot, const DeviceMacro& macro, bool emptied) {
    const std::uint16_t code = static_cast<std::uint16_t>(function::kMacroBase + 1 + slot);
    for (int p = 0; p < kProfileCount; ++p) {
      ProfileRecord& profile = session_.profiles.profiles[p];
      for (int b = 0; b < kButtonCount; ++b) {
        if (profile.buttons[b].FunctionCode() != code) continue;
        if (emptied) profile.buttons[b].SetFunctionCode(kDefaultButtonCodes[b]);
        if (MouseGone()) continue;
        if (p != selected_) {
          session_.driver.StoreSettings();
          Select(p);
        }
        WriteButton(session_.driver, b, profile, emptied, macro);
        Progress((5 + 9 * p + b) * 2);
      }
      Progress(28 + 18 * p);
    }
  }

  void Finish() {
    Progress(100);
    if (!MouseGone()) session_.driver.StoreSettings();
    if (selected_ != session_.profiles.currentProfile) Select(session_.profiles.currentProfile);
    if (!showProgress_) return;
    session_.host.DispatchOnePendingMessage();
    session_.host.Wait(1);
    session_.host.SetBusy(false);
    session_.host.SetProgress(100);
    session_.host.Wait(100);
    session_.host.HideProgress();
  }

 private:
  void Progress(int percent) {
    if (showProgress_) session_.host.SetProgress(percent);
  }

  SettingsSession& session_;
  const bool showProgress_;
  int selected_;
};

}  // namespace

bool StoreSlot(SettingsSession& session, const MacroRecord& record, int slot, bool showProgress) {
  if (slot < 0 || slot >= kSlotCount) return false;
  const int group = slot / kSlotsPerGroup;
  const int deviceIndex = slot % kSlotsPerGroup + kFirstSlotDeviceIndex;
  // The macro as the slot file will hold it, copied before a message dispatched meanwhile
  // may change the caller's: the mouse's slot and every button that plays it get the same.
  const MacroRecord stored = [&record] {
    MacroRecord copy = record;
    NormalizeMacroRecord(copy);
    return copy;
  }();
  SlotStoreRun run(session, showProgress);
  run.Begin();
  // The slot file is written while the mouse selects the slot's group and takes the
  // macro, which keeps it longer than the file does. Without a mouse that answers there
  // is nothing to wait for meanwhile, and the file is written in this thread.
  const bool mouseAnswers = session.driver.IsOpen() && !session.driver.StoppedAnswering();
  std::future<bool> fileWritten = std::async(
      mouseAnswers ? std::launch::async : std::launch::deferred,
      [slotFile = SlotFilePath(group, deviceIndex, session.macroText), &stored] {
        return WriteFileBySwap(slotFile, [&](const std::u16string& temp) { return SaveMacroFile(temp, stored, u""); });
      });
  // Encoded once for the slot and every button that plays it.
  const DeviceMacro encoded = EncodeForDevice(stored);
  if (group != session.profiles.currentProfile) run.Select(group);
  DownloadMacro(session.driver, static_cast<std::uint16_t>(deviceIndex), kSlotFunctionCode, encoded);
  const bool written = fileWritten.get();
  run.ResendButtons(slot, encoded, CountDeviceEvents(stored) == 0);
  run.Finish();
  return written;
}

}  // namespace vespera

#pragma once
// A settings session against the virtual mouse: the driver of DeviceTest, a profile set, a
// data folder of its own and a main window that records what the operations ask of it.
#include "platform/KeyboardLayout.h"
#include "settings/MacroFiles.h"
#include "settings/SettingsHost.h"
#include "support/DeviceFixture.h"
#include "unit/SettingsTestSupport.h"

#include <string>
#include <vector>

namespace vespera::test {

inline constexpr std::u16string_view kMacroText = u"Macro";

// Each call as a short text ("busy 1", "progress 46", "post 2926 -1 0") in order.
class RecordingHost : public SettingsHost {
 public:
  void DispatchOnePendingMessage() override { calls.push_back("dispatch"); }
  void SetBusy(bool busy) override { calls.push_back(busy ? "busy 1" : "busy 0"); }
  void ShowProgress() override { calls.push_back("show"); }
  void SetProgress(int percent) override { calls.push_back("progress " + std::to_string(percent)); }
  void HideProgress() override { calls.push_back("hide"); }
  void Wait(std::uint32_t milliseconds) override { calls.push_back("wait " + std::to_string(milliseconds)); }
  void PostToMainWindow(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
    calls.push_back("post " + std::to_string(message) + " " +
                    std::to_string(static_cast<std::intptr_t>(wParam)) + " " + std::to_string(lParam));
  }
  std::vector<std::string> calls;
};

class SettingsSessionTest : public DeviceTest {
 protected:
  SettingsSessionTest() {
    EnsureDataFolder(kDataFolderRelative);
    EnsureDataFolder(u"\\KALDOREX\\VESPERA CONTROL 2.2\\Profiles\\");
    platform::UseKeyboardLayoutForTests(u"00000409");
    for (ProfileRecord& record : profiles_.profiles) record = DefaultProfile();
  }
  ~SettingsSessionTest() override { platform::UseKeyboardLayoutForTests(u""); }

  static void StoreSlotFile(int slot, const MacroRecord& record) {
    SaveProfileMacro(record, slot / kSlotsPerGroup, slot % kSlotsPerGroup + kFirstSlotDeviceIndex, kMacroText);
  }
  static MacroRecord SlotFile(int slot) {
    MacroRecord record;
    LoadSlot(slot, record, kMacroText);
    return record;
  }

  TempFolder temp_;
  ScopedFolderOverrides overrides_{FolderOverrides{temp_.Path().u16string(), temp_.Path().u16string()}};
  ProfileSet profiles_;
  RecordingHost host_;
  SettingsSession session_{driver_, profiles_, host_, std::u16string(kMacroText)};
};

// A macro of `keys` key strokes (usage 0x04 + i), with the name and loop type given.
inline MacroRecord KeyMacro(std::u16string name, int keys, std::uint8_t loopType = 0) {
  MacroRecord record;
  record.name = std::move(name);
  record.loopType = loopType;
  for (int i = 0; i < keys; ++i) {
    record.events[2 * i] = {0, static_cast<std::uint8_t>(0x04 + i % 26), 0, 10, 0};
    record.events[2 * i + 1] = {1, static_cast<std::uint8_t>(0x04 + i % 26), 0, 10, 0};
  }
  return record;
}

}  // namespace vespera::test

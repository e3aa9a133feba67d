// A backup file of any content restores without a fault: every profile ends in range and
// every slot file is whole and loads into a record in range. The mouse is absent, so its
// commands fail at once and each input runs quickly; the files are written all the same.
#include "FuzzFile.h"
#include "common/Folders.h"
#include "settings/BackupFiles.h"
#include "settings/MacroFiles.h"
#include "vmouse/InProcessHid.h"
#include "vmouse/VirtualMouse.h"

#include <filesystem>

namespace {

using namespace vespera;

struct Session {
  Session() {
    const std::u16string folder = fuzz::FuzzFolder().u16string();
    SetFolderOverridesForTests({folder, folder});
    EnsureDataFolder(u"\\KALDOREX\\VESPERA CONTROL 2.2\\Profiles\\");
  }
  vmouse::VirtualMouse mouse{std::chrono::microseconds(0)};
  vmouse::InProcessHid hid{mouse};
  CUSBDriver driver{vmouse::InProcessHid::Api()};  // never opened
  ProfileSet profiles;
  NoWindowHost window;
  SettingsSession session{driver, profiles, window, u"Macro"};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  static Session s;
  for (ProfileRecord& record : s.profiles.profiles) record = DefaultProfile();
  const std::u16string path = fuzz::WriteInput("backup.mbf", data, size);
  fuzz::Require(LoadAllFromFile(s.session, path, 0));
  for (const ProfileRecord& record : s.profiles.profiles) {
    ProfileRecord clamped = record;
    ResetProfile(clamped, false);
    fuzz::Require(clamped == record);
  }
  for (int slot = 0; slot < kSlotCount; ++slot) {
    MacroRecord stored;
    LoadSlot(slot, stored, u"Macro");
    MacroRecord normalized = stored;
    NormalizeMacroRecord(normalized);
    fuzz::Require(normalized == stored && stored.name.size() <= kMaxNameUnits);
  }
  const auto slotFolder = std::filesystem::path(SlotFilePath(0, 9, u"Macro")).parent_path();
  for (const auto& entry : std::filesystem::directory_iterator(slotFolder))
    fuzz::Require(entry.path().extension() == ".mcm");
  return 0;
}

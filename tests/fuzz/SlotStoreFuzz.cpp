// The restore's second half: a macro as a backup file yields it (any events, normalized)
// stored into any slot while the five profiles' buttons play any slots. The slot file is
// swapped in whole and reads back as the macro; the buttons that played an emptied slot get
// their defaults back and no others change. The mouse is absent, so its commands fail at
// once; the files are written all the same.
#include "FuzzFile.h"
#include "common/Folders.h"
#include "settings/FunctionCatalogue.h"
#include "settings/MacroFiles.h"
#include "settings/SlotStore.h"
#include "vmouse/InProcessHid.h"
#include "vmouse/VirtualMouse.h"

#include <algorithm>
#include <cstring>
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

class Input {
 public:
  Input(const std::uint8_t* data, size_t size) : data_(data), size_(size) {}
  std::uint8_t Byte() { return position_ < size_ ? data_[position_++] : 0; }
  // The rest of the input, zero past its end.
  void Fill(std::uint8_t* out, size_t n) {
    const size_t taken = std::min(n, size_ - position_);
    std::memcpy(out, data_ + position_, taken);
    std::memset(out + taken, 0, n - taken);
    position_ += taken;
  }

 private:
  const std::uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
};

// Most buttons play a slot, so that storing one often has buttons to send again.
void AssignButtons(ProfileSet& profiles, Input& in) {
  for (ProfileRecord& profile : profiles.profiles) {
    profile = DefaultProfile();
    for (int b = 0; b < kButtonCount; ++b) {
      const std::uint8_t choice = in.Byte();
      if (choice < 0xC0) profile.buttons[b].SetFunctionCode(function::kMacroBase + 1 + choice % kSlotCount);
    }
  }
}

MacroRecord MacroFrom(Input& in) {
  MacroRecord record;
  record.loopType = in.Byte() % 3;
  record.repeatCount = in.Byte();
  for (std::uint8_t length = in.Byte() % 8; length > 0; --length) record.name.push_back(u'A' + in.Byte() % 26);
  MacroEventBlock bytes{};
  in.Fill(bytes.data(), bytes.size());
  record.events = EventsFromBytes(bytes);
  NormalizeMacroRecord(record);
  return record;
}

// A button that played the slot is sent again: with its default when the slot was emptied,
// and the profile cycle button always as the mouse's cycle function.
std::uint16_t ExpectedCode(std::uint16_t was, int button, int slot, const MacroRecord& stored) {
  if (was != function::kMacroBase + 1 + slot) return was;
  if (button == kProfileCycleButton) return function::kProfileCycleAdd;
  return CountDeviceEvents(stored) == 0 ? kDefaultButtonCodes[button] : was;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  static Session s;
  Input in(data, size);
  const int slot = in.Byte() % kSlotCount;
  AssignButtons(s.profiles, in);
  const MacroRecord record = MacroFrom(in);
  const ProfileSet before = s.profiles;

  const std::u16string slotFile = SlotFilePath(slot / kSlotsPerGroup, slot % kSlotsPerGroup + kFirstSlotDeviceIndex, u"Macro");
  fuzz::Require(StoreSlot(s.session, record, slot, false));

  MacroRecord stored;
  LoadSlot(slot, stored, u"Macro");
  fuzz::Require(fuzz::SameMacro(stored, record));
  for (int p = 0; p < kProfileCount; ++p) {
    for (int b = 0; b < kButtonCount; ++b) {
      const std::uint16_t was = before.profiles[p].buttons[b].FunctionCode();
      fuzz::Require(s.profiles.profiles[p].buttons[b].FunctionCode() == ExpectedCode(was, b, slot, record));
    }
  }
  // The swap leaves no copy of the file behind.
  fuzz::Require(!std::filesystem::exists(std::filesystem::path(slotFile + u".tmp")));
  return 0;
}

#pragma once
// How the mouse answers the profile commands: classes 0x51 (write a setting), 0x52 (read it
// back) and 0x53 (a device index's events). Everything but the profile names and the
// DebounceBlock belongs to the active profile.

#include "vmouse/model/MouseState.h"
#include "vmouse/model/ReportBytes.h"

#include <optional>

namespace vespera::vmouse {

class ProfileCommands {
 public:
  explicit ProfileCommands(MouseState& state);

  // The reply to one request, or nothing for a sub-command the mouse does not know.
  std::optional<Report> Answer(const Report& request);

 private:
  using Handler = Report (ProfileCommands::*)(const Report&);
  static Handler Find(std::uint8_t commandClass, std::uint8_t subCommand);

  Report SetActiveProfile(const Report& request);
  Report GetActiveProfile(const Report& request);
  Report SetProfileName(const Report& request);
  Report GetProfileName(const Report& request);
  Report WriteUserBlock(const Report& request);
  Report ReadUserBlock(const Report& request);
  Report SetExtraSettings(const Report& request);
  Report GetExtraSettings(const Report& request);
  Report SetSlotBinding(const Report& request);
  Report GetSlotBinding(const Report& request);
  Report SetSlotName(const Report& request);
  Report GetSlotName(const Report& request);
  Report SetKeyFunction(const Report& request);
  Report GetKeyFunction(const Report& request);
  Report SetPerformance(const Report& request);
  Report GetPerformance(const Report& request);
  Report SetWheelFlags(const Report& request);
  Report GetWheelFlags(const Report& request);
  Report SetReportInterval(const Report& request);
  Report GetReportInterval(const Report& request);
  Report WriteSlotEvents(const Report& request);
  Report ReadSlotEvents(const Report& request);

  ProfileData& Active();
  ProfileData* ProfileAt(int index);
  SlotData* SlotAt(int deviceIndex);
  std::uint16_t* KeyFunctionAt(int slotCode);
  void SelectSlot(int deviceIndex);
  int NameLength() const;

  MouseState& state_;
};

}  // namespace vespera::vmouse

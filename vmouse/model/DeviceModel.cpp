#include "vmouse/model/DeviceModel.h"

#include "vmouse/model/DeviceCommands.h"
#include "vmouse/model/ProfileCommands.h"
#include "vmouse/model/ReportBytes.h"

#include <optional>

namespace vespera::vmouse {
namespace {

bool IsProfileCommand(std::uint8_t commandClass) {
  return commandClass == kWriteSettingClass || commandClass == kReadSettingClass ||
         commandClass == kSlotEventsClass;
}

// The stage after `stage` among `count` stages; a stage outside them (or a count of 0)
// goes back to the first.
std::uint8_t NextStage(std::uint8_t stage, std::uint8_t count) {
  return stage + 1 < count ? static_cast<std::uint8_t>(stage + 1) : 0;
}

}  // namespace

DeviceModel::DeviceModel() {
  state_.working = FactorySettings();
  state_.committed = state_.working;
}

std::vector<Report> DeviceModel::HandleRequest(const Report& request) {
  if (state_.updateMode) return {};
  const std::optional<Report> reply = IsProfileCommand(request[0])
                                          ? ProfileCommands(state_).Answer(request)
                                          : DeviceCommands(state_).Answer(request);
  if (!reply) return {};
  return {*reply};
}

std::vector<Report> DeviceModel::PressProfileButton() {
  if (state_.updateMode) return {};
  const auto next = static_cast<std::uint8_t>((ActiveProfileIndex(state_.working) + 1) %
                                              kProfileCount);
  state_.working.activeProfile = next;
  state_.committed.activeProfile = next;
  return Notices(/*profileChanged=*/true, /*stageChanged=*/false);
}

std::vector<Report> DeviceModel::PressCpiButton() {
  if (state_.updateMode) return {};
  const int profile = ActiveProfileIndex(state_.working);
  std::array<std::uint8_t, 10>& sensor = state_.working.profiles[profile].sensor;
  const std::uint8_t stage = sensor[kSensorSelectedStage];
  const std::uint8_t next = NextStage(stage, sensor[kSensorStageCount]);
  if (next == stage) return {};  // a single stage: nothing changed, nothing to tell
  sensor[kSensorSelectedStage] = next;
  state_.committed.profiles[profile].sensor[kSensorSelectedStage] = next;
  return Notices(/*profileChanged=*/false, /*stageChanged=*/true);
}

// Index 0x0000: byte 4 = 1 when the active profile changed, byte 5 = the active profile,
// byte 6 = its selected CPI stage, byte 7 = 1 when the stage changed, byte 8 = 0. With
// pending notices on, an index 0x0040 notice (byte 4 = 1) follows and the event waits for
// AckEvent.
std::vector<Report> DeviceModel::Notices(bool profileChanged, bool stageChanged) {
  const EventConfig& events = state_.events;
  if (events.mask == 0 && events.flags == 0) return {};
  Report notice = EventNotice(kEventMaskIndex);
  notice[4] = profileChanged ? 1 : 0;
  notice[5] = static_cast<std::uint8_t>(ActiveProfileIndex(state_.working));
  notice[6] = ActiveProfile(state_.working).sensor[kSensorSelectedStage];
  notice[7] = stageChanged ? 1 : 0;
  std::vector<Report> notices = {notice};
  if (events.pendingNotices) {
    Report pending = EventNotice(kPendingNoticeIndex);
    pending[4] = 1;
    notices.push_back(pending);
    state_.events.eventPending = true;
  }
  return notices;
}

// RAM is lost: the flash comes back, and nothing of the host's session survives.
void DeviceModel::PowerOff() {
  state_.working = state_.committed;
  state_.events = EventConfig{};
  state_.calibration = Calibration::Idle;
  state_.calibrationPolls = 0;
  state_.selectedSlotIndex = 0;
  state_.readPosition = 0;
}

void DeviceModel::SetUpdateMode(bool on) { state_.updateMode = on; }

bool DeviceModel::InUpdateMode() const { return state_.updateMode; }

const MouseState& DeviceModel::State() const { return state_; }

MouseState& DeviceModel::MutableState() { return state_; }

}  // namespace vespera::vmouse

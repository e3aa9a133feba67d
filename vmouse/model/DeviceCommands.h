#pragma once
// How the mouse answers the commands that concern the whole device: its information and
// state (0x40, 0x41), event reporting (0x42), flash (0x50), calibration (0x80) and firmware
// information (0x12).

#include "vmouse/model/MouseState.h"
#include "vmouse/model/ReportBytes.h"

#include <optional>

namespace vespera::vmouse {

// Reply byte 4 of every Calibrate report.
enum class CalibrationStatus : std::uint8_t {
  Idle = 0x00,
  Running = 0x11,
  Succeeded = 0x12,
  Failed = 0x13,
};

// What a successful calibration leaves in the active profile's SensorBlock.
inline constexpr std::uint8_t kCalibratedLiftCode = 0x03;

class DeviceCommands {
 public:
  explicit DeviceCommands(MouseState& state);

  // The reply to one request, or nothing for a command the mouse does not know.
  std::optional<Report> Answer(const Report& request);

 private:
  using Handler = Report (DeviceCommands::*)(const Report&);
  static Handler Find(std::uint8_t commandClass, std::uint8_t subCommand);

  Report GetDeviceInfo(const Report& request);
  Report GetDeviceState(const Report& request);
  Report SendSync(const Report& request);
  Report SetEventConfig(const Report& request);
  Report AckEvent(const Report& request);
  Report StoreSettings(const Report& request);
  Report ResetToDefaults(const Report& request);
  Report ControlCalibration(const Report& request);
  Report PollCalibration(const Report& request);
  Report GetFirmwareInfo(const Report& request);
  Report GetInfoIndex(const Report& request);
  Report GetInfoBlock(const Report& request);

  void FinishCalibration();
  Report CalibrationReply(const Report& request) const;

  MouseState& state_;
};

}  // namespace vespera::vmouse

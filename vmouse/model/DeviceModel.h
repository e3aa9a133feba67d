#pragma once
// The virtual QV914's device model: what the mouse holds and how it answers each
// 64-byte command report. Single-threaded and timeless; the VirtualMouse around it adds
// latency, faults, threads and the report log.

#include "vmouse/model/MouseState.h"

#include <array>
#include <cstdint>
#include <vector>

namespace vespera::vmouse {

using Report = std::array<std::uint8_t, 64>;

class DeviceModel {
 public:
  DeviceModel();

  // One output report from the host. Returns the input reports the mouse sends in answer:
  // normally one reply whose bytes 0-3 repeat the request's, none for a command the mouse
  // does not know.
  std::vector<Report> HandleRequest(const Report& request);

  // The mouse's own profile and CPI buttons. They change the state (committed at once, as
  // the mouse saves its own changes) and return the device notices the mouse sends, which
  // are none until the host has configured event reporting.
  std::vector<Report> PressProfileButton();
  std::vector<Report> PressCpiButton();

  // The cable is pulled: everything changed since the last StoreSettings is lost, and so
  // is the host's event configuration and any calibration under way.
  void PowerOff();

  // Firmware-update mode: the mouse then answers nothing on its normal interface.
  void SetUpdateMode(bool on);
  bool InUpdateMode() const;

  const MouseState& State() const;
  MouseState& MutableState();  // tests and the control tool set identity, name length...

 private:
  // The device notices of a button press, none while event reporting is off.
  std::vector<Report> Notices(bool profileChanged, bool stageChanged);

  MouseState state_;
};

}  // namespace vespera::vmouse

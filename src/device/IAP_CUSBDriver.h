#pragma once
// Watches for the mouse in firmware-update mode (product id 0x4228, instance 1). The
// configuration program sends it no commands; it only learns that the mouse came up in
// that mode.

#include "device/CUSBDriver.h"

namespace vespera {

class IAP_CUSBDriver : public CUSBDriver {
 public:
  explicit IAP_CUSBDriver(const HidApi& hid) : CUSBDriver(hid) {}
  ~IAP_CUSBDriver() override = default;

  virtual bool OpenDevice();
};

}  // namespace vespera

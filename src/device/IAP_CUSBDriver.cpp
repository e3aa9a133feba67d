/*
 * Opens the update-mode driver by registering instance 1 with the firmware-update product id and
 * its own input callback.
 */
#include "device/IAP_CUSBDriver.h"

namespace vespera {

bool IAP_CUSBDriver::OpenDevice() {
  return Register(kUpdateInstance, kUpdateProductId, UpdateInputCallback);
}

}  // namespace vespera

// A second program for the HidDevice tests: registers with HidDevice.dll in a process of
// its own and reports by its exit code.
//   hiddevice_probe notice READY_FILE  registers instance 0, creates READY_FILE once the
//                                      mouse has arrived, then waits for a device notice:
//                                      0 when it came, 1 when not, 2 when the mouse never arrived
//   hiddevice_probe none               registers instance 0 and expects no interface at all:
//                                      0 when Register succeeded and nothing arrived
#include "program/ArrivalWindow.h"
#include "program/HidDeviceOrdinals.h"

#include <windows.h>

#include <atomic>
#include <fstream>
#include <string>

namespace {

using namespace vespera;

constexpr HidFilter kNormalFilter{kMouseVendorId, kNormalProductId, 1, 1, kVendorUsagePage};
std::atomic<bool> noticeSeen{false};

void OnInput(std::uint32_t, const std::uint8_t* bytes, std::uint32_t length) {
  if (length == kHidInputLength && bytes[1] == 0x42 && bytes[2] == 0x20) noticeSeen = true;
}

int WaitForNotice(const HidApi& hid, const char* readyFile) {
  test::ArrivalWindow window;
  hid.SetFilter(&kNormalFilter, kNormalInstance);
  hid.SetCallback(&OnInput, kNormalInstance);
  if (hid.Register(window.Handle(), kHidNotifyMessage, kNormalInstance) == 0) return 2;
  if (!window.WaitFor(kDeviceArrived)) return 2;
  std::ofstream(readyFile) << "ready\n";
  return test::ArrivalWindow::PumpUntil([] { return noticeSeen.load(); }, 20000) ? 0 : 1;
}

int ExpectNothing(const HidApi& hid) {
  test::ArrivalWindow window;
  hid.SetFilter(&kNormalFilter, kNormalInstance);
  hid.SetCallback(&OnInput, kNormalInstance);
  if (hid.Register(window.Handle(), kHidNotifyMessage, kNormalInstance) == 0) return 1;
  test::ArrivalWindow::PumpFor(500);
  const std::uint8_t report[64] = {0x40, 0x20};
  const bool wrote = hid.Write(1, report, 64, kNormalInstance) != 0;
  return window.Records().empty() && !wrote ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  test::HidDeviceOrdinals library;
  if (!library.Load()) return 3;
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "notice" && argc == 3) return WaitForNotice(library.Api(), argv[2]);
  if (mode == "none") return ExpectNothing(library.Api());
  return 4;
}

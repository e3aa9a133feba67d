#pragma once
// What the Windows benchmarks of the configuration program share: a data folder of their
// own, the virtual mouse at 1 ms latency served on the loopback network (reached by
// HidDevice.dll as `vmouse serve` would be), the cost of one bare exchange through the DLL
// (the unit of the protocol floors they report against, `DllRoundTrip.h`) and a driver
// that has opened the mouse.

#include "DllRoundTrip.h"
#include "HidDevice.h"
#include "common/Folders.h"
#include "device/CUSBDriver.h"
#include "device/DeviceIdentity.h"
#include "device/DeviceMessages.h"
#include "device/HidBinding.h"
#include "platform/KeyboardLayout.h"
#include "platform/MessageWindow.h"
#include "vmouse/server/MouseServer.h"
#include "wintk/Handles.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace vespera::bench {

class WineBenchMouse {
 public:
  // `hid` is the DLL's calls as the driver reaches them (a benchmark may wrap them).
  explicit WineBenchMouse(const char* folderName, const HidApi& hid = HidDeviceApi())
      : folder(std::filesystem::temp_directory_path() / folderName), driver(hid) {
    std::filesystem::create_directories(folder);
    SetFolderOverridesForTests({folder.u16string(), folder.u16string()});
    EnsureDataFolder(u"\\KALDOREX\\VESPERA CONTROL 2.2\\Profiles\\");
    platform::UseKeyboardLayoutForTests(u"00000409");
    if (!server.Listening()) return;
    server.Attach(mouse);
    SetEnvironmentVariableA("VESPERA_VMOUSE", ("127.0.0.1:" + std::to_string(server.Port())).c_str());
    exchangeMs = BareRoundTripMs(static_cast<HWND>(owner.Handle()));
    driver.SetOwner(owner.Handle());
    driver.OpenDevice();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!driver.IsOpen() && std::chrono::steady_clock::now() < giveUp) {
      DispatchPending();
      Sleep(1);
    }
    if (!driver.IsOpen()) return;
    driver.GetDeviceInfo();
    DispatchPending();
  }
  ~WineBenchMouse() {
    SetFolderOverridesForTests({});
    std::error_code error;
    std::filesystem::remove_all(folder, error);
  }
  WineBenchMouse(const WineBenchMouse&) = delete;
  WineBenchMouse& operator=(const WineBenchMouse&) = delete;

  bool Ready() const { return driver.IsOpen(); }

  std::filesystem::path folder;
  vmouse::VirtualMouse mouse{std::chrono::milliseconds(1)};
  vmouse::MouseServer server{0};
  MessageWindow owner{[](const WindowMessage& message) { return message.message == WM_DEVICE_PLUG; }};
  double exchangeMs = 0;
  CUSBDriver driver;
};

}  // namespace vespera::bench

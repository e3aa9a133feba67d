// VesperaControl HID.exe: the device service.
#include "HidDevice.h"
#include "service/CHidApp.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return vespera::CHidApp(vespera::HidDeviceApi()).Run(); }

#pragma once
// "config.ini" [Setting] EnableTray in the data folder: whether the device service starts
// the tray program. Read with default 1; the tray program's menu toggles it.

namespace vespera {

int ReadEnableTray();
bool WriteEnableTray(int value);

}  // namespace vespera

/*
 * Points both folder overrides at a fresh temporary folder before creating the data folder, opens
 * and greets the mouse, then drains queued messages. The destructor clears the overrides and
 * removes the folder, ignoring errors.
 */
#include "MouseBench.h"

#include "common/Folders.h"
#include "platform/MessageWindow.h"

namespace vespera::bench {

MouseBench::MouseBench(std::string_view folderName)
    : folder(std::filesystem::temp_directory_path() / folderName) {
  std::filesystem::create_directories(folder);
  SetFolderOverridesForTests({folder.u16string(), folder.u16string()});
  EnsureDataFolder(u"\\KALDOREX\\VESPERA CONTROL 2.2\\Profiles\\");
  driver.OpenDevice();
  driver.GetDeviceInfo();
  while (DispatchOnePendingMessage()) {
  }
}

MouseBench::~MouseBench() {
  SetFolderOverridesForTests({});
  std::error_code error;
  std::filesystem::remove_all(folder, error);
}

}  // namespace vespera::bench

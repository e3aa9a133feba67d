#pragma once
// The real mouse through the Windows HID API. SetupAPI lists the present HID interfaces;
// those a registration's filter takes (vendor id, product id, usage page) are opened, each
// with its reading thread. A hidden window on a thread of its own receives WM_DEVICECHANGE
// for the HID interface class (RegisterDeviceNotificationW) and looks again at every
// arrival and removal, so interfaces that came report as arrivals and those gone as
// removals.

#include "HidBackend.h"
#include "HidInterface.h"

#include <windows.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vespera::hiddevice {

class WindowsHidBackend : public HidBackend {
 public:
  WindowsHidBackend() = default;
  ~WindowsHidBackend() override;

  void Start(HidSink& sink) override;
  void Refresh() override;
  std::vector<HidInterfaceInfo> Present() override;
  bool Write(std::uint16_t id, const std::uint8_t* report) override;

  // On the notice thread's window: a HID interface came or went.
  void OnDeviceChange();

 private:
  void NoticeThread();
  // Opens what is new and wanted, closes what is gone, and tells the sink.
  void Rescan();

  HidSink* sink_ = nullptr;
  GUID hidClass_{};

  std::mutex scanMutex_;  // one rescan at a time
  std::mutex mutex_;      // the list
  std::vector<std::shared_ptr<HidInterface>> interfaces_;
  std::uint16_t nextId_ = 1;

  std::mutex startMutex_;
  std::condition_variable started_;
  bool windowReady_ = false;
  HWND window_ = nullptr;
  std::thread noticeThread_;
};

}  // namespace vespera::hiddevice

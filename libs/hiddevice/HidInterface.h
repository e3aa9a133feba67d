#pragma once
// One HID interface of the real mouse, opened for overlapped I/O: a thread reads its input
// reports and hands each to the handler; writes go out as single output reports. The
// reading thread ends (its read cancelled with CancelIoEx and waited for, so the buffer is
// no longer the system's) before the interface is closed.

#include "HidBackend.h"
#include "wintk/Handles.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace vespera::hiddevice {

class HidInterface {
 public:
  using InputHandler = std::function<void(const HidInterfaceInfo& info, const std::uint8_t* bytes,
                                          std::uint32_t length)>;

  // Opens the interface at the path if it is one the filter takes; null otherwise.
  static std::unique_ptr<HidInterface> Open(const std::wstring& path, std::uint16_t id,
                                            const std::function<bool(const HidInterfaceInfo&)>& wanted);
  ~HidInterface();
  HidInterface(const HidInterface&) = delete;
  HidInterface& operator=(const HidInterface&) = delete;

  const std::wstring& Path() const { return path_; }
  const HidInterfaceInfo& Info() const { return info_; }

  void StartReading(InputHandler handler);
  // Report number 0 and the 64 bytes; true when the whole report was written.
  bool Write(const std::uint8_t* report);

 private:
  HidInterface(std::wstring path, win32::UniqueFileHandle file, const HidInterfaceInfo& info,
               std::uint16_t inputLength, std::uint16_t outputLength);
  void ReadLoop();

  std::wstring path_;
  win32::UniqueFileHandle file_;
  HidInterfaceInfo info_;
  std::uint16_t inputLength_;
  std::uint16_t outputLength_;
  win32::UniqueKernelHandle stopEvent_;
  win32::UniqueKernelHandle writeEvent_;
  std::mutex writeMutex_;
  InputHandler handler_;
  std::thread reader_;
};

// CancelIoEx when the system has it (looked up at run time), CancelIo otherwise; the latter
// only reaches I/O of the calling thread, which is all the library cancels.
void CancelPendingIo(HANDLE file, OVERLAPPED* overlapped);

}  // namespace vespera::hiddevice

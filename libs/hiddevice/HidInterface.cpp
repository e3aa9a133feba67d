#include "HidInterface.h"

// MinGW's hid.dll headers have no C linkage block of their own.
extern "C" {
#include <hidsdi.h>
#include <hidpi.h>
}

#include <algorithm>
#include <vector>

namespace vespera::hiddevice {

namespace {

constexpr DWORD kWriteTimeoutMilliseconds = 1000;
constexpr std::uint16_t kReportWithNumber = 65;

struct Capabilities {
  HidInterfaceInfo info;
  std::uint16_t inputLength;
  std::uint16_t outputLength;
};

// Vendor and product ids, usage and report lengths, read through a handle opened without
// access rights (which even interfaces the system holds for itself allow).
bool ReadCapabilities(HANDLE file, std::uint16_t id, Capabilities& caps) {
  HIDD_ATTRIBUTES attributes{};
  attributes.Size = sizeof attributes;
  if (!HidD_GetAttributes(file, &attributes)) return false;
  PHIDP_PREPARSED_DATA preparsed = nullptr;
  if (!HidD_GetPreparsedData(file, &preparsed)) return false;
  HIDP_CAPS hidCaps{};
  const NTSTATUS status = HidP_GetCaps(preparsed, &hidCaps);
  HidD_FreePreparsedData(preparsed);
  if (status != HIDP_STATUS_SUCCESS) return false;
  caps.info = {id, attributes.VendorID, attributes.ProductID, hidCaps.Usage, hidCaps.UsagePage};
  caps.inputLength = hidCaps.InputReportByteLength;
  caps.outputLength = hidCaps.OutputReportByteLength;
  return true;
}

}  // namespace

void CancelPendingIo(HANDLE file, OVERLAPPED* overlapped) {
  using CancelIoExFunction = BOOL(WINAPI*)(HANDLE, LPOVERLAPPED);
  static const auto cancelIoEx = reinterpret_cast<CancelIoExFunction>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CancelIoEx")));
  if (cancelIoEx != nullptr) cancelIoEx(file, overlapped);
  else CancelIo(file);
}

std::unique_ptr<HidInterface> HidInterface::Open(
    const std::wstring& path, std::uint16_t id, const std::function<bool(const HidInterfaceInfo&)>& wanted) {
  Capabilities caps{};
  {
    win32::UniqueFileHandle probe(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                              nullptr, OPEN_EXISTING, 0, nullptr));
    if (!probe || !ReadCapabilities(probe.get(), id, caps) || !wanted(caps.info)) return nullptr;
  }
  // Input reports of the mouse are 65 bytes with the report number; anything shorter
  // cannot carry a reply, and a write needs at least as much.
  if (caps.inputLength < kReportWithNumber || caps.outputLength < kReportWithNumber) return nullptr;
  win32::UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                           FILE_FLAG_OVERLAPPED, nullptr));
  if (!file) return nullptr;
  return std::unique_ptr<HidInterface>(
      new HidInterface(path, std::move(file), caps.info, caps.inputLength, caps.outputLength));
}

HidInterface::HidInterface(std::wstring path, win32::UniqueFileHandle file, const HidInterfaceInfo& info,
                           std::uint16_t inputLength, std::uint16_t outputLength)
    : path_(std::move(path)),
      file_(std::move(file)),
      info_(info),
      inputLength_(inputLength),
      outputLength_(outputLength),
      stopEvent_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      writeEvent_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

HidInterface::~HidInterface() {
  if (reader_.joinable()) {
    SetEvent(stopEvent_.get());
    reader_.join();
  }
}

void HidInterface::StartReading(InputHandler handler) {
  if (!stopEvent_ || reader_.joinable()) return;
  handler_ = std::move(handler);
  reader_ = std::thread([this] { ReadLoop(); });
}

void HidInterface::ReadLoop() {
  // Replies wait for this thread: it drains the input reports ahead of normal priority.
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
  win32::UniqueKernelHandle readEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!readEvent) return;
  std::vector<std::uint8_t> buffer(inputLength_);
  for (;;) {
    OVERLAPPED overlapped{};
    overlapped.hEvent = readEvent.get();
    ResetEvent(readEvent.get());
    if (!ReadFile(file_.get(), buffer.data(), inputLength_, nullptr, &overlapped)) {
      if (GetLastError() != ERROR_IO_PENDING) return;  // the interface is gone
      const HANDLE waits[] = {readEvent.get(), stopEvent_.get()};
      if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
        // Stopping: the buffer stays the system's until the cancelled read has completed.
        CancelPendingIo(file_.get(), &overlapped);
        DWORD ignored = 0;
        GetOverlappedResult(file_.get(), &overlapped, &ignored, TRUE);
        return;
      }
    }
    DWORD count = 0;
    if (!GetOverlappedResult(file_.get(), &overlapped, &count, FALSE)) return;
    if (WaitForSingleObject(stopEvent_.get(), 0) == WAIT_OBJECT_0) return;
    handler_(info_, buffer.data(), count);
  }
}

bool HidInterface::Write(const std::uint8_t* report) {
  std::lock_guard lock(writeMutex_);
  if (!writeEvent_) return false;
  // Report number 0, the 64 bytes, zeros up to the interface's output report length.
  std::vector<std::uint8_t> bytes(outputLength_, 0);
  std::copy_n(report, kReportWithNumber - 1, bytes.begin() + 1);
  OVERLAPPED overlapped{};
  overlapped.hEvent = writeEvent_.get();
  ResetEvent(writeEvent_.get());
  if (!WriteFile(file_.get(), bytes.data(), outputLength_, nullptr, &overlapped)) {
    if (GetLastError() != ERROR_IO_PENDING) return false;
    if (WaitForSingleObject(writeEvent_.get(), kWriteTimeoutMilliseconds) != WAIT_OBJECT_0) {
      CancelPendingIo(file_.get(), &overlapped);
      DWORD ignored = 0;
      GetOverlappedResult(file_.get(), &overlapped, &ignored, TRUE);
      return false;
    }
  }
  DWORD written = 0;
  return GetOverlappedResult(file_.get(), &overlapped, &written, FALSE) && written == outputLength_;
}

}  // namespace vespera::hiddevice

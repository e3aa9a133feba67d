#include "WindowsHidBackend.h"

#include <dbt.h>
// MinGW's hid.dll headers have no C linkage block of their own.
extern "C" {
#include <hidsdi.h>
}
#include <setupapi.h>

#include <algorithm>

namespace vespera::hiddevice {

namespace {

constexpr wchar_t kWindowClass[] = L"VesperaHidDeviceNotices";

struct DestroyDeviceInfoList {
  void operator()(HDEVINFO set) const { SetupDiDestroyDeviceInfoList(set); }
};
inline HDEVINFO InvalidDeviceInfoList() { return static_cast<HDEVINFO>(INVALID_HANDLE_VALUE); }
using UniqueDeviceInfoList = win32::UniqueHandle<HDEVINFO, DestroyDeviceInfoList, InvalidDeviceInfoList>;

struct UnregisterNotification {
  void operator()(HDEVNOTIFY notification) const { UnregisterDeviceNotification(notification); }
};
using UniqueDeviceNotification =
    win32::UniqueHandle<HDEVNOTIFY, UnregisterNotification, win32::detail::NullHandle<HDEVNOTIFY>>;

HMODULE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ThisModule), &module);
  return module;
}

// The device paths of the HID interfaces present now.
std::vector<std::wstring> PresentHidPaths(const GUID& hidClass) {
  std::vector<std::wstring> paths;
  UniqueDeviceInfoList set(
      SetupDiGetClassDevsW(&hidClass, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE));
  if (!set) return paths;
  for (DWORD index = 0;; ++index) {
    SP_DEVICE_INTERFACE_DATA data{};
    data.cbSize = sizeof data;
    if (!SetupDiEnumDeviceInterfaces(set.get(), nullptr, &hidClass, index, &data)) break;
    DWORD size = 0;
    SetupDiGetDeviceInterfaceDetailW(set.get(), &data, nullptr, 0, &size, nullptr);
    if (size < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) continue;
    std::vector<std::uint8_t> buffer(size);
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(buffer.data());
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    if (SetupDiGetDeviceInterfaceDetailW(set.get(), &data, detail, size, nullptr, nullptr)) {
      paths.emplace_back(detail->DevicePath);
    }
  }
  return paths;
}

LRESULT CALLBACK NoticeWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  if (message == WM_DEVICECHANGE && (wParam == DBT_DEVICEARRIVAL || wParam == DBT_DEVICEREMOVECOMPLETE)) {
    const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam);
    auto* backend = reinterpret_cast<WindowsHidBackend*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (header != nullptr && header->dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE && backend != nullptr) {
      backend->OnDeviceChange();
    }
    return TRUE;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

WindowsHidBackend::~WindowsHidBackend() {
  if (noticeThread_.joinable()) {
    PostMessageW(window_, WM_CLOSE, 0, 0);
    noticeThread_.join();
  }
}

void WindowsHidBackend::Start(HidSink& sink) {
  sink_ = &sink;
  HidD_GetHidGuid(&hidClass_);
  noticeThread_ = std::thread([this] { NoticeThread(); });
  std::unique_lock lock(startMutex_);
  started_.wait(lock, [this] { return windowReady_; });
}

void WindowsHidBackend::Refresh() { Rescan(); }

void WindowsHidBackend::OnDeviceChange() { Rescan(); }

std::vector<HidInterfaceInfo> WindowsHidBackend::Present() {
  std::lock_guard lock(mutex_);
  std::vector<HidInterfaceInfo> present;
  for (const auto& interface : interfaces_) present.push_back(interface->Info());
  return present;
}

bool WindowsHidBackend::Write(std::uint16_t id, const std::uint8_t* report) {
  std::shared_ptr<HidInterface> target;
  {
    std::lock_guard lock(mutex_);
    for (const auto& interface : interfaces_) {
      if (interface->Info().id == id) target = interface;
    }
  }
  return target != nullptr && target->Write(report);
}

void WindowsHidBackend::NoticeThread() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = NoticeWindowProc;
  windowClass.hInstance = ThisModule();
  windowClass.lpszClassName = kWindowClass;
  RegisterClassExW(&windowClass);  // fails harmlessly when already registered
  // A hidden top-level window: device-interface notices reach it, it is never shown.
  win32::UniqueWindow window(CreateWindowExW(0, kWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                                             nullptr, ThisModule(), this));
  UniqueDeviceNotification notification;
  if (window) {
    DEV_BROADCAST_DEVICEINTERFACE_W filter{};
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = hidClass_;
    notification.reset(RegisterDeviceNotificationW(window.get(), &filter, DEVICE_NOTIFY_WINDOW_HANDLE));
  }
  {
    std::lock_guard lock(startMutex_);
    window_ = window.get();
    windowReady_ = true;
  }
  started_.notify_all();
  if (!window) return;
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.message == WM_CLOSE && message.hwnd == window.get()) break;
    DispatchMessageW(&message);
  }
}

void WindowsHidBackend::Rescan() {
  std::lock_guard scanLock(scanMutex_);
  const std::vector<std::wstring> paths = PresentHidPaths(hidClass_);
  std::vector<std::shared_ptr<HidInterface>> gone;
  std::vector<std::wstring> known;
  {
    std::lock_guard lock(mutex_);
    auto stillThere = [&](const std::shared_ptr<HidInterface>& interface) {
      return std::find(paths.begin(), paths.end(), interface->Path()) != paths.end();
    };
    for (const auto& interface : interfaces_) {
      if (!stillThere(interface)) gone.push_back(interface);
    }
    std::erase_if(interfaces_, [&](const auto& interface) { return !stillThere(interface); });
    for (const auto& interface : interfaces_) known.push_back(interface->Path());
  }
  for (const auto& interface : gone) sink_->OnInterface(interface->Info(), false);
  gone.clear();  // each reader stops and its handle closes once no write holds it
  for (const std::wstring& path : paths) {
    if (std::find(known.begin(), known.end(), path) != known.end()) continue;
    std::shared_ptr<HidInterface> interface = HidInterface::Open(path, nextId_, [this](const HidInterfaceInfo& info) {
      return sink_->Wanted(info.vendorId, info.productId, info.usagePage);
    });
    if (!interface) continue;
    if (++nextId_ == 0) nextId_ = 1;  // 0 names no interface
    interface->StartReading([this](const HidInterfaceInfo& info, const std::uint8_t* bytes, std::uint32_t length) {
      sink_->OnInput(info, bytes, length);
    });
    {
      std::lock_guard lock(mutex_);
      interfaces_.push_back(interface);
    }
    sink_->OnInterface(interface->Info(), true);
  }
}

}  // namespace vespera::hiddevice

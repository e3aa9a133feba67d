#pragma once
// The main window's core against the virtual mouse: the driver of DeviceTest, a data
// folder of its own, and a window stand-in that records, in order, what the core asks of
// the window as short texts ("progress 18", "loading 26", "show profile 3").
#include "common/TextUtf.h"
#include "config_app/core/ConfigMessages.h"
#include "config_app/core/MainWindowCore.h"
#include "platform/KeyboardLayout.h"
#include "support/DeviceFixture.h"
#include "unit/SettingsSessionFixture.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

namespace vespera::test {

class RecordingWindow : public MainWindowHost, private ProgressSink {
 public:
  // Takes one message off the queue, as the window does: the driver learns of a removal so.
  void DispatchOnePendingMessage() override {
    calls.push_back("dispatch");
    ::vespera::DispatchOnePendingMessage();
  }
  void SetBusy(bool busy) override { calls.push_back(busy ? "busy 1" : "busy 0"); }
  void ShowProgress() override { Record("show progress"); }
  void SetProgress(int percent) override { Record("progress " + std::to_string(percent)); }
  void HideProgress() override { Record("hide progress"); }
  void Wait(std::uint32_t milliseconds) override { calls.push_back("wait " + std::to_string(milliseconds)); }
  void PostToMainWindow(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
    Record("post " + std::to_string(message) + " " + std::to_string(static_cast<std::intptr_t>(wParam)) + " " +
           std::to_string(lParam));
  }
  void Show(std::u16string_view text, bool asError) override {
    Record("message " + Utf16ToUtf8(std::u16string(text)) + (asError ? " [error]" : ""));
  }
  void RunLoadingWindow(const std::function<void(ProgressSink& progress)>& job) override {
    Record("loading window");
    if (duringLoading) duringLoading();
    job(*this);
    Record("loading window closed");
  }
  void ShowFirmwareTip(std::u16string_view offered) override { Record("tip " + Utf16ToUtf8(std::u16string(offered))); }
  void ShowUpdateModeWarning() override { Record("update-mode warning"); }
  void CloseWarningWindows() override { Record("close warnings"); }
  void BringToFront() override { Record("front"); }
  void StartAutoSwitchTimer() override { Record("auto-switch on"); }
  void StopAutoSwitchTimer() override { Record("auto-switch off"); }
  void StopPageTimers() override { Record("stop page timers"); }
  void ShowProfile(int profile) override { Record("show profile " + std::to_string(profile)); }
  void RefreshPerformancePage() override { Record("refresh performance"); }
  void SetConnected(bool connected) override { Record(connected ? "connected" : "disconnected"); }
  void ShowFirmwareVersion(std::u16string_view version) override {
    Record("firmware " + Utf16ToUtf8(std::u16string(version)));
  }
  std::optional<std::u16string> ForegroundProgram() override {
    Record("foreground");
    return foreground;
  }
  bool ResolveShortcut(std::u16string_view, std::u16string&) override { return false; }

  // The calls other than the pumps and waits.
  std::vector<std::string> Shown() const {
    std::vector<std::string> shown;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(shown),
                 [](const std::string& call) { return call != "dispatch" && !call.starts_with("wait "); });
    return shown;
  }
  // The values of calls that start with the prefix, in order ("progress " gives 10, 18...).
  std::vector<int> Values(const std::string& prefix) const {
    std::vector<int> values;
    for (const std::string& call : calls) {
      const std::string rest = call.substr(std::min(prefix.size(), call.size()));
      if (call.starts_with(prefix) && !rest.empty() && std::isdigit(static_cast<unsigned char>(rest[0]))) {
        values.push_back(std::stoi(rest));
      }
    }
    return values;
  }

  std::vector<std::string> calls;
  std::optional<std::u16string> foreground;
  std::function<void()> duringLoading;

 private:
  void SetPercent(int percent) override { Record("loading " + std::to_string(percent)); }
  void Record(std::string call) { calls.push_back(std::move(call)); }
};

class MainWindowTest : public DeviceTest {
 protected:
  MainWindowTest() {
    EnsureDataFolder(kDataFolderRelative);
    EnsureDataFolder(u"\\KALDOREX\\VESPERA CONTROL 2.2\\Profiles\\");
    platform::UseKeyboardLayoutForTests(u"00000409");
    core_.SetFirmwarePackage(temp_.File(u"no package.exe"));
    core_.LoadSettings();
  }
  ~MainWindowTest() override { platform::UseKeyboardLayoutForTests(u""); }

  // Opens the driver and hands the core the arrival the driver posted.
  void Arrive() {
    ASSERT_TRUE(driver_.OpenDevice());
    DeliverDeviceMessages();
  }
  // The device messages the driver posted since the last call, handled by the core.
  void DeliverDeviceMessages() {
    for (const WindowMessage& message : owner_.Pump()) {
      if (message.message == WM_DEVICE_PLUG) core_.OnDevicePlug(message.wParam, message.lParam != 0);
      if (message.message == WM_DEVICE_NOTICE) core_.OnDeviceNotice(message.wParam);
    }
  }
  vmouse::MouseState MouseState() const { return mouse_.State(); }

  TempFolder temp_;
  ScopedFolderOverrides overrides_{FolderOverrides{temp_.Path().u16string(), temp_.Path().u16string()}};
  RecordingWindow window_;
  MainWindowCore core_{driver_, window_, std::u16string(kMacroText)};
};

}  // namespace vespera::test

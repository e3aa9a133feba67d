#include "recording/core/MacroRecorder.h"

#include "macro_lists/core/EventRowText.h"

#include <algorithm>

namespace vespera {

namespace {

constexpr std::u16string_view kEditorSection = u"SCRIPT_SETTING";
constexpr std::u16string_view kNoNameMarker = u"VK:";

bool IsClick(std::uintptr_t wParam) {
  return wParam == kLeftDown || wParam == kLeftUp || wParam == kRightDown || wParam == kRightUp;
}

bool IsMouseButton(std::uintptr_t wParam) {
  return IsClick(wParam) || wParam == kMiddleDown || wParam == kMiddleUp;
}

bool IsRelease(const HookReport& report) {
  switch (report.wParam) {
    case kLeftUp: case kRightUp: case kMiddleUp: case kExtraUp: return true;
    default: return (report.lParam & kReleasedKeyFlag) != 0;
  }
}

std::uint32_t ExtraButtonValue(std::intptr_t lParam) { return lParam == 1 ? kSideButton5Event : kSideButton4Event; }

// The value a press puts into the held list, and a release takes out of it.
std::uint32_t DownValue(const HookReport& report) {
  switch (report.wParam) {
    case kLeftUp: return kLeftDown;
    case kRightUp: return kRightDown;
    case kMiddleUp: return kMiddleDown;
    case kExtraDown: case kExtraUp: return ExtraButtonValue(report.lParam);
    default: return static_cast<std::uint32_t>(report.wParam);
  }
}

}  // namespace

MacroRecorder::MacroRecorder(RecorderHost& host, MarkupDoc& language, TickCount tickCount)
    : host_(host), language_(language), tickCount_(std::move(tickCount)) {}

void MacroRecorder::Start(WindowHandle window) {
  recording_ = true;
  held_.clear();
  StartRecordingHooks(api_, window);
  lastReport_ = {};
  lastTick_.reset();
}

void MacroRecorder::Stop() {
  recording_ = false;
  held_.clear();
  StopHooks(api_);
}

RecordOutcome MacroRecorder::OnHookInput(const HookReport& report) {
  if (!recording_) return RecordOutcome::NotRecording;
  if (report == lastReport_) return RecordOutcome::Repeated;
  if (IsClick(report.wParam) && host_.PointerOnEditorButtons()) return RecordOutcome::EditorButton;
  if (host_.CurrentDeviceEvents() >= kRecordingDeviceEventLimit) return RecordOutcome::MacroFull;
  if (report.wParam != kWheelMessage) {
    if (!IsMouseButton(report.wParam)) lastReport_ = report;
    if (!UpdateHeldList(report)) return RecordOutcome::AlreadyHeld;
  }
  const MacroEvent step = ConvertReport(report, ExtraButtonOrder::Recorder);
  if (!lastTick_) {
    lastTick_ = tickCount_();
    host_.RenameCurrentMacro(language_.LookupText(kEditorSection, u"STR_SCRIPT"));
  }
  const std::uint32_t wait = WaitBeforeStep();
  if (!HasName(step)) return RecordOutcome::NoName;
  host_.AppendStep(step, wait);
  return RecordOutcome::Recorded;
}

// A release takes its press out of the list and is recorded either way; a press whose
// key is already down is not recorded again.
bool MacroRecorder::UpdateHeldList(const HookReport& report) {
  const std::uint32_t value = DownValue(report);
  const auto held = std::find(held_.begin(), held_.end(), value);
  if (IsRelease(report)) {
    if (held != held_.end()) held_.erase(held);
    return true;
  }
  if (held != held_.end()) return false;
  held_.push_back(value);
  return true;
}

std::uint32_t MacroRecorder::WaitBeforeStep() {
  if (delayMode_ == DelayMode::NoWaits) return 0;
  const std::uint32_t now = tickCount_();
  const std::uint32_t elapsed = now - *lastTick_;  // the tick count wraps after 49.7 days
  lastTick_ = now;
  return std::min(elapsed, kMaxMacroDelay);
}

// Event code 0 would end the macro's event list where it stands, so a key the mouse has no
// code for is dropped like a key without a name.
bool MacroRecorder::HasName(const MacroEvent& step) {
  if (step.code == kWaitEvent) return false;
  return StepName(language_, step).find(kNoNameMarker) == std::u16string::npos;
}

}  // namespace vespera

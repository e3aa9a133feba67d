#pragma once
// Recording: what the user types and clicks anywhere on the desktop becomes steps of the
// macro editor's current macro. The recorder installs KBHook's hooks for the time of a
// recording, takes each report the editor's window receives and decides what becomes of
// it: doubled reports and auto-repeat are dropped, so are the clicks that run the editor,
// steps past what the mouse can hold and keys without a name; the first step renames the
// macro; the time between steps is measured with the injected tick count.

#include "common/MarkupDoc.h"
#include "recording/core/HookApi.h"
#include "recording/core/HookMessages.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace vespera {

// Steps are dropped once the current macro needs this many device events.
inline constexpr int kRecordingDeviceEventLimit = 198;

// What the recorder asks of the macro editor.
class RecorderHost {
 public:
  virtual ~RecorderHost() = default;
  // The main window is in front and the pointer lies on the record, stop or clear button.
  virtual bool PointerOnEditorButtons() = 0;
  // CountDeviceEvents of the current macro.
  virtual int CurrentDeviceEvents() = 0;
  // The first step of a recording names the macro.
  virtual void RenameCurrentMacro(std::u16string_view name) = 0;
  // Appends the step with the wait in front of it (the editor's InsertEvent at the end).
  virtual void AppendStep(const MacroEvent& step, std::uint32_t waitBefore) = 0;
};

// BUTTON_REC_DELAY checked: the time between steps is recorded; unchecked: no waits.
enum class DelayMode { MeasureWaits = 0, NoWaits = 2 };

// What became of one report.
enum class RecordOutcome {
  Recorded,
  NotRecording,   // a report still queued after the recording stopped
  Repeated,       // the same report as the last one
  EditorButton,   // a click on the editor's own record, stop or clear button
  MacroFull,      // the macro needs kRecordingDeviceEventLimit device events or more
  AlreadyHeld,    // auto-repeat, or a press reported twice
  NoName,         // a key the key table has no name for, or none the mouse knows
};

class MacroRecorder {
 public:
  using TickCount = std::function<std::uint32_t()>;

  // language: the language document (the first step's name, the keys' names).
  MacroRecorder(RecorderHost& host, MarkupDoc& language, TickCount tickCount);

  void SetHookApi(const HookApi& api) { api_ = api; }
  void SetDelayMode(DelayMode mode) { delayMode_ = mode; }
  DelayMode GetDelayMode() const { return delayMode_; }

  // SetRecording: the hooks go in, reporting to the window, or come out; either way the
  // held keys are forgotten, and a start forgets the last report and the last tick.
  void Start(WindowHandle window);
  void Stop();
  bool Recording() const { return recording_; }

  RecordOutcome OnHookInput(const HookReport& report);

  // The keys and buttons down and not yet up.
  const std::vector<std::uint32_t>& HeldList() const { return held_; }

 private:
  bool UpdateHeldList(const HookReport& report);
  std::uint32_t WaitBeforeStep();
  bool HasName(const MacroEvent& step);

  RecorderHost& host_;
  MarkupDoc& language_;
  TickCount tickCount_;
  HookApi api_;
  DelayMode delayMode_ = DelayMode::MeasureWaits;
  bool recording_ = false;
  HookReport lastReport_;
  std::vector<std::uint32_t> held_;
  // The tick of the last step; none before the first step of a recording.
  std::optional<std::uint32_t> lastTick_;
};

}  // namespace vespera

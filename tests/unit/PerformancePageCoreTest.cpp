// The performance page's decisions against the virtual mouse, with the page's timers run
// on a clock of the test's own: the slider table and its value texts, the delayed writes a
// burst of changes coalesces into, the buttons, the calibration in its outcomes, and the
// file actions with their failures.
#include "config_app/core/PerformancePageCore.h"

#include "common/IniFile.h"
#include "config_app/core/BackupFileCheck.h"
#include "config_app/core/ConfigMessages.h"
#include "device/WireCommands.h"
#include "settings/BackupFiles.h"
#include "settings/MacroFiles.h"
#include "settings/PerformanceBlocks.h"
#include "unit/SettingsSessionFixture.h"

#include <filesystem>
#include <fstream>
#include <map>

namespace vespera::test {
namespace {

// The page's window as the core sees it: timers on a clock the test advances by hand, the
// message windows as one flag, and every other request kept as a short text.
class ClockedPageHost : public PerformancePageHost {
 public:
  // Advance calls OnTimer through this pointer, so it must be set before the clock moves. The
  // fixture sets it in its constructor.
  PerformancePageCore* core = nullptr;
  // Milliseconds on the test's clock. Only Advance moves it.
  long long now = 0;
  bool warningOpen = false;
  // How long the user leaves the calibration window open before closing it; the window
  // also closes when the calibration asks it to.
  long long userClosesAfter = 60'000;
  // The answer ConfirmReset gives.
  bool confirmReset = true;
  // Both file dialogs return this. An empty value stands for a cancelled dialog.
  std::optional<std::u16string> chosenFile;
  std::vector<std::string> calls;
  // Only the wParam of WM_CALIBRATION_RESULT posts is kept. The test hands each one to
  // OnCalibrationResult itself, as the page's window would.
  std::vector<std::uintptr_t> pagePosts;
  PerformanceView shown;

  // Restarting an id replaces its due time, so each restart pushes the firing further back.
  // Starting a timer at now 5 with 100 makes it due at 105.
  void StartTimer(std::uintptr_t id, std::uint32_t milliseconds) override {
    timers_[id] = {now + milliseconds, milliseconds};
  }
  void StopTimer(std::uintptr_t id) override { timers_.erase(id); }
  bool TimerRunning(std::uintptr_t id) const { return timers_.contains(id); }

  // Moves the clock on one millisecond at a time, firing each timer that falls due.
  void Advance(long long milliseconds) {
    // Every timer is periodic here: when it fires it is re-armed one period on before OnTimer
    // runs. A single shot therefore depends on the core stopping the timer in OnTimer, which
    // erases the re-armed entry.
    for (const long long end = now + milliseconds; now < end;) {
      ++now;
      for (auto it = timers_.begin(); it != timers_.end();) {
        // The iterator is moved on and the entry copied before OnTimer, because OnTimer may stop
        // this very timer and erase its entry.
        const auto [id, timer] = *it++;
        if (timer.due > now) continue;
        timers_[id].due = now + timer.period;
        core->OnTimer(id);
      }
    }
  }

  void ShowValues(const PerformanceView& view) override { shown = view; }
  void FocusSlider(int sliderId) override { calls.push_back("focus " + std::to_string(sliderId)); }
  void PostToPage(std::uint32_t message, std::uintptr_t wParam) override {
    if (message == WM_CALIBRATION_RESULT) pagePosts.push_back(wParam);
  }
  void PostToMainWindow(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
    calls.push_back("post " + std::to_string(message) + " " + std::to_string(wParam) + " " + std::to_string(lParam));
  }
  // 77 therefore appears as the wParam in the posted texts that tests compare against.
  std::uintptr_t PageWindow() const override { return 77; }

  // The modal loop: the clock runs until the window closes.
  void RunCalibrationWindow() override {
    warningOpen = true;
    const long long opened = now;
    while (warningOpen && now - opened < userClosesAfter) Advance(1);
    warningOpen = false;
  }
  void ShowCalibrationResult(bool succeeded) override { calls.push_back(succeeded ? "success" : "failure"); }
  bool WarningWindowOpen() override { return warningOpen; }
  void CloseWarningWindows() override { warningOpen = false; }
  // Neither call moves the clock; only Advance makes time pass.
  void PumpMessagesFor(std::uint32_t) override {}
  void Wait(std::uint32_t) override {}
  bool ConfirmReset() override { return confirmReset; }
  std::optional<std::u16string> ChooseBackupFile() override { return chosenFile; }
  std::optional<std::u16string> ChooseRestoreFile() override { return chosenFile; }
  void ShowProblem(std::u16string_view key) override {
    // Each code unit is narrowed to a char, which keeps ASCII resource keys readable in calls.
    calls.push_back("problem " + std::string(key.begin(), key.end()));
  }

 private:
  // due is an absolute time on the test's clock; period is what Advance adds on re-arming.
  struct Timer {
    long long due;
    long long period;
  };
  std::map<std::uintptr_t, Timer> timers_;
};

class PerformancePageCoreTest : public SettingsSessionTest {
 protected:
  // The session is opened and greeted, then the mouse's log is cleared, so Count sees only the
  // requests the test itself causes.
  PerformancePageCoreTest() {
    page_.core = &core_;
    core_.Attach(session_);
    OpenAndGreet();
    mouse_.ClearLog();
  }

  // Returned by reference, so tests change the current profile in place, where the core reads it.
  ProfileRecord& Active() { return profiles_.profiles[profiles_.currentProfile]; }

  long Count(std::uint8_t commandClass, std::uint8_t sub) const {
    long count = 0;
    // A request counts when its first two bytes match; the bool adds as 0 or 1.
    for (const vmouse::Report& report : Requests()) count += report[0] == commandClass && report[1] == sub;
    return count;
  }
  long SensorWrites() const { return Count(kWriteSettingClass, kPerformanceSub); }
  long Commits() const { return Count(kFlashClass, kStoreSettingsSub); }
  long Polls() const { return Count(kCalibrationClass, kPollCalibrationSub); }
  // The sensor bytes of profile 0 in the mouse's working state.
  std::array<std::uint8_t, 10> MouseSensor() const { return mouse_.State().working.profiles[0].sensor; }

  ClockedPageHost page_;
  // Declared after page_, so page_ already exists when core_ is built with it.
  PerformancePageCore core_{page_};
};

TEST(PerformanceTextsTest, ValueLabelsReadAsTheMouseCountsThem) {
  struct Case {
    std::uint8_t index;
    std::u16string_view rate;
    std::u16string_view angle;
  };
  // The angle texts step by 5 from -30, so index 6 gives ±0 and index 12 gives +30. Indexes 0 and
  // 8 and up all read 1000 for the rate.
  const Case cases[] = {
      {0, u"1000", u"-30"}, {1, u"125", u"-25"}, {2, u"142", u"-20"}, {3, u"166", u"-15"},
      {4, u"200", u"-10"},  {5, u"250", u"-5"},  {6, u"333", u"\x00B1" u"0"}, {7, u"500", u"+5"},
      {8, u"1000", u"+10"}, {9, u"1000", u"+15"}, {12, u"1000", u"+30"},
  };
  for (const Case& item : cases) {
    EXPECT_EQ(ReportRateText(item.index), item.rate) << int(item.index);
    EXPECT_EQ(AngleText(item.index), item.angle) << int(item.index);
  }
  // The axis value v reads as (v + 1) × 100: 15 gives 1600, 119 gives 12000 and 0 gives 100.
  EXPECT_EQ(AxisText(u'X', 15), u"X:  1600");
  EXPECT_EQ(AxisText(u'Y', 119), u"Y:  12000");
  EXPECT_EQ(AxisText(u'Y', 0), u"Y:  100");
}

TEST(PerformanceTextsTest, TheLiftLabelShowsTheStoredValueAndTheSliderStopsAtFifty) {
  struct Case {
    std::uint8_t stored;
    int slider;
    std::u16string_view text;
  };
  // A stored 60 puts the slider at its end of 50, while the label still shows 60.
  for (const Case& item : {Case{7, 7, u"7"}, Case{25, 25, u"25"}, Case{50, 50, u"50"}, Case{60, 50, u"60"}}) {
    ProfileRecord record = DefaultProfile();
    record.base[BaseSettings::kLiftDistance] = item.stored;
    const PerformanceView view = ViewOf(record);
    EXPECT_EQ(view.lift, item.slider) << int(item.stored);
    EXPECT_EQ(view.liftText, item.text);
  }
}

TEST(PerformanceTextsTest, EachSliderChangesItsFieldAndStartsItsWrite) {
  struct Case {
    int slider;
    std::uint8_t separateAxes;
    int value;
    CpiStage stage;                     // stage 2 afterwards (selected)
    std::size_t baseByte;               // 0: none checked
    std::uint8_t baseValue;
    std::uintptr_t timer;
  };
  // With separateAxes 0, X or Y sets both axes of stage 1. With 1, only the slider's own axis
  // changes, so the other keeps 10 or 30.
  const Case cases[] = {
      {kSliderX, 0, 15, {0, 15, 15}, 0, 0, kSensorBlockTimer},
      {kSliderY, 0, 20, {0, 20, 20}, 0, 0, kSensorBlockTimer},
      {kSliderX, 1, 15, {1, 15, 30}, 0, 0, kSensorBlockTimer},
      {kSliderY, 1, 20, {1, 10, 20}, 0, 0, kSensorBlockTimer},
      {kSliderReportRate, 0, 3, {0, 10, 30}, BaseSettings::kReportRate, 3, kReportRateTimer},
      {kSliderDebounce, 0, 12, {0, 10, 30}, BaseSettings::kDebounce, 12, kDebounceTimer},
      {kSliderAngle, 0, 9, {0, 10, 30}, BaseSettings::kAngle, 9, kSensorBlockTimer},
      {kSliderLift, 0, 33, {0, 10, 30}, BaseSettings::kLiftDistance, 33, kSensorBlockTimer},
  };
  for (const Case& item : cases) {
    ProfileRecord record = DefaultProfile();
    record.selectedStage = 1;
    record.stages[1] = {item.separateAxes, 10, 30};
    record.base[BaseSettings::kManualLift] = 0;
    EXPECT_EQ(ApplySliderValue(record, item.slider, item.value), item.timer) << item.slider;
    // Case rows with baseByte 0 and the two axis sliders are checked on the stage; the others on
    // their base byte.
    if (item.baseByte == 0 || item.slider == kSliderX || item.slider == kSliderY) {
      EXPECT_EQ(record.stages[1], item.stage) << item.slider << " axes " << int(item.separateAxes);
    } else {
      EXPECT_EQ(record.base[item.baseByte], item.baseValue) << item.slider;
    }
    EXPECT_EQ(record.stages[0], kDefaultStages[0]) << "the other stage stays";
    if (item.slider == kSliderLift) {
      // Moving the lift slider also switches manual lift on.
      EXPECT_EQ(record.base[BaseSettings::kManualLift], 1);
    }
  }
  ProfileRecord record = DefaultProfile();
  // An unknown slider id starts no timer and leaves the record unchanged.
  EXPECT_EQ(ApplySliderValue(record, 1004, 3), std::nullopt);
  EXPECT_EQ(record, DefaultProfile());
}

TEST_F(PerformancePageCoreTest, ABurstOfMovesSendsOneBlockAHundredMillisecondsAfterItsLast) {
  Active().stages[0] = {0, 7, 7};
  // Move k happens at now k, and each move restarts the 100 ms timer. The last move, at 999,
  // leaves it due at 1099. After the loop the clock reads 1000, so 98 more ms do not reach it and
  // 2 more do.
  for (int move = 0; move < 1000; ++move) {
    core_.OnSliderChanged(kSliderX, move % 2 == 0 ? 14 : 15);
    page_.Advance(1);
  }
  EXPECT_EQ(SensorWrites(), 0) << "nothing while the burst lasts";
  EXPECT_EQ(page_.shown.xTexts[0], u"X:  1600");
  EXPECT_EQ(page_.shown.yTexts[0], u"Y:  1600");
  page_.Advance(98);
  EXPECT_EQ(SensorWrites(), 0);
  page_.Advance(2);
  EXPECT_EQ(SensorWrites(), 1);
  EXPECT_EQ(Commits(), 1) << "each write is stored";
  page_.Advance(1000);
  EXPECT_EQ(SensorWrites(), 1) << "the write is a single shot";
  // Move 999 is odd, so it sets 15, and both axes take it because separate axes are off.
  EXPECT_EQ(MouseSensor()[2], 15);
  EXPECT_EQ(MouseSensor()[4], 15);
  EXPECT_EQ(page_.calls.back(), "focus 1000");
}

TEST_F(PerformancePageCoreTest, EachPauseInADragSendsOneBlockForEachKindOfWrite) {
  // Each round makes moves 10 ms apart, then pauses 150 ms, longer than the 100 ms delay. So each
  // round yields one write per timer, and debounce ends at the last move's value, 19.
  for (int round = 0; round < 3; ++round) {
    for (int move = 0; move < 20; ++move) {
      core_.OnSliderChanged(kSliderAngle, move % 13);
      core_.OnSliderChanged(kSliderReportRate, 1 + move % 8);
      core_.OnSliderChanged(kSliderDebounce, move);
      page_.Advance(10);
    }
    page_.Advance(150);
  }
  EXPECT_EQ(SensorWrites(), 3);
  EXPECT_EQ(Count(kWriteSettingClass, kReportIntervalSub), 3);
  EXPECT_EQ(Count(kWriteSettingClass, kUserBlockSub), 3);
  EXPECT_EQ(Active().base[BaseSettings::kDebounce], 19);
}

TEST_F(PerformancePageCoreTest, AValueOutsideTheSlidersRangeKeepsItsValue) {
  struct Case {
    int slider;
    int current;
    int asked;
  };
  for (const Case& item : {Case{kSliderReportRate, 8, 9}, Case{kSliderLift, 10, 9}, Case{kSliderAngle, 0, -1},
                           Case{kSliderX, 119, 120}}) {
    // The current value is set first, so the refused value has something to keep. Each case asks
    // one step past the slider's range.
    core_.OnSliderChanged(item.slider, item.current);
    core_.OnSliderChanged(item.slider, item.asked);
    EXPECT_EQ(SliderValue(page_.shown, item.slider), item.current) << item.slider;
  }
}

TEST_F(PerformancePageCoreTest, TurningSeparateAxesOffTakesXForBoth) {
  Active().selectedStage = 1;
  Active().stages[1] = {1, 7, 20};
  // Turning separate axes off copies X into Y. The write waits for the 100 ms timer, so nothing is
  // sent until the clock moves.
  core_.ToggleSeparateAxes();
  EXPECT_EQ(Active().stages[1], (CpiStage{0, 7, 7}));
  EXPECT_EQ(SensorWrites(), 0);
  page_.Advance(100);
  EXPECT_EQ(SensorWrites(), 1);
  EXPECT_EQ(MouseSensor()[3], 7);
  EXPECT_EQ(MouseSensor()[5], 7);
  core_.ToggleSeparateAxes();
  EXPECT_TRUE(page_.shown.separateAxes);
}

TEST_F(PerformancePageCoreTest, StageAndLiftButtonsWriteAtOnce) {
  // Stage and manual-lift buttons send their block and commit it in the same call, with no timer.
  core_.SelectStage(1);
  EXPECT_EQ(SensorWrites(), 1);
  EXPECT_EQ(Commits(), 1);
  EXPECT_EQ(MouseSensor()[0], 1);
  EXPECT_EQ(page_.shown.selectedStage, 1);
  const std::uint8_t manual = Active().base[BaseSettings::kManualLift];
  core_.ToggleManualLift();
  EXPECT_NE(Active().base[BaseSettings::kManualLift], manual);
  EXPECT_EQ(page_.shown.manualLift, Active().base[BaseSettings::kManualLift] == 1);
  EXPECT_EQ(SensorWrites(), 2);
  EXPECT_EQ(Commits(), 2);
}

TEST_F(PerformancePageCoreTest, TheFactoryResetIsAskedForOnlyWhenConfirmed) {
  page_.confirmReset = false;
  // When the reset is declined, no post and no other call is made.
  core_.FactoryReset();
  EXPECT_TRUE(page_.calls.empty());
  page_.confirmReset = true;
  core_.FactoryReset();
  EXPECT_EQ(page_.calls, std::vector<std::string>{"post 2927 77 -1"});
}

// The calibration's outcomes: the mouse's answer, a mouse that never finishes, one pulled
// out, and a user who closes the window.
TEST_F(PerformancePageCoreTest, ACalibrationEndsInItsResult) {
  // polls is the expected count of poll requests. The "closed by the user" case closes the window
  // at 1050 ms.
  struct Case {
    const char* name;
    int pollsNeeded;
    bool fails;
    long long userClosesAfter;
    bool unplugAfterStart;
    const char* shown;
    long polls;
  };
  const Case cases[] = {
      {"succeeds", 10, false, 60'000, false, "success", 11},
      {"fails", 10, true, 60'000, false, "failure", 11},
      {"never finishes", 1'000'000, false, 60'000, false, "failure", 201},
      {"unplugged", 1'000'000, false, 60'000, true, "failure", 0},
      {"closed by the user", 1'000'000, false, 1'050, false, "failure", 10},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    Active().base[BaseSettings::kManualLift] = 1;
    Active().base[BaseSettings::kLiftDistance] = 40;
    mouse_.ChangeState([&](vmouse::MouseState& state) {
      state.calibrationPollsNeeded = item.pollsNeeded;
      state.calibrationFails = item.fails;
    });
    // The fault unplugs the mouse after one command, so the calibration starts and its polls never
    // reach the mouse, leaving 0 polls.
    if (item.unplugAfterStart) mouse_.SetFaults({.unplugAfterCommands = 1});
    page_.calls.clear();
    page_.pagePosts.clear();
    page_.userClosesAfter = item.userClosesAfter;
    mouse_.ClearLog();
    core_.StartCalibration();
    while (page_.TimerRunning(kCalibrationPollTimer)) page_.Advance(100);
    page_.Advance(200);
    ASSERT_EQ(page_.pagePosts.size(), 1u);
    EXPECT_FALSE(page_.TimerRunning(kCalibrationCloseTimer));
    // wParam is narrowed back to the byte the result was posted as.
    core_.OnCalibrationResult(static_cast<std::uint8_t>(page_.pagePosts[0]));
    ASSERT_FALSE(page_.calls.empty());
    EXPECT_EQ(page_.calls.back(), item.shown);
    EXPECT_EQ(Polls(), item.polls);
    EXPECT_FALSE(core_.Calibrating());
    const bool succeeded = std::string(item.shown) == "success";
    EXPECT_EQ(Active().base[BaseSettings::kManualLift], succeeded ? 0 : 1);
    EXPECT_EQ(page_.shown.manualLift, !succeeded);
    if (succeeded) {
      EXPECT_EQ(Active().base[BaseSettings::kLiftDistance], 25) << "the mouse measured 150";
      EXPECT_EQ(Active().base[BaseSettings::kLiftCode], 0x03);
      EXPECT_EQ(Active().base[BaseSettings::kCalibrationMarker], 255);
      EXPECT_EQ(mouse_.State().committed.profiles[0].sensor[vmouse::kSensorLiftValue], 150);
    } else {
      EXPECT_EQ(Active().base[BaseSettings::kLiftDistance], 40);
    }
    // The fault is cleared and the mouse plugged and greeted again, so the next case starts with
    // an open session.
    if (item.unplugAfterStart) {
      mouse_.SetFaults({});
      mouse_.Plug();
      OpenAndGreet();
    }
  }
}

TEST_F(PerformancePageCoreTest, ACalibrationStartsOnceWhileOneRuns) {
  mouse_.ChangeState([](vmouse::MouseState& state) { state.calibrationPollsNeeded = 1'000'000; });
  // With the window closing at once, StartCalibration returns while polling continues. The second
  // call must not send another control command.
  page_.userClosesAfter = 0;  // back at once, the calibration still polling
  core_.StartCalibration();
  EXPECT_TRUE(core_.Calibrating());
  EXPECT_FALSE(core_.CalibrationAvailable());
  core_.StartCalibration();
  EXPECT_EQ(Count(kCalibrationClass, kControlCalibrationSub), 1);
}

TEST(SensorBlockEncodingTest, ACalibratedLiftBelowTheSlidersRangeStaysInItsByte) {
  ProfileRecord record = DefaultProfile();
  // From 10 to 50 the byte falls 240 over 40 steps. A lift of 7 lies beyond 10 and stays at the
  // byte's top, 255.
  for (auto [lift, byte] : {std::pair{7, 255}, std::pair{10, 240}, std::pair{50, 0}}) {
    record.base[BaseSettings::kLiftDistance] = static_cast<std::uint8_t>(lift);
    EXPECT_EQ(EncodeSensorBlock(record)[8], byte) << lift;
  }
}

// --- files ---

class PerformanceFilesTest : public PerformancePageCoreTest {
 protected:
  // The active profile is named One and backed up to a temp file the dialog is made to return. The
  // path is returned for checks and restores.
  std::u16string BackupWithNameOne() {
    Active().name = u"One";
    const std::u16string path = temp_.File(u"good.mbf");
    page_.chosenFile = path;
    core_.Backup();
    return path;
  }
};

TEST_F(PerformanceFilesTest, ABackupRestoresWhatItHeld) {
  const std::u16string path = BackupWithNameOne();
  EXPECT_TRUE(IsWholeBackupFile(path));
  Active().name = u"Changed";
  page_.calls.clear();
  core_.Restore();
  EXPECT_EQ(Active().name, u"One");
  EXPECT_EQ(page_.calls, std::vector<std::string>{}) << "no problem shown";
  // Restoring leaves at least two host calls, the last a post to window 77.
  ASSERT_GE(host_.calls.size(), 2u);
  EXPECT_EQ(host_.calls.back(), "post 1274 77 0");
}

TEST_F(PerformanceFilesTest, OnlyAWholeBackupIsRestored) {
  const std::u16string good = BackupWithNameOne();
  // The whole backup is read as bytes so that cut copies can be written from it.
  std::ifstream in(std::filesystem::path(good), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  struct Case {
    const char* name;
    std::u16string path;
    const char* problem;
  };
  const Case cases[] = {
      {"not a backup", temp_.WriteFile(u"notes.mbf", "[notes]\r\nline=1\r\n"), "problem STR_RESTORE_INVALID"},
      {"cut short", temp_.WriteFile(u"cut.mbf", bytes.substr(0, bytes.size() - 1000)), "problem STR_RESTORE_INVALID"},
      {"cut at half", temp_.WriteFile(u"half.mbf", bytes.substr(0, bytes.size() / 2)), "problem STR_RESTORE_INVALID"},
      {"gone", (temp_.Path() / "gone" / "none.mbf").u16string(), "problem STR_RESTORE_MISSING"},
  };
  // Slot 3 gets a file first; every refused restore must leave it as it was.
  StoreSlotFile(3, KeyMacro(u"Keep", 2));
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    Active().name = u"Changed";
    page_.calls.clear();
    host_.calls.clear();
    page_.chosenFile = item.path;
    core_.Restore();
    EXPECT_EQ(page_.calls, std::vector<std::string>{item.problem});
    EXPECT_EQ(Active().name, u"Changed");
    EXPECT_TRUE(host_.calls.empty()) << "nothing sent, nothing posted";
    EXPECT_EQ(SlotFile(3).name, u"Keep");
  }
}

// A folder in the way of the copy a backup is written into stands for a place the
// program may not write (the tests run with rights to write anywhere).
TEST_F(PerformanceFilesTest, ABackupThatCannotBeWrittenLeavesTheOldOneWhole) {
  const std::u16string path = BackupWithNameOne();
  // A folder at the backup's .tmp name blocks the copy each backup is written into first.
  std::filesystem::create_directory(temp_.Path() / "good.mbf.tmp");
  std::ofstream(temp_.Path() / "good.mbf.tmp" / "in the way") << "x";
  // Both an existing backup and a file in a missing folder must fail with the same problem.
  for (const std::u16string& target : {path, (temp_.Path() / "gone" / "new.mbf").u16string()}) {
    Active().name = u"Two";
    page_.calls.clear();
    page_.chosenFile = target;
    core_.Backup();
    EXPECT_EQ(page_.calls, std::vector<std::string>{"problem STR_BACKUP_FAILED"});
  }
  // The failed backups leave the first one whole, still holding the name One.
  EXPECT_TRUE(IsWholeBackupFile(path));
  EXPECT_EQ(IniFile(path).ReadString(u"P1_NAME", u"PROFILE_NAME", u""), u"One");
}

// A slot file that cannot be written does not stop the restore of everything else, and is
// not passed over in silence.
TEST_F(PerformanceFilesTest, ARestoreThatCannotWriteASlotFileSaysSo) {
  const std::u16string path = BackupWithNameOne();
  // The folder blocks the temporary copy of this one slot file, so only that slot's write fails.
  const std::filesystem::path blocked(SlotFilePath(2, 9, kMacroText) + u".tmp");
  std::filesystem::create_directory(blocked);
  std::ofstream(blocked / "in the way") << "x";
  Active().name = u"Changed";
  page_.calls.clear();
  core_.Restore();
  EXPECT_EQ(page_.calls, std::vector<std::string>{"problem STR_SAVE_FAILED"});
  EXPECT_EQ(Active().name, u"One");
  ASSERT_FALSE(host_.calls.empty());
  EXPECT_EQ(host_.calls.back(), "post 1274 77 0") << "the profiles are applied all the same";
}

TEST_F(PerformanceFilesTest, ACancelledDialogDoesNothing) {
  // An empty choice is what a cancelled dialog returns. Neither action then shows, sends or posts
  // anything.
  page_.chosenFile.reset();
  core_.Backup();
  core_.Restore();
  EXPECT_TRUE(page_.calls.empty());
  EXPECT_TRUE(host_.calls.empty());
}

}  // namespace
}  // namespace vespera::test

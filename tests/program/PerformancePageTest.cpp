// The performance page of "VesperaControl.exe" under Wine, driven as a person drives it:
// slider drags and arrow keys, the stage and switch buttons, the calibration with the
// mouse's answers, the factory reset, and backups through the file dialogs with typed file
// names, checked on what the virtual mouse holds, its report log and the files.
#include "common/MarkupDoc.h"
#include "common/SkinResources.h"
#include "device/WireCommands.h"
#include "program/ConfigProgramFixture.h"
#include "support/TempFolder.h"
#include "program/ProbeProcess.h"
#include "program/ProgramDriver.h"
#include "skin/SliderTrack.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <sstream>
#include <set>
#include <fstream>
#include <string>
#include <thread>

namespace vespera::test {
namespace {

constexpr std::u16string_view kMessageWindow = u"QV914 WARN_DLG";
constexpr std::u16string_view kResetCaption = u"Factory reset";
constexpr UINT kSliderChanged = 1136;
constexpr int kThumbWidth = 20;
constexpr int kSliderX = 1000;
constexpr int kSliderAngle = 1006;

constexpr std::u16string_view kTitlePrefix = u"Performance:";
constexpr std::u16string_view kSection = u"CPI_SETTING";

Placement PagePlacement(std::u16string_view key) { return LayoutPlacement(kSection, key); }

class PerformancePageTest : public ConfigProgramFixture {
 protected:
  ~PerformancePageTest() override { CloseAnswerWindows(); }

  static void CloseAnswerWindows() {
    for (std::u16string_view title : {kMessageWindow, kResetCaption}) {
      while (HWND box = FindWindowW(nullptr, win32::Wide(std::u16string(title)))) {
        PostMessageW(box, WM_CLOSE, 0, 0);
        if (!WaitForNoWindow(title, 5s)) break;
      }
    }
  }

  // Starts the program, answers the firmware tip, waits for the greeting and shows the
  // performance page.
  void StartOnPerformancePage() { StartOnPage(kTitlePrefix, u"BUTTON_BTN_SET", 1, 5s); }

  POINT Centre(std::u16string_view key) const { return ControlCentre(page_, kSection, key); }
  HWND Control(std::u16string_view key) const { return ControlAt(page_, kSection, key); }
  std::u16string Shown(std::u16string_view key) const { return WindowText(Control(key)); }
  bool WaitForShown(std::u16string_view key, std::u16string_view text) const {
    return WaitUntil([&] { return Shown(key) == text; }, 5s);
  }

  // The screen point of a slider where the pointer asks for the value.
  POINT SliderPoint(std::u16string_view key, int minimum, int maximum, int value) const {
    const Placement placement = PagePlacement(key);
    const SliderTrack track(placement.Width(), kThumbWidth, minimum, maximum);
    int first = -1;
    int last = -1;
    for (int x = 0; x < placement.Width(); ++x) {
      if (track.ValueAt(x) != value) continue;
      if (first < 0) first = x;
      last = x;
    }
    POINT point{placement.left + (first + last) / 2, (placement.top + placement.bottom) / 2};
    ClientToScreen(page_, &point);
    return point;
  }

  long SensorWrites() const { return Requests(kWriteSettingClass, kPerformanceSub); }
  std::array<std::uint8_t, 10> Sensor() const { return mouse_.State().working.profiles[0].sensor; }
  std::array<std::uint8_t, 10> StoredSensor() const { return mouse_.State().committed.profiles[0].sensor; }

  // BUTTON_BACKUP, the file name typed into the save dialog, and the backup written.
  void BackUpThroughTheDialog(const std::u16string& file) {
    ClickAt(Centre(u"BUTTON_BACKUP"));
    ASSERT_TRUE(AnswerFileDialog(u"Back up all settings", file));
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(std::filesystem::path(file)); }, 10s));
  }

  // The message box the program shows for a problem: its text, once it has been closed.
  static std::u16string TakeProblem() { return AnsweredMessage(IDOK, 10s); }
};

// A two-second drag of SLIDER_X to 15 on a stage whose axes move together sets both, and
// sends one SensorBlock about 100 ms after the drag, however many moves it made.
TEST_F(PerformancePageTest, ADragOfTheXSliderSendsOneBlockAfterItEnds) {
  ASSERT_NO_FATAL_FAILURE(StartOnPerformancePage());
  ASSERT_EQ(Sensor()[0], 0) << "stage 1 selected";
  const POINT from = SliderPoint(u"SLIDER_X", 0, 119, Sensor()[4]);
  const POINT to = SliderPoint(u"SLIDER_X", 0, 119, 15);
  MoveTo(from);
  std::this_thread::sleep_for(40ms);
  MouseButton(true);
  for (int step = 0; step < 100; ++step) {  // back and forth for two seconds, ending on 15
    const POINT point = step % 2 == 0 ? POINT{to.x + 40, to.y} : to;
    MoveTo(point);
    std::this_thread::sleep_for(20ms);
  }
  MoveTo(to);
  std::this_thread::sleep_for(20ms);
  MouseButton(false);
  EXPECT_TRUE(WaitForShown(u"BUTTON_CPI_1_X", u"X:  1600"));
  EXPECT_TRUE(WaitForShown(u"BUTTON_CPI_1_Y", u"Y:  1600"));
  ASSERT_TRUE(WaitUntil([&] { return SensorWrites() >= 1; }, 5s));
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(SensorWrites(), 1) << "one block for the whole drag";
  EXPECT_EQ(StoredSensor()[4], 15) << "X";
  EXPECT_EQ(StoredSensor()[2], 15) << "Y";
  MoveTo({5, 1075});
  std::this_thread::sleep_for(300ms);
  SaveScreen(u"performance_stage1");
}

// Turning separate axes off on a stage with X = 7 and Y = 20 gives Y = 7; the second stage
// shows its own axes once selected.
TEST_F(PerformancePageTest, SeparateAxesOffTakesXForBoth) {
  mouse_.ChangeState([](vmouse::MouseState& state) {
    for (vmouse::FlashSettings* flash : {&state.working, &state.committed}) {
      auto& sensor = flash->profiles[0].sensor;
      sensor[3] = 29;  // stage 2: Y 3000
      sensor[5] = 15;  // X 1600
      sensor[2] = 20;  // stage 1: Y 2100
      sensor[4] = 7;   // X 800
    }
  });
  ASSERT_NO_FATAL_FAILURE(StartOnPerformancePage());
  // The first click after the start can reach the window before Wine has made it the
  // active one; as on the tabs, it is given a second chance.
  bool selected = false;
  for (int attempt = 0; attempt < 2 && !selected; ++attempt) {
    ClickAt(Centre(u"BUTTON_CPI_2"));
    selected = WaitUntil([&] { return Sensor()[0] == 1; }, 5s);
  }
  EXPECT_TRUE(selected) << "stage 2 selected";
  EXPECT_TRUE(WaitForShown(u"BUTTON_CPI_2_X", u"X:  1600"));
  EXPECT_TRUE(WaitForShown(u"BUTTON_CPI_2_Y", u"Y:  3000"));
  MoveTo({5, 1075});
  std::this_thread::sleep_for(300ms);
  SaveScreen(u"performance_stage2_separate_axes");

  ClickAt(Centre(u"BUTTON_CPI_1_X"));
  ASSERT_TRUE(WaitUntil([&] { return Sensor()[0] == 0; }, 5s));
  const long writes = SensorWrites();
  ClickAt(Centre(u"BUTTON_XY"));
  EXPECT_TRUE(WaitForShown(u"BUTTON_CPI_1_Y", u"Y:  800"));
  ASSERT_TRUE(WaitUntil([&] { return SensorWrites() > writes; }, 5s));
  EXPECT_TRUE(WaitUntil([&] { return StoredSensor()[2] == 7 && StoredSensor()[4] == 7; }, 5s));
}

// The value labels at their ends, and the arrow keys at a slider's end keep its value.
TEST_F(PerformancePageTest, LabelsAtTheEndsAndArrowKeysThatWouldLeaveTheRange) {
  mouse_.ChangeState([](vmouse::MouseState& state) {
    for (vmouse::FlashSettings* flash : {&state.working, &state.committed}) {
      flash->profiles[0].sensor[7] |= 0x02;  // manual lift-off on: its slider is enabled
    }
  });
  ASSERT_NO_FATAL_FAILURE(StartOnPerformancePage());
  struct Case {
    std::u16string_view slider;
    std::u16string_view label;
    int minimum, maximum, value;
    std::u16string_view shown;
  };
  const Case cases[] = {
      {u"SLIDER_REPORT_RATE", u"EDIT_REPORT_RATE", 1, 8, 8, u"1000"},
      {u"SLIDER_REPORT_RATE", u"EDIT_REPORT_RATE", 1, 8, 1, u"125"},
      {u"SLIDER_ANGLE_SNAP", u"EDIT_ANGLE_SNAP", 0, 12, 0, u"-30"},
      {u"SLIDER_ANGLE_SNAP", u"EDIT_ANGLE_SNAP", 0, 12, 12, u"+30"},
      {u"SLIDER_ANGLE_SNAP", u"EDIT_ANGLE_SNAP", 0, 12, 6, u"\x00B1" u"0"},
      {u"SLIDER_LIFT", u"EDIT_LIFT", 10, 50, 10, u"10"},
  };
  for (const Case& item : cases) {
    ClickAt(SliderPoint(item.slider, item.minimum, item.maximum, item.value));
    EXPECT_TRUE(WaitForShown(item.label, item.shown)) << win32::Wide(std::u16string(item.shown));
  }
  // The lift slider has the focus at 10 (the click turned manual lift-off on).
  PressKey(VK_LEFT);
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(Shown(u"EDIT_LIFT"), u"10");
  ClickAt(SliderPoint(u"SLIDER_REPORT_RATE", 1, 8, 8));
  ASSERT_TRUE(WaitForShown(u"EDIT_REPORT_RATE", u"1000"));
  PressKey(VK_RIGHT);
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(Shown(u"EDIT_REPORT_RATE"), u"1000");
  EXPECT_TRUE(WaitUntil([&] { return mouse_.State().committed.profiles[0].reportInterval == 1; }, 5s));
  PressKey(VK_LEFT);
  EXPECT_TRUE(WaitForShown(u"EDIT_REPORT_RATE", u"500")) << "the keys move the value inside the range";
}

// 1,000 slider changes within a second, and the mouse pulled out in the middle of another
// burst: one block for the burst, and nothing for the mouse that has gone.
TEST_F(PerformancePageTest, AFloodOfSliderChangesSendsOneBlockAndAnUnplugEndsQuietly) {
  ASSERT_NO_FATAL_FAILURE(StartOnPerformancePage());
  const auto start = std::chrono::steady_clock::now();
  for (int move = 0; move < 1000; ++move) {
    PostMessageW(page_, kSliderChanged, 10 + move % 20, kSliderX);
    if (move % 50 == 0) std::this_thread::sleep_for(40ms);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
  // The page takes the changes one by one; on a machine busy with other work the last of
  // them may be taken many seconds later, and the block goes 100 ms after it.
  ASSERT_TRUE(WaitUntil([&] { return SensorWrites() >= 1; }, 60s));
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(SensorWrites(), 1);
  EXPECT_EQ(StoredSensor()[4], 10 + 999 % 20);

  for (int move = 0; move < 200; ++move) PostMessageW(page_, kSliderChanged, move % 13, kSliderAngle);
  mouse_.Unplug();
  EXPECT_TRUE(WaitUntil([&] { return WindowText(page_).find(u"No mouse") != std::u16string::npos; }, 60s));
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(config_.Running());
  const HWND slider = GetDlgItem(page_, kSliderX);
  EXPECT_FALSE(IsWindowEnabled(slider));
  EXPECT_FALSE(IsWindowVisible(slider)) << "the card that says the mouse is missing stands in its place";
  MoveTo({5, 1075});
  std::this_thread::sleep_for(300ms);
  SaveScreen(u"performance_no_mouse");
}

// The calibration in its three endings, seen on the mouse and on the windows: success takes
// the measured lift-off (a value of 7, below the slider's range, shows as 7) and turns
// manual lift-off off; a failure and a mouse that never finishes end in the failure window.
TEST_F(PerformancePageTest, CalibrationEndsInItsResultWindow) {
  struct Case {
    const char* name;
    bool fails;
    int pollsNeeded;
    long polls;
  };
  const Case cases[] = {
      {"succeeds", false, 10, 11},
      {"fails", true, 10, 11},
      {"never finishes", false, 1'000'000, 201},
  };
  mouse_.ChangeState([](vmouse::MouseState& state) {
    for (vmouse::FlashSettings* flash : {&state.working, &state.committed}) {
      flash->profiles[0].sensor[7] |= 0x02;  // manual lift-off on
    }
    state.calibratedLiftValue = 255;  // a lift-off of 7
  });
  ASSERT_NO_FATAL_FAILURE(StartOnPerformancePage());
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    mouse_.ChangeState([&](vmouse::MouseState& state) {
      state.calibrationFails = item.fails;
      state.calibrationPollsNeeded = item.pollsNeeded;
    });
    mouse_.ClearLog();
    const bool succeeds = !item.fails && item.pollsNeeded < 100;
    if (!IsWindowEnabled(Control(u"SLIDER_LIFT"))) {
      ClickAt(Centre(u"BUTTON_LIFT"));  // manual lift-off on again
      ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(Control(u"SLIDER_LIFT")) != FALSE; }, 5s));
    }
    ClickAt(Centre(u"BUTTON_CALIBRIATION"));
    const HWND calibration = WaitForWindow(kMessageWindow, 10s);
    ASSERT_NE(calibration, nullptr) << "the calibration window";
    if (succeeds) {
      std::this_thread::sleep_for(300ms);
      SaveScreen(u"performance_calibration");
    }
    ASSERT_TRUE(WaitUntil([&] { return Requests(kCalibrationClass, kControlCalibrationSub) >= 2; }, 40s))
        << "the calibration stopped";
    EXPECT_EQ(Requests(kCalibrationClass, kPollCalibrationSub), item.polls);
    // The calibration window closes and the result window opens.
    HWND result = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
          result = FindWindowW(nullptr, L"QV914 WARN_DLG");
          return result != nullptr && result != calibration && !IsWindow(calibration);
        },
        20s));
    std::this_thread::sleep_for(500ms);
    SaveScreen(succeeds ? u"performance_calibration_success" : u"performance_calibration_failure");
    if (succeeds) {
      EXPECT_EQ(Shown(u"EDIT_LIFT"), u"7") << "the measured lift-off, below the slider's range";
    }
    EXPECT_EQ(IsWindowEnabled(Control(u"SLIDER_LIFT")) != FALSE, !succeeds);
    EXPECT_EQ((StoredSensor()[7] & 0x06) != 0, !succeeds) << "manual lift-off as stored";
    PostMessageW(result, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitForNoWindow(kMessageWindow, 10s));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(Control(u"BUTTON_CALIBRIATION")) != FALSE; }, 10s));
  }
  EXPECT_EQ(Shown(u"EDIT_LIFT"), u"7");
}

// Every control of the page is named to a screen reader, and Tab reaches each one that can
// be used.
TEST_F(PerformancePageTest, EveryControlIsNamedAndReachedByTab) {
  ASSERT_NO_FATAL_FAILURE(StartOnPerformancePage());
  ProbeProcess probe;
  ASSERT_TRUE(probe.Start(L"accessibility_probe.exe", L"list " + std::to_wstring(reinterpret_cast<UINT_PTR>(page_))));
  std::string listing;
  while (const std::optional<std::string> line = probe.ReadLine(10000)) listing += *line + "\n";
  for (const char* name : {"\tX resolution\t", "\tY resolution\t", "\tReport rate\t", "\tDebounce time\t",
                           "\tAngle correction\t", "\tLift-off distance\t", "\tStage 1\t", "\tStage 2\t",
                           "\tSeparate X / Y\t", "\tManual\t", "\tCalibrate surface\t", "\tSave\t", "\tLoad\t",
                           "\tFactory reset\t", "\t1000\t"}) {
    EXPECT_NE(listing.find(name), std::string::npos) << name << " in\n" << listing;
  }

  std::set<HWND> usable;
  for (HWND child = GetWindow(page_, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (IsWindowVisible(child) && IsWindowEnabled(child)) usable.insert(child);
  }
  ClickAt(Centre(u"EDIT_DEBOUNCE"));  // a value label: the focus is on the page, nothing changes
  std::set<HWND> reached;
  HWND focus = FocusOf(window_);
  for (int press = 0; press < 60 && reached.size() < usable.size(); ++press) {
    PressKey(VK_TAB);
    WaitUntil([&] { return FocusOf(window_) != focus; }, 1s);
    focus = FocusOf(window_);
    if (usable.contains(focus)) reached.insert(focus);
  }
  EXPECT_EQ(reached.size(), usable.size()) << "every usable control of the page";
}

// The four buttons of the stage that is not selected light up together while the pointer
// is over any of them; those of the selected stage light up one by one, as any button.
TEST_F(PerformancePageTest, TheStageNotSelectedLightsUpWhole) {
  ASSERT_NO_FATAL_FAILURE(StartOnPerformancePage());
  constexpr long kHotTracked = STATE_SYSTEM_HOTTRACKED;
  const auto hotStages = [&] {
    ProbeProcess probe;
    std::map<HWND, long> states;
    if (!probe.Start(L"accessibility_probe.exe", L"list " + std::to_wstring(reinterpret_cast<UINT_PTR>(page_)))) {
      return std::string("no probe");
    }
    while (const std::optional<std::string> line = probe.ReadLine(10000)) {
      std::vector<std::string> fields;
      std::stringstream stream(*line);
      for (std::string field; std::getline(stream, field, '\t');) fields.push_back(field);
      if (fields.size() < 4 || fields[0].empty() || !std::isdigit(static_cast<unsigned char>(fields[0][0]))) continue;
      states[reinterpret_cast<HWND>(std::stoull(fields[0]))] = std::stol(fields[3], nullptr, 16);
    }
    std::string hot;  // per stage: which of SEL, the stage, X and Y show hover
    for (int stage = 1; stage <= 2; ++stage) {
      for (const char16_t* part : {u"_SEL", u"", u"_X", u"_Y"}) {
        const HWND button = Control(u"BUTTON_CPI_" + std::u16string(1, u'0' + stage) + part);
        hot += (states[button] & kHotTracked) != 0 ? '1' : '0';
      }
      hot += stage == 1 ? " " : "";
    }
    return hot;
  };
  MoveTo(Centre(u"BUTTON_CPI_2_X"));
  EXPECT_TRUE(WaitUntil([&] { return hotStages() == "0000 1111"; }, 5s)) << hotStages();
  std::this_thread::sleep_for(300ms);  // the repaint, for the picture only
  SaveScreen(u"performance_stage_hover");
  MoveTo(Centre(u"BUTTON_CPI_1_X"));
  EXPECT_TRUE(WaitUntil([&] { return hotStages() == "0010 0000"; }, 5s)) << hotStages();
  MoveTo({5, 1075});
  EXPECT_TRUE(WaitUntil([&] { return hotStages() == "0000 0000"; }, 5s)) << hotStages();
}

// A factory reset refused changes nothing; confirmed, the mouse is reset.
TEST_F(PerformancePageTest, AFactoryResetOnlyWhenConfirmed) {
  ASSERT_NO_FATAL_FAILURE(StartOnPerformancePage());
  for (const int answer : {IDNO, IDYES}) {
    ClickAt(Centre(u"BUTTON_RESET"));
    const HWND box = WaitForWindow(kResetCaption, 10s);
    ASSERT_NE(box, nullptr);
    PostMessageW(box, WM_COMMAND, answer, 0);
    ASSERT_TRUE(WaitForNoWindow(kResetCaption));
    if (answer == IDNO) {
      std::this_thread::sleep_for(500ms);
      EXPECT_EQ(mouse_.State().resetCount, 0);
    }
  }
  EXPECT_TRUE(WaitUntil([&] { return mouse_.State().resetCount == 1; }, 30s));
}

// A backup through the save dialog and a restore through the open dialog give the mouse
// and the page back what they held.
TEST_F(PerformancePageTest, ABackupAndARestoreThroughTheFileDialogsGiveBackWhatTheyHeld) {
  ASSERT_NO_FATAL_FAILURE(StartOnPerformancePage());
  const TempFolder files;
  const std::u16string backup = (files.Path() / "mine.mbf").u16string();
  ASSERT_NO_FATAL_FAILURE(BackUpThroughTheDialog(backup));
  const std::uint8_t x = StoredSensor()[4];

  ClickAt(SliderPoint(u"SLIDER_X", 0, 119, 40));
  ASSERT_TRUE(WaitUntil([&] { return StoredSensor()[4] == 40; }, 5s));
  ClickAt(Centre(u"BUTTON_RESTORE"));
  ASSERT_TRUE(AnswerFileDialog(u"Restore all settings", backup));
  if (const HWND problem = WaitForWindow(kWarningCaption, 2s)) ADD_FAILURE() << win32::Wide(MessageBoxText(problem));
  // Every macro slot is stored again, its file written, before the profiles are applied.
  EXPECT_TRUE(WaitUntil([&] { return StoredSensor()[4] == x; }, 60s)) << "the mouse holds the backup's X again";
  const std::filesystem::path slots = appData_.Path() / "KALDOREX" / "VESPERA CONTROL 2.2" / "Profiles";
  for (const char* slotFile : {"Macro 1_10.mcm", "Macro 5_20.mcm"}) {
    EXPECT_TRUE(std::filesystem::exists(slots / slotFile)) << slotFile;
  }
  const std::string cpi = std::to_string((x + 1) * 100);
  EXPECT_TRUE(WaitForShown(u"BUTTON_CPI_1_X", u"X:  " + std::u16string(cpi.begin(), cpi.end())));
  EXPECT_TRUE(WaitUntil([&] { return FindWindowW(nullptr, L"QV914 APPLY_DLG") == nullptr ||
                                     !IsWindowVisible(FindWindowW(nullptr, L"QV914 APPLY_DLG")); }, 60s));
}

// Files that are no whole backup, or are gone, and a backup that cannot be written change
// nothing and say so; the old backup stays whole.
TEST_F(PerformancePageTest, BadBackupFilesChangeNothingAndSaySo) {
  ASSERT_NO_FATAL_FAILURE(StartOnPerformancePage());
  const TempFolder files;
  const std::u16string backup = (files.Path() / "mine.mbf").u16string();
  ASSERT_NO_FATAL_FAILURE(BackUpThroughTheDialog(backup));

  std::ofstream(files.Path() / "notes.mbf") << "[notes]\nline=1\n";
  std::ifstream whole(files.Path() / "mine.mbf", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
  std::ofstream(files.Path() / "cut.mbf", std::ios::binary) << bytes.substr(0, bytes.size() * 2 / 3);
  struct Case {
    const char* file;
    std::u16string_view problem;
  };
  const Case cases[] = {
      {"notes.mbf", u"That file is not a whole backup"},
      {"cut.mbf", u"That file is not a whole backup"},
      {"gone.mbf", u"That file does not exist"},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.file);
    const long writes = Requests(kWriteSettingClass, kPerformanceSub);
    ClickAt(Centre(u"BUTTON_RESTORE"));
    ASSERT_TRUE(AnswerFileDialog(u"Restore all settings", (files.Path() / item.file).u16string()));
    EXPECT_TRUE(TakeProblem().starts_with(item.problem));
    EXPECT_EQ(Requests(kWriteSettingClass, kPerformanceSub), writes) << "nothing sent";
  }

  // A folder in the way of the copy the backup is written into: the write fails.
  std::filesystem::create_directory(files.Path() / "mine.mbf.tmp");
  std::ofstream(files.Path() / "mine.mbf.tmp" / "in the way") << "x";
  ClickAt(Centre(u"BUTTON_BACKUP"));
  ASSERT_TRUE(AnswerFileDialog(u"Back up all settings", backup));
  EXPECT_TRUE(TakeProblem().starts_with(u"The backup could not be written"));
  std::ifstream again(files.Path() / "mine.mbf", std::ios::binary);
  const std::string after((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
  EXPECT_EQ(after, bytes) << "the old backup is whole";
}

}  // namespace
}  // namespace vespera::test

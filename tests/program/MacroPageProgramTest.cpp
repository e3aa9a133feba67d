// The macro page of "VesperaControl.exe" under Wine, driven as a person drives it: drags
// between the slot list, the event list, the macro folder, the tools and the trash, the
// same drops by keyboard, double clicks, typed names, recording, and the system's file
// dialogs; checked on the virtual
// mouse's slots and buttons, the slot files and the macro folder on disk.
#include "common/FileUtilities.h"
#include "common/MarkupDoc.h"
#include "common/SkinResources.h"
#include "program/ConfigProgramFixture.h"
#include "program/ProgramDriver.h"
#include "settings/MacroFiles.h"
#include "settings/MacroModel.h"
#include "settings/ProfileFiles.h"
#include "vmouse/model/ButtonPress.h"
// After the virtual mouse: the accessibility headers define "interface".
#include "program/AccessibleCalls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <thread>

namespace vespera::test {
namespace {

namespace fs = std::filesystem;

constexpr std::u16string_view kSection = u"SCRIPT_SETTING";
constexpr std::u16string_view kTitlePrefix = u"Macros:";
constexpr std::u16string_view kMacroText = u"Macro ";
constexpr std::u16string_view kNewMacro = u"New macro";  // STR_SCRIPT
constexpr std::u16string_view kCaptureTitle = u"QV914 WARN_DLG";

std::string Utf8(const std::u16string& text) { return std::string(text.begin(), text.end()); }

Placement PagePlacement(std::u16string_view key) { return LayoutPlacement(kSection, key); }
int ListAttribute(std::u16string_view list, std::u16string_view name) {
  return ParseDecimal(SkinLayout().LookupAttribute(kSection, list, name));
}

// A drag as a hand makes it: press, a short move inside the source, on to the target in
// a few steps, then release (or Escape).
void DragFromTo(POINT from, POINT to, bool escape = false, const std::function<void()>& atTarget = {}) {
  MoveTo(from);
  Pause(600ms);  // a new press, not the second click of a double-click
  MouseButton(true);
  Pause();
  MoveTo({from.x + 10, from.y + 4});
  Pause();
  for (int step = 1; step <= 4; ++step) {
    MoveTo({from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4});
    Pause(30ms);
  }
  Pause(80ms);
  if (atTarget) atTarget();
  if (escape) {
    PressKey(VK_ESCAPE);
    Pause();
  }
  MouseButton(false);
  Pause(80ms);
}

// A key as a keyboard sends it: virtual key and scan code.
void KeyStroke(WORD key, WORD scan) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.wScan = scan;
  SendInput(1, &input, sizeof input);
  Pause(60ms);
  input.ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(1, &input, sizeof input);
  Pause(60ms);
}

MacroEvent Step(std::uint8_t code, std::uint8_t flag, std::uint32_t delay = 0) { return {flag, code, 0, delay, 0}; }

MacroRecord MacroOf(std::u16string name, std::initializer_list<MacroEvent> steps, std::uint8_t loopType = 0) {
  MacroRecord record;
  record.name = std::move(name);
  record.loopType = loopType;
  std::copy(steps.begin(), steps.end(), record.events.begin());
  return record;
}

void PutIntoSlot(int slot, const MacroRecord& record) {
  SaveProfileMacro(record, slot / kSlotsPerGroup, slot % kSlotsPerGroup + kFirstSlotDeviceIndex, kMacroText);
}

MacroRecord SlotRecord(int slot) {
  MacroRecord record;
  LoadSlot(slot, record, kMacroText);
  return record;
}

std::vector<MacroEvent> EventsOf(const MacroRecord& record) {
  std::vector<MacroEvent> events;
  for (const MacroEvent& event : record.events) {
    if (event.IsEnd()) break;
    events.push_back(event);
  }
  return events;
}

std::string Describe(const std::vector<MacroEvent>& events) {
  std::string text;
  for (const MacroEvent& event : events) {
    text += std::to_string(event.code) + "/" + std::to_string(event.flag) + "/" + std::to_string(event.delay) + " ";
  }
  return text;
}

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class MacroPageProgramTest : public ConfigProgramFixture {
 protected:
  MacroPageProgramTest() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    EnsureDataFolder(u"\\KALDOREX\\VESPERA CONTROL 2.2\\Profiles\\");
    fs::create_directories(MacroFolder());
  }
  ~MacroPageProgramTest() override {
    while (HWND capture = FindWindowW(nullptr, win32::Wide(std::u16string(kCaptureTitle)))) {
      PostMessageW(capture, WM_CLOSE, 0, 0);
      if (!WaitForNoWindow(kCaptureTitle, 5s)) break;
    }
    CloseMessageBoxes();
    CoUninitialize();
  }

  fs::path DataFolder() const { return appData_.Path() / "KALDOREX" / "VESPERA CONTROL 2.2"; }
  fs::path MacroFolder() const { return DataFolder() / "Macros"; }

  // Starts the program, answers the firmware tip, waits for the greeting and shows the
  // macro page; its tab is clicked again when the window moved away under the click.
  void StartOnMacroPage() { StartOnPage(kTitlePrefix, u"BUTTON_SCRIPT_SET", 3, 3s); }

  POINT Centre(std::u16string_view key) const { return ControlCentre(page_, kSection, key); }
  HWND Control(std::u16string_view key) const { return ControlAt(page_, kSection, key); }

  // The centre of row `row` (0 at the top) of one of the page's lists, a little left of
  // the middle, away from the scroll bar.
  POINT RowCentre(std::u16string_view list, int row) const {
    const Placement placement = PagePlacement(list);
    const int height = ListAttribute(list, u"ITEM_HEIGHT");
    POINT centre{placement.left + placement.Width() / 3, placement.top + row * height + height / 2};
    ClientToScreen(page_, &centre);
    return centre;
  }
  POINT SlotRow(int row) const { return RowCentre(u"LIST_NAME", row); }
  POINT EventRow(int row) const { return RowCentre(u"LIST_MACRO", row); }
  POINT FolderRow(int row) const { return RowCentre(u"LIST_SCRIPT_NAME", row); }

  // What a screen reader hears of the list's items.
  std::vector<std::u16string> SpokenItems(std::u16string_view list) const {
    std::vector<std::u16string> items;
    const Placement placement = PagePlacement(list);
    POINT inside{placement.left + 2, placement.top + 2};
    const HWND window = GetAncestor(ChildWindowFromPointEx(page_, inside, CWP_SKIPINVISIBLE), GA_ROOT) == window_
                            ? ChildWindowFromPointEx(page_, inside, CWP_SKIPINVISIBLE)
                            : nullptr;
    const win32::ComPtr<IAccessible> object = AccessibleOf(window);
    if (!object) return items;
    long count = 0;
    object->get_accChildCount(&count);
    for (long child = 1; child <= count; ++child) {
      BSTR name = nullptr;
      if (SUCCEEDED(object->get_accName(ChildId(child), &name)) && name != nullptr) {
        items.push_back(win32::FromWide(name));
        SysFreeString(name);
      }
    }
    return items;
  }
  bool WaitForEventItems(std::size_t count) const {
    return WaitUntil([&] { return SpokenItems(u"LIST_MACRO").size() == count; }, 5s);
  }

  // The event list's macro, as a drop of its first row on a slot stores it.
  MacroRecord StoreEditorInto(int slotRow) {
    const int commits = mouse_.State().storeCount;
    DragFromTo(EventRow(1), SlotRow(slotRow));
    EXPECT_TRUE(StoreFinished(commits)) << "stored";
    EXPECT_TRUE(WaitUntil([&] { return !SlotRecord(slotRow).name.empty(); }, 5s));
    return SlotRecord(slotRow);
  }

  std::vector<DeviceEventBytes> MouseSlot(int slot) const {
    const vmouse::MouseState state = mouse_.State();
    const vmouse::SlotData& data = state.working.profiles[slot / kSlotsPerGroup].slots[slot % kSlotsPerGroup + 9];
    std::vector<DeviceEventBytes> events;
    for (const auto& event : data.events) events.push_back({event[0], event[1], event[2], event[3]});
    return events;
  }

  // --- the keyboard ---

  // The window of row `row` of a list, and the list itself.
  HWND RowWindow(std::u16string_view list, int row) const { return WindowFromPoint(RowCentre(list, row)); }
  HWND ListWindow(std::u16string_view list) const { return GetParent(RowWindow(list, 0)); }

  // The main window active, the focus in it. Under Wine on Xvfb the window may lose the
  // activation a moment after a store's progress window hides (X focus events come late).
  bool WindowTakesKeys() const {
    return WaitUntil(
        [&] {
          if (GetAncestor(FocusOf(window_), GA_ROOT) == window_) return true;
          SetForegroundWindow(window_);
          return false;
        },
        5s);
  }

  // Tab, and the focus moved on before the next key.
  void TabOn() const {
    const HWND before = FocusOf(window_);
    PressKey(VK_TAB);
    WaitUntil([&] { return FocusOf(window_) != before; }, 1s);
  }

  // Tab until a row of the list has the focus, then Home and Down to row `row` (the list
  // not scrolled); again from the start when the window lost the activation on the way.
  void FocusRow(std::u16string_view list, int row) {
    const HWND listWindow = ListWindow(list);
    const HWND target = RowWindow(list, row);
    const auto focus = [&] { return FocusOf(window_); };
    for (int attempt = 0; attempt < 3 && focus() != target; ++attempt) {
      ASSERT_TRUE(WindowTakesKeys());
      for (int presses = 0; presses < 60 && focus() != nullptr && GetParent(focus()) != listWindow; ++presses) TabOn();
      if (GetParent(focus()) != listWindow) continue;
      PressKey(VK_HOME);
      for (int down = 0; down < row; ++down) PressKey(VK_DOWN);
      WaitUntil([&] { return focus() == target; }, 2s);
    }
    ASSERT_EQ(focus(), target) << "row " << row << " of " << Utf8(std::u16string(list));
  }
  void FocusControl(std::u16string_view key) {
    ASSERT_TRUE(WindowTakesKeys());
    const HWND control = Control(key);
    for (int presses = 0; presses < 60 && FocusOf(window_) != control; ++presses) TabOn();
    ASSERT_EQ(FocusOf(window_), control) << "Tab reaches " << Utf8(std::u16string(key));
  }
  static void ControlKey(WORD key) {
    Key(VK_CONTROL, false);
    Pause(20ms);
    PressKey(key);
    Key(VK_CONTROL, true);
    Pause(20ms);
  }

  // The drop hint over the slot list's heading (BUTTON_IMPORT_FW) or the event list's
  // columns (BUTTON_IMPORT_EVT) shows.
  bool HintShown(std::u16string_view key) const {
    return IsWindowVisible(ControlAt(page_, kSection, key, CWP_ALL)) != FALSE;
  }
  // Ctrl+C on the focused row, pressed again when its hints do not show: under Wine a key
  // now and then reaches no window (just after a store's progress window hid, or while the
  // window is being activated after its start).
  bool PickUpShowingHints(bool stores, bool eventList) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      ControlKey('C');
      if (WaitForHints(stores, eventList)) return true;
    }
    return false;
  }
  bool WaitForHints(bool stores, bool eventList) const {
    return WaitUntil([&] { return HintShown(u"BUTTON_IMPORT_FW") == stores && HintShown(u"BUTTON_IMPORT_EVT") == eventList; },
                     5s);
  }

  // The message box that shows: its text, once answered.
  static std::u16string Answer(int answer) { return AnsweredMessage(answer, 10s); }

  void Screenshot(const std::u16string& name) {
    MoveTo({5, 1075});
    Pause(300ms);
    SaveScreen(name);
  }


  // The mouse committed a store after `commits` and the progress window has gone.
  bool StoreFinished(int commits) const {
    return WaitUntil([&] { return mouse_.State().storeCount > commits && !ProgressShown(); }, 20s);
  }
  static bool ProgressShown() {
    const HWND progress = FindWindowW(nullptr, L"QV914 APPLY_DLG");
    return progress != nullptr && IsWindowVisible(progress);
  }

  // The program's visible popup menus, from left to right; the on-screen keyboard is none.
  std::vector<HWND> OpenMenus() const {
    return ProgramMenus(config_.Id(), window_, FindWindowW(nullptr, L"QV914 KEYBOARD"));
  }

  // On the button page: button 4's menu, MACRO, the first macro; back to the macro page.
  void GiveButton4TheFirstMacro() {
    const int commits = mouse_.State().storeCount;
    const HWND buttonPage = FindPage(window_, u"Buttons:");
    ASSERT_NE(buttonPage, nullptr);
    const bool shown = ShowTab(window_, u"BUTTON_CPI_SET", buttonPage);  // the tab of the button page
    if (!shown) SaveScreen(u"failed_button_tab");
    ASSERT_TRUE(shown);
    ClickAt(ControlCentre(buttonPage, u"BUTTON_SETTING", u"BUTTON_BTN_SET_4"));
    ASSERT_TRUE(WaitUntil([&] { return OpenMenus().size() == 1; }, 5s)) << "the function menu";
    ASSERT_TRUE(HoverUntil(MenuItemCentre(OpenMenus()[0], 2), [&] { return OpenMenus().size() == 2; }))  // MACRO
        << "the macros";
    Pause(300ms);
    ClickAt(MenuItemCentre(OpenMenus()[1], 0));
    const bool stored = StoreFinished(commits);
    if (!stored) SaveScreen(u"failed_macro_assignment");
    ASSERT_TRUE(stored);
    ASSERT_TRUE(ShowTab(window_, u"BUTTON_SCRIPT_SET", page_));
  }
};

// The loop row cycles through the three loop types; a wait tool dropped on it gives the
// empty macro one 20 ms wait; the macro dropped on a slot keeps both.
TEST_F(MacroPageProgramTest, LoopRowAndWaitToolMakeAMacroThatASlotStores) {
  ASSERT_NO_FATAL_FAILURE(StartOnMacroPage());
  Screenshot(u"macro_page_empty");
  const char16_t* loops[] = {u"Repeat until pressed again", u"Repeat while held", u"Play once"};
  for (const char16_t* loop : loops) {
    DoubleClickAt(EventRow(0));
    EXPECT_TRUE(WaitUntil([&] { return !SpokenItems(u"LIST_MACRO").empty() && SpokenItems(u"LIST_MACRO")[0].find(loop) != std::u16string::npos; }, 5s))
        << Utf8(std::u16string(loop));
  }
  DoubleClickAt(EventRow(0));  // toggle loop
  DragFromTo(Centre(u"BUTTON_WAIT"), EventRow(0));
  ASSERT_TRUE(WaitForEventItems(2)) << "the loop row and one wait";
  const MacroRecord stored = StoreEditorInto(3);
  EXPECT_EQ(stored.name, kNewMacro);
  EXPECT_EQ(stored.loopType, 1);
  ASSERT_EQ(Describe(EventsOf(stored)), Describe({Step(kWaitEvent, 0, 20)}));
  EXPECT_EQ(MouseSlot(3).size(), EncodeDeviceEvents(stored).size()) << "the wait and the end on the mouse";
}

// A slot dropped on the empty event list becomes the macro, name and loop type included; a
// second slot dropped on it adds only its steps.
TEST_F(MacroPageProgramTest, SlotsDroppedOnTheEventListReplaceThenAppend) {
  PutIntoSlot(0, MacroOf(u"Jump", {Step(0x2C, 0), Step(kWaitEvent, 0, 50), Step(0x2C, 1)}, 2));
  PutIntoSlot(1, MacroOf(u"Crouch", {Step(0xE0, 0), Step(0xE0, 1)}));
  ASSERT_NO_FATAL_FAILURE(StartOnMacroPage());
  DragFromTo(SlotRow(0), EventRow(0));
  ASSERT_TRUE(WaitForEventItems(4));
  DragFromTo(SlotRow(1), EventRow(2), false, [&] { SaveScreen(u"macro_page_drag"); });
  ASSERT_TRUE(WaitForEventItems(6));
  Screenshot(u"macro_page_with_macro");
  const MacroRecord stored = StoreEditorInto(5);
  EXPECT_EQ(stored.loopType, 2) << "the first slot's loop type";
  EXPECT_EQ(Describe(EventsOf(stored)), Describe({Step(0x2C, 0), Step(kWaitEvent, 0, 50), Step(0x2C, 1),
                                                  Step(0xE0, 0), Step(0xE0, 1)}));
  EXPECT_EQ(stored.name, u"New macro") << "the editor's macro is stored under STR_SCRIPT";
}

// An event row on the trash goes; the loop row on the trash stays; a tool dropped while an
// event row is selected goes in after that row.
TEST_F(MacroPageProgramTest, TrashRemovesAStepAndAToolGoesInAfterTheSelectedRow) {
  PutIntoSlot(0, MacroOf(u"Keys", {Step(0x04, 0), Step(0x04, 1), Step(0x05, 0), Step(0x05, 1)}));
  ASSERT_NO_FATAL_FAILURE(StartOnMacroPage());
  DragFromTo(SlotRow(0), EventRow(0));
  ASSERT_TRUE(WaitForEventItems(5));
  DragFromTo(EventRow(2), Centre(u"BUTTON_TRASH"));  // A up
  ASSERT_TRUE(WaitForEventItems(4));
  DragFromTo(EventRow(0), Centre(u"BUTTON_TRASH"));
  Pause(300ms);
  EXPECT_EQ(SpokenItems(u"LIST_MACRO").size(), 4u) << "the loop row stays";
  ClickAt(EventRow(1));  // A down selected
  DragFromTo(Centre(u"BUTTON_WAIT"), EventRow(3));
  ASSERT_TRUE(WaitForEventItems(5));
  const MacroRecord stored = StoreEditorInto(1);
  EXPECT_EQ(Describe(EventsOf(stored)),
            Describe({Step(0x04, 0), Step(kWaitEvent, 0, 20), Step(0x05, 0), Step(0x05, 1)}));
}

// A macro dropped on a slot takes a name no other slot holds: with "Rush" and "Rush(1)"
// taken, a copy of "Rush" becomes "Rush(2)".
TEST_F(MacroPageProgramTest, ASlotNameTakenElsewhereGetsTheNextNumber) {
  PutIntoSlot(0, MacroOf(u"Rush", {Step(0x04, 0), Step(0x04, 1)}));
  PutIntoSlot(1, MacroOf(u"Rush(1)", {Step(0x05, 0), Step(0x05, 1)}));
  ASSERT_NO_FATAL_FAILURE(StartOnMacroPage());
  DragFromTo(SlotRow(0), SlotRow(2));
  EXPECT_TRUE(WaitUntil([&] { return SlotRecord(2).name == u"Rush(2)" && !ProgressShown(); }, 20s))
      << Utf8(SlotRecord(2).name);
  EXPECT_EQ(Describe(EventsOf(SlotRecord(2))), Describe(EventsOf(SlotRecord(0))));
}

// A name of 20 characters is cut to 16 after one warning.
TEST_F(MacroPageProgramTest, ALongNameIsCutAfterOneWarning) {
  PutIntoSlot(9, MacroOf(u"Abcdefghijklmnopqrst", {Step(0x05, 0), Step(0x05, 1)}));
  ASSERT_NO_FATAL_FAILURE(StartOnMacroPage());
  DragFromTo(SlotRow(9), SlotRow(3));
  EXPECT_FALSE(Answer(IDOK).empty()) << "the warning about the long name";
  EXPECT_TRUE(WaitUntil([&] { return SlotRecord(3).name == u"Abcdefghijklmnop" && !ProgressShown(); }, 20s))
      << Utf8(SlotRecord(3).name);
  EXPECT_EQ(FindWindowW(nullptr, win32::Wide(std::u16string(kWarningCaption))), nullptr) << "warned once";
}

// A slot on the trash is emptied in its file and on the mouse, and the buttons that played
// it get their own functions back.
TEST_F(MacroPageProgramTest, ASlotOnTheTrashIsClearedAndItsButtonsGetTheirDefaults) {
  const MacroRecord copy = MacroOf(u"Copy", {Step(0xE0, 0), Step(0x06, 0), Step(0x06, 1), Step(0xE0, 1)});
  PutIntoSlot(0, copy);
  ASSERT_NO_FATAL_FAILURE(StartOnMacroPage());
  ASSERT_NO_FATAL_FAILURE(GiveButton4TheFirstMacro());
  ASSERT_EQ(vmouse::PressButton(mouse_.State().working.profiles[0], 3).kind, vmouse::ButtonPress::Kind::Macro);
  const int commits = mouse_.State().storeCount;
  DragFromTo(SlotRow(0), Centre(u"BUTTON_TRASH"));
  ASSERT_TRUE(StoreFinished(commits));
  EXPECT_TRUE(WaitUntil([&] { return EventsOf(SlotRecord(0)).empty(); }, 5s));
  EXPECT_TRUE(WaitUntil(
      [&] { return vmouse::PressButton(mouse_.State().working.profiles[0], 3).kind == vmouse::ButtonPress::Kind::Function; },
      10s));
  EXPECT_EQ(vmouse::PressButton(mouse_.State().working.profiles[0], 3).code, vmouse::kOwnFunctionCodes[3]);
}

// While recording, the lists and tools are disabled and the stop button stands in for the
// record button; typed keys become steps; the macro, stored into a slot and given to a
// button on the button page, plays them when that button is pressed on the mouse.
TEST_F(MacroPageProgramTest, ARecordedMacroStoredAndAssignedPlaysOnTheMouse) {
  ASSERT_NO_FATAL_FAILURE(StartOnMacroPage());
  ClickAt(Centre(u"BUTTON_REC"));
  ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(Control(u"BUTTON_WAIT")) == FALSE; }, 5s));
  const HWND stop = Control(u"BUTTON_REC");
  EXPECT_NE(stop, nullptr);
  EXPECT_EQ(WindowText(stop), u"Stop recording") << "the stop button in the record button's place";
  for (std::u16string_view list : {u"LIST_NAME", u"LIST_MACRO", u"LIST_SCRIPT_NAME"}) {
    POINT inside{PagePlacement(list).left + 2, PagePlacement(list).top + 2};
    EXPECT_FALSE(IsWindowEnabled(ChildWindowFromPointEx(page_, inside, CWP_SKIPINVISIBLE)))
        << Utf8(std::u16string(list));
  }
  Screenshot(u"macro_page_recording");
  KeyStroke('G', 0x22);
  KeyStroke('H', 0x23);
  ASSERT_TRUE(WaitForEventItems(1 + 4 + 3)) << "G down, G up, H down, H up with the waits between them";
  ClickAt(Centre(u"BUTTON_REC"));
  ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(Control(u"BUTTON_WAIT")) != FALSE; }, 5s));
  const MacroRecord stored = StoreEditorInto(0);
  std::vector<MacroEvent> keys;
  for (const MacroEvent& event : EventsOf(stored)) {
    if (event.code != kWaitEvent) keys.push_back({event.flag, event.code, 0, 0, 0});
  }
  EXPECT_EQ(Describe(keys), Describe({Step(0x0A, 0), Step(0x0A, 1), Step(0x0B, 0), Step(0x0B, 1)}));
  EXPECT_EQ(stored.name.empty(), false);

  ASSERT_NO_FATAL_FAILURE(GiveButton4TheFirstMacro());
  const vmouse::ButtonPress press = vmouse::PressButton(mouse_.State().working.profiles[0], 3);
  ASSERT_EQ(press.kind, vmouse::ButtonPress::Kind::Macro);
  const std::vector<DeviceEventBytes> expected = EncodeDeviceEvents(stored);
  ASSERT_EQ(press.events.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_TRUE(std::equal(expected[i].begin(), expected[i].end(), press.events[i].begin())) << "event " << i;
  }
}

// The macro folder: a slot dropped on a folder's row is saved there as a file named after
// the macro; a right click on a folder's row opens it, its entries shown indented.
TEST_F(MacroPageProgramTest, ASlotDroppedOnAFolderRowIsSavedInThatFolder) {
  PutIntoSlot(0, MacroOf(u"Reload", {Step(0x15, 0), Step(0x15, 1)}));
  fs::create_directories(MacroFolder() / "Guns" / "Old");
  SaveMacroFile((MacroFolder() / "Guns" / "Old" / "Tap.mcm").u16string(), MacroOf(u"Tap", {Step(0x07, 0)}), u"");
  SaveMacroFile((MacroFolder() / "Guns" / "Spray.mcm").u16string(), MacroOf(u"Spray", {Step(0x04, 0)}), u"");
  SaveMacroFile((MacroFolder() / "Guns" / "Burst.mcm").u16string(), MacroOf(u"Burst", {Step(0x05, 0)}), u"");
  SaveMacroFile((desktop_.Path() / "Spray.mcm").u16string(), MacroOf(u"Spray", {Step(0x06, 0)}), u"");
  ASSERT_NO_FATAL_FAILURE(StartOnMacroPage());
  // The folder list shows the folder "Guns" (collapsed) in its first row.
  DragFromTo(SlotRow(0), FolderRow(0));
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(MacroFolder() / "Guns" / "Reload.mcm"); }, 10s));
  MacroRecord saved;
  LoadMacroFile(saved, (MacroFolder() / "Guns" / "Reload.mcm").u16string(), false, u"");
  EXPECT_EQ(Describe(EventsOf(saved)), Describe({Step(0x15, 0), Step(0x15, 1)}));

  // A right click on a folder's row opens it.
  const auto openFolder = [&](int row) {
    MoveTo(FolderRow(row));
    Pause();
    INPUT input{};
    input.type = INPUT_MOUSE;
    for (const DWORD flag : {MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP}) {
      input.mi.dwFlags = flag;
      SendInput(1, &input, sizeof input);
      Pause(50ms);
    }
  };
  // The new file is selected, so Guns shows its entries: Burst, Old, Reload, Spray.
  ASSERT_TRUE(WaitUntil([&] { return SpokenItems(u"LIST_SCRIPT_NAME").size() >= 5; }, 5s));
  const std::vector<std::u16string> guns = SpokenItems(u"LIST_SCRIPT_NAME");
  const auto isOld = [](const std::u16string& item) { return item.starts_with(u"Old"); };
  const int old = static_cast<int>(std::find_if(guns.begin(), guns.end(), isOld) - guns.begin());
  ASSERT_LT(old, static_cast<int>(guns.size()));
  openFolder(old);
  EXPECT_TRUE(WaitUntil([&] { const auto items = SpokenItems(u"LIST_SCRIPT_NAME");
                              return old + 1 < static_cast<int>(items.size()) && items[old + 1].starts_with(u"Tap"); }, 5s));
  Screenshot(u"macro_page_folder");
}

// A rename to a name the folder holds and to one with a colon: each refused with its
// warning, both files as they were.
TEST_F(MacroPageProgramTest, RenamesToATakenNameOrWithAColonAreRefused) {
  SaveMacroFile((MacroFolder() / "Burst.mcm").u16string(), MacroOf(u"Burst", {Step(0x05, 0)}), u"");
  SaveMacroFile((MacroFolder() / "Spray.mcm").u16string(), MacroOf(u"Spray", {Step(0x04, 0)}), u"");
  const std::string burst = Bytes(MacroFolder() / "Burst.mcm");
  ASSERT_NO_FATAL_FAILURE(StartOnMacroPage());
  const struct {
    const char16_t* name;
    const char16_t* warning;
  } cases[] = {{u"Spray", u"A file or folder of this name already exists. Please choose another name."},
               {u"a:b", u"A name may not contain any of these characters: \\ / : * ? \" < > |"}};
  for (const auto& c : cases) {
    DoubleClickAt(FolderRow(0));
    Pause(300ms);
    TypeText(c.name);
    PressKey(VK_RETURN);
    EXPECT_EQ(Answer(IDOK), c.warning) << Utf8(c.name);
  }
  EXPECT_EQ(Bytes(MacroFolder() / "Burst.mcm"), burst);
  EXPECT_TRUE(fs::exists(MacroFolder() / "Spray.mcm"));
  EXPECT_FALSE(fs::exists(MacroFolder() / "a"));
}

// An import into a folder that holds a file of that name gets "(1)".
TEST_F(MacroPageProgramTest, AnImportBesideATakenNameGetsANumber) {
  fs::create_directories(MacroFolder() / "Guns");
  SaveMacroFile((MacroFolder() / "Guns" / "Spray.mcm").u16string(), MacroOf(u"Spray", {Step(0x04, 0)}), u"");
  const std::string taken = Bytes(MacroFolder() / "Guns" / "Spray.mcm");
  const fs::path imported = desktop_.Path() / "Spray.mcm";
  SaveMacroFile(imported.u16string(), MacroOf(u"Spray", {Step(0x06, 0), Step(0x06, 1)}), u"");
  ASSERT_NO_FATAL_FAILURE(StartOnMacroPage());
  ClickAt(FolderRow(0));  // the folder Guns
  ClickAt(Centre(u"BUTTON_IMPORT"));
  ASSERT_TRUE(AnswerFileDialog(u"Import", imported.u16string()));
  // The copy appears first and is written over with the record a moment later.
  const fs::path copyPath = MacroFolder() / "Guns" / "Spray(1).mcm";
  const std::string expected = Describe({Step(0x06, 0), Step(0x06, 1)});
  std::string found;
  WaitUntil([&] {
    MacroRecord copy;
    if (!LoadMacroFile(copy, copyPath.u16string(), false, u"")) return false;
    found = Describe(EventsOf(copy));
    return found == expected;
  }, 10s);
  EXPECT_EQ(found, expected);
  EXPECT_EQ(Bytes(MacroFolder() / "Guns" / "Spray.mcm"), taken);
}

// An export copies the selected file over the file chosen in the save dialog.
TEST_F(MacroPageProgramTest, ExportReplacesTheChosenFile) {
  SaveMacroFile((MacroFolder() / "Aim.mcm").u16string(), MacroOf(u"Aim", {Step(0x07, 0), Step(0x07, 1)}), u"");
  const fs::path target = desktop_.Path() / "Old.mcm";
  std::ofstream(target, std::ios::binary) << "old";
  ASSERT_NO_FATAL_FAILURE(StartOnMacroPage());
  ClickAt(FolderRow(0));
  ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(Control(u"BUTTON_EXPORT")) != FALSE; }, 5s));
  ClickAt(Centre(u"BUTTON_EXPORT"));
  ASSERT_TRUE(AnswerFileDialog(u"Export", target.u16string()));
  EXPECT_TRUE(WaitUntil([&] { return Bytes(target) == Bytes(MacroFolder() / "Aim.mcm"); }, 10s));
}

// A drag cancelled with Escape changes nothing.
TEST_F(MacroPageProgramTest, ADragCancelledWithEscapeChangesNothing) {
  PutIntoSlot(0, MacroOf(u"Rush", {Step(0x04, 0), Step(0x04, 1)}));
  ASSERT_NO_FATAL_FAILURE(StartOnMacroPage());
  mouse_.ClearLog();
  DragFromTo(SlotRow(0), SlotRow(1), true);
  DragFromTo(SlotRow(0), EventRow(0), true);
  Pause(500ms);
  EXPECT_TRUE(EventsOf(SlotRecord(1)).empty());
  EXPECT_EQ(SpokenItems(u"LIST_MACRO").size(), 1u) << "the loop row only";
  EXPECT_EQ(Requests(0x51, 0x00) + Requests(0x50, 0x00), 0) << "nothing sent";
  EXPECT_TRUE(config_.Running());
}

// The mouse pulled out during a drag and during a store. A drop after it has gone stores
// nothing. A store it leaves halfway never holds the window and keeps the slot file whole;
// once the mouse is back the page sends the slot again, and the mouse holds all of it.
TEST_F(MacroPageProgramTest, AStoreTheMouseLeavesHalfwayIsSentAgainWhenItReturns) {
  MacroRecord burst = MacroOf(u"Burst", {});
  for (int i = 0; i < 40; ++i) burst.events[i] = Step(0x04, static_cast<std::uint8_t>(i % 2));  // three packets
  PutIntoSlot(0, burst);
  ASSERT_NO_FATAL_FAILURE(StartOnMacroPage());
  DragFromTo(SlotRow(0), EventRow(0));
  ASSERT_TRUE(WaitForEventItems(41));
  const auto pageSays = [&](std::u16string_view status) {
    return WaitUntil([&] { return WindowText(page_).find(status) != std::u16string::npos; }, 20s);
  };
  const auto plugBackIn = [&] {
    mouse_.SetFaults({});
    mouse_.Plug();
    ASSERT_NO_FATAL_FAILURE(AcceptFirmwareTip());
    ASSERT_TRUE(pageSays(u"Connected"));
  };

  DragFromTo(EventRow(1), SlotRow(1), false, [&] {
    mouse_.Unplug();
    EXPECT_TRUE(pageSays(u"No mouse"));
  });
  Pause(300ms);
  EXPECT_TRUE(EventsOf(SlotRecord(1)).empty()) << "nothing stored without the mouse";
  EXPECT_TRUE(config_.Running());
  ASSERT_NO_FATAL_FAILURE(plugBackIn());

  // Slot 2 is in the current profile's group: its name, its binding and the first packet
  // reach the mouse, then it goes.
  mouse_.SetFaults({.unplugAfterCommands = 3});
  DragFromTo(EventRow(1), SlotRow(2));
  ASSERT_TRUE(pageSays(u"No mouse"));
  EXPECT_TRUE(WaitUntil([&] { return !ProgressShown(); }, 15s)) << "the store ends without the mouse";
  DWORD_PTR result = 0;
  EXPECT_NE(SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result), 0) << "the window answers";
  EXPECT_EQ(Describe(EventsOf(SlotRecord(2))), Describe(EventsOf(burst))) << "the slot file is whole";
  ASSERT_NE(MouseSlot(2), EncodeDeviceEvents(SlotRecord(2))) << "the mouse was left halfway";

  ASSERT_NO_FATAL_FAILURE(plugBackIn());
  EXPECT_TRUE(WaitUntil([&] { return MouseSlot(2) == EncodeDeviceEvents(SlotRecord(2)) && !ProgressShown(); }, 20s))
      << "sent again: " << MouseSlot(2).size() << " events on the mouse";
  EXPECT_TRUE(MouseSlot(1).empty() || MouseSlot(1) != EncodeDeviceEvents(burst)) << "slot 1 was never stored";
}

// A wait edited in place is held to the largest the mouse takes; keys clicked on the
// on-screen keyboard go in after the selected step; a tool clicked (or pressed by keyboard)
// adds its step after the selected one.
TEST_F(MacroPageProgramTest, WaitEditorOnScreenKeysAndAClickedTool) {
  PutIntoSlot(0, MacroOf(u"Hold", {Step(0x04, 0), Step(kWaitEvent, 0, 30), Step(0x04, 1)}));
  ASSERT_NO_FATAL_FAILURE(StartOnMacroPage());
  DragFromTo(SlotRow(0), EventRow(0));
  ASSERT_TRUE(WaitForEventItems(4));
  DoubleClickAt(EventRow(2));  // the wait
  Pause(300ms);
  TypeText(u"99999999");
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] { return SpokenItems(u"LIST_MACRO")[2].find(u"16776704") != std::u16string::npos; }, 5s))
      << Utf8(SpokenItems(u"LIST_MACRO")[2]);

  const HWND keyboard = FindWindowW(nullptr, L"QV914 KEYBOARD");
  ASSERT_NE(keyboard, nullptr);
  ASSERT_TRUE(IsWindowVisible(keyboard));
  ClickAt(EventRow(1));  // A down selected: the key goes in after it
  const Placement key = LayoutPlacement(u"KEYBOARD", u"BUTTON_39");  // Q
  POINT centre{(key.left + key.right) / 2, (key.top + key.bottom) / 2};
  ClientToScreen(keyboard, &centre);
  ClickAt(centre);
  ASSERT_TRUE(WaitForEventItems(6)) << "its press and its release";

  ClickAt(EventRow(5));
  ClickAt(Centre(u"BUTTON_WAIT"));  // a click without a drag, as Space on the focused tool
  ASSERT_TRUE(WaitForEventItems(7));
  const MacroRecord stored = StoreEditorInto(1);
  const std::vector<MacroEvent> events = EventsOf(stored);
  ASSERT_EQ(events.size(), 6u) << Describe(events);
  EXPECT_EQ(events[0].code, 0x04);
  EXPECT_EQ(events[1].flag, 0) << "the clicked key down after A down";
  EXPECT_EQ(events[2].code, events[1].code);
  EXPECT_EQ(events[2].flag, 1);
  EXPECT_EQ(events[3].delay, kMaxMacroDelay) << "99999999 held to the largest wait";
  EXPECT_EQ(Describe({events[5]}), Describe({Step(kWaitEvent, 0, 20)})) << "the wait tool's step after the last";
}

// By keyboard alone: Ctrl+C on a slot and Ctrl+V on the event list make it the macro;
// Ctrl+C on the event list and Ctrl+V on a slot store it there, on the mouse too; Escape
// puts a pick-up down, so a later Ctrl+V does nothing; Delete clears a slot as the trash
// does, and deletes a file of the macro folder after its question.
TEST_F(MacroPageProgramTest, KeysCopyAMacroIntoASlotAndDeleteClearsSlotsAndFiles) {
  const MacroRecord jump = MacroOf(u"Jump", {Step(0x2C, 0), Step(kWaitEvent, 0, 50), Step(0x2C, 1)});
  PutIntoSlot(0, jump);
  PutIntoSlot(4, MacroOf(u"Old", {Step(0x05, 0), Step(0x05, 1)}));
  ASSERT_TRUE(SaveMacroFile((MacroFolder() / "Spare.mcm").u16string(),
                            MacroOf(u"Spare", {Step(0x06, 0), Step(0x06, 1)}), u""));
  ASSERT_NO_FATAL_FAILURE(StartOnMacroPage());

  ASSERT_NO_FATAL_FAILURE(FocusRow(u"LIST_NAME", 0));
  ASSERT_TRUE(PickUpShowingHints(true, false)) << "a row shows the hints of the stores and the trash";
  Screenshot(u"macro_page_keyboard_pickup");
  ASSERT_NO_FATAL_FAILURE(FocusRow(u"LIST_MACRO", 0));
  ControlKey('V');
  ASSERT_TRUE(WaitForEventItems(4)) << "the slot's macro in the editor";
  EXPECT_TRUE(WaitForHints(false, false));

  int commits = mouse_.State().storeCount;
  ASSERT_NO_FATAL_FAILURE(FocusRow(u"LIST_MACRO", 1));
  ControlKey('C');
  ASSERT_NO_FATAL_FAILURE(FocusRow(u"LIST_NAME", 2));
  ControlKey('V');
  ASSERT_TRUE(StoreFinished(commits));
  ASSERT_TRUE(WaitUntil([&] { return SlotRecord(2).name == kNewMacro; }, 5s));
  EXPECT_EQ(Describe(EventsOf(SlotRecord(2))), Describe(EventsOf(jump)));
  EXPECT_EQ(MouseSlot(2), EncodeDeviceEvents(SlotRecord(2))) << "on the mouse";

  ASSERT_NO_FATAL_FAILURE(FocusRow(u"LIST_NAME", 2));
  ASSERT_TRUE(PickUpShowingHints(true, false));
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitForHints(false, false));
  ASSERT_NO_FATAL_FAILURE(FocusRow(u"LIST_NAME", 3));
  ControlKey('V');  // nothing held: nothing dropped

  ASSERT_NO_FATAL_FAILURE(FocusRow(u"LIST_NAME", 4));  // the list is still there after Escape
  commits = mouse_.State().storeCount;
  PressKey(VK_DELETE);
  ASSERT_TRUE(StoreFinished(commits));
  EXPECT_TRUE(WaitUntil([&] { return EventsOf(SlotRecord(4)).empty(); }, 5s));
  EXPECT_EQ(MouseSlot(4), EncodeDeviceEvents(SlotRecord(4))) << "cleared on the mouse";
  EXPECT_TRUE(SlotRecord(3).name.empty()) << "the Ctrl+V after Escape, taken before the Delete, stored nothing";
  EXPECT_TRUE(EventsOf(SlotRecord(3)).empty());

  ASSERT_NO_FATAL_FAILURE(FocusRow(u"LIST_SCRIPT_NAME", 0));
  PressKey(VK_DELETE);
  EXPECT_NE(Answer(IDYES).find(u"Spare"), std::u16string::npos) << "asked about the file";
  EXPECT_TRUE(WaitUntil([&] { return !fs::exists(MacroFolder() / "Spare.mcm"); }, 5s));
}

// Enter on the focused wait tool puts its step after the selected row; Ctrl+C on the tool
// and Ctrl+V on an event row put another there, while Ctrl+V of a tool on a slot does
// nothing; Delete on an event row removes that step.
TEST_F(MacroPageProgramTest, KeysInsertAToolsStepAndDeleteRemovesAStep) {
  PutIntoSlot(0, MacroOf(u"Keys", {Step(0x04, 0), Step(0x04, 1), Step(0x05, 0), Step(0x05, 1)}));
  ASSERT_NO_FATAL_FAILURE(StartOnMacroPage());
  DragFromTo(SlotRow(0), EventRow(0));
  ASSERT_TRUE(WaitForEventItems(5));

  ASSERT_NO_FATAL_FAILURE(FocusRow(u"LIST_MACRO", 1));  // A down selected
  ASSERT_NO_FATAL_FAILURE(FocusControl(u"BUTTON_WAIT"));
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitForEventItems(6)) << "a wait after A down";

  ASSERT_NO_FATAL_FAILURE(FocusControl(u"BUTTON_WAIT"));
  ControlKey('C');
  ASSERT_TRUE(WaitForHints(false, true)) << "a tool shows the event list's hint";
  ASSERT_NO_FATAL_FAILURE(FocusRow(u"LIST_NAME", 3));
  ControlKey('V');  // a slot takes no tool: nothing happens, the tool stays held
  EXPECT_TRUE(HintShown(u"BUTTON_IMPORT_EVT"));

  ASSERT_NO_FATAL_FAILURE(FocusRow(u"LIST_MACRO", 5));  // B up selected
  ControlKey('V');
  ASSERT_TRUE(WaitForEventItems(7)) << "a wait after B up";
  EXPECT_TRUE(WaitForHints(false, false));

  ASSERT_NO_FATAL_FAILURE(FocusRow(u"LIST_MACRO", 3));  // A up
  PressKey(VK_DELETE);
  ASSERT_TRUE(WaitForEventItems(6));
  const MacroRecord stored = StoreEditorInto(1);
  EXPECT_EQ(Describe(EventsOf(stored)), Describe({Step(0x04, 0), Step(kWaitEvent, 0, 20), Step(0x05, 0),
                                                  Step(0x05, 1), Step(kWaitEvent, 0, 20)}));
  EXPECT_TRUE(SlotRecord(3).name.empty() && EventsOf(SlotRecord(3)).empty()) << "the tool never reached slot 3";
}

// Damaged, empty, foreign and very large files and deep folders in the macro folder: the
// page shows them and a drop of each on the event list leaves the program running.
TEST_F(MacroPageProgramTest, BadFilesInTheMacroFolderHarmNothing) {
  const fs::path folder = MacroFolder();
  std::ofstream(folder / "Damaged.mcm", std::ios::binary) << "[MACRO]\r\nKEY_INFO=ZZZZ\r\nLOOP_TYPE=9";
  std::ofstream(folder / "Empty.mcm", std::ios::binary);
  std::ofstream(folder / "Picture.mcm", std::ios::binary) << "\x89PNG\r\n\x1a\n";
  {
    std::ofstream large(folder / "Large.mcm", std::ios::binary);
    const std::string line(1023, 'A');
    for (int i = 0; i < 10 * 1024; ++i) large << line << '\n';
  }
  fs::path deep = folder;
  for (int level = 0; level < 20; ++level) deep /= "Level";
  fs::create_directories(deep);
  ASSERT_NO_FATAL_FAILURE(StartOnMacroPage());
  for (int row = 0; row < 5; ++row) {
    DragFromTo(FolderRow(row), EventRow(0));
    Pause(200ms);
    ASSERT_TRUE(config_.Running()) << "row " << row;
  }
  EXPECT_TRUE(fs::exists(folder / "Large.mcm"));
}

}  // namespace
}  // namespace vespera::test

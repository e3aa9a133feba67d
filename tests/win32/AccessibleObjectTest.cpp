// The toolkit's accessible object as screen readers meet it: read from another process by
// accessibility_probe while this thread's windows answer, and asked directly in-process for
// what the probe does not print.
#include "program/AccessibleCalls.h"
#include "program/ProbeProcess.h"
#include "wintk/Accessible.h"
#include "wintk/Handles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace vespera {
namespace {

using test::ChildId;
using win32::AccessibleDescription;

// The helper executable each cross-process test starts; RunProbe and the hold test pass it a
// command word and a window handle in decimal.
constexpr wchar_t kProbe[] = L"accessibility_probe.exe";
constexpr DWORD kProbeMilliseconds = 30000;  // a cold Wine start of the probe takes a few seconds
// Both class names are registered the first time a fixture or control is built; later
// registrations in the same process fail without effect.
constexpr wchar_t kFrameClass[] = L"VesperaAccessibleTestFrame";
constexpr wchar_t kControlClass[] = L"VesperaAccessibleTestControl";
// Each item row is this tall, so item index i covers client rows i*20 up to (i+1)*20; index 2, for
// example, spans 40 to 60.
constexpr int kItemHeight = 20;
// The state every list item reports; the first item also adds STATE_SYSTEM_SELECTED.
constexpr long kItemState = STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_FOCUSABLE;

// Only the procedure, instance and name are set, so the class has no cursor, brush or icon.
void RegisterTestClass(const wchar_t* name, WNDPROC procedure) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = name;
  RegisterClassW(&windowClass);  // fails harmlessly when an earlier test registered it
}

// A control of the test's own: a window that describes itself through the toolkit's answer.
class TestControl final : public win32::AccessibleSource {
 public:
  // The window is created in the body, after every member including answer_ is built, and `this`
  // travels as the creation parameter so Procedure can find the object from WM_NCCREATE on. The
  // description's name also becomes the window text.
  TestControl(HWND parent, RECT place, AccessibleDescription description,
              std::vector<AccessibleDescription> items = {})
      : description_(std::move(description)), items_(std::move(items)) {
    RegisterTestClass(kControlClass, &TestControl::Procedure);
    // The RECT is turned into a position plus a size: the list's {10, 60, 210, 160} gives a 200 by
    // 100 child at (10, 60) in its parent's client area.
    window_.reset(CreateWindowExW(0, kControlClass, description_.name.c_str(), WS_CHILD | WS_VISIBLE, place.left,
                                  place.top, place.right - place.left, place.bottom - place.top, parent, nullptr,
                                  GetModuleHandleW(nullptr), this));
  }

  HWND Handle() const { return window_.get(); }
  // Counts DoDefaultAction calls; the tests read it after a probe run to see that a call made in
  // another process reached this object.
  int Presses() const { return presses_; }

  AccessibleDescription Describe() const override { return description_; }
  int ItemCount() const override { return static_cast<int>(items_.size()); }
  // at() throws std::out_of_range for an index outside the items instead of reading past the
  // vector.
  AccessibleDescription DescribeItem(int index) const override { return items_.at(index); }
  // Rows from the top of the client area.
  RECT ItemRectangle(int index) const override {
    // The width comes from the live client area, and a row is returned even for an index below the
    // bottom edge. For a 200 by 100 client, index 1 gives {0, 20, 200, 40}.
    RECT client{};
    GetClientRect(window_.get(), &client);
    return {0, index * kItemHeight, client.right, (index + 1) * kItemHeight};
  }
  // The only side effect any accessible call has on the control.
  void DoDefaultAction() override { ++presses_; }

 private:
  // Messages that come before WM_NCCREATE find no pointer in GWLP_USERDATA yet and go straight to
  // DefWindowProcW.
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* control = reinterpret_cast<TestControl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (control != nullptr && message == WM_GETOBJECT) {
      // A zero answer falls through to DefWindowProcW, so only a nonzero result from the toolkit
      // replaces the default handling.
      if (const LRESULT answer = control->answer_.Answer(window, wParam, lParam)) return answer;
    }
    // WM_NCDESTROY is the window's last message, so the answer is disconnected here. Objects still
    // held in this or another process then fail with a disconnection code, which two tests check.
    // Clearing the pointer afterwards keeps any later message from reaching the object.
    if (control != nullptr && message == WM_NCDESTROY) {
      control->answer_.Disconnect();
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }

  AccessibleDescription description_;
  std::vector<AccessibleDescription> items_;
  int presses_ = 0;
  // Built from a reference to the control, so the answer calls back into Describe, DescribeItem,
  // ItemRectangle and DoDefaultAction for as long as it is connected.
  win32::AccessibleAnswer answer_{*this};
  win32::UniqueWindow window_;  // last: destroyed while the answer is still there
};

// Joins this thread to a single-threaded apartment for the life of the object. CoUninitialize is
// called only when CoInitializeEx succeeded, S_FALSE included, because a failed initialisation
// must not be balanced.
class ComApartment {
 public:
  ComApartment() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComApartment() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  // Not copyable, so each successful initialisation is balanced exactly once.
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  HRESULT Result() const { return result_; }

 private:
  HRESULT result_;
};

// What the probe prints of a control or an item.
struct Element {
  std::string name;
  long role = 0;
  long state = 0;
  // The defaulted comparison checks name, role and state, so EXPECT_EQ can compare single Elements
  // and whole item vectors.
  bool operator==(const Element&) const = default;
};

// googletest uses this to print Elements in failure messages. The state is written in hex, as the
// probe prints it, and std::dec then restores the stream.
void PrintTo(const Element& element, std::ostream* out) {
  *out << '{' << element.name << ", role " << element.role << ", state 0x" << std::hex << element.state << std::dec
       << '}';
}

// One WINDOW line of the listing. The window stays as the decimal text the probe printed, and
// itemCount is the count on that line, kept apart from the item lines that follow it so the two
// can be checked against each other.
struct ListedControl {
  std::string window;
  Element element;
  long itemCount = 0;
  std::vector<Element> items;
};

// The handle as an unsigned decimal, the same form ProbeArguments sends and the listing's first
// field is compared against.
std::string Decimal(HWND window) { return std::to_string(reinterpret_cast<std::uintptr_t>(window)); }

std::wstring ProbeArguments(const wchar_t* command, HWND window) {
  // With the command "list" and a handle whose value is 0x1234, the arguments are "list 4660".
  return std::wstring(command) + L" " + std::to_wstring(reinterpret_cast<std::uintptr_t>(window));
}

std::vector<std::string> Fields(const std::string& line) {
  // Starting with one empty field makes every tab open a new field, and empty fields are kept.
  // "\titem\tX\t1\t2" splits into five fields with an empty first one, while a line without tabs
  // gives one field.
  std::vector<std::string> fields(1);
  for (char character : line) {
    if (character == '\t') fields.emplace_back();
    else fields.back() += character;
  }
  return fields;
}

Element ParseElement(const std::vector<std::string>& fields, std::size_t first) {
  // The name comes from field `first`, a decimal role from the next field and a hex state from the
  // one after. Parsing through stoul lets states with the top bit set fit before the cast, and any
  // field that is not a number throws, which fails the test.
  return {fields[first], std::stol(fields[first + 1]), static_cast<long>(std::stoul(fields[first + 2], nullptr, 16))};
}

// "WINDOW name role state count" lines, each followed by its "<tab>item name role state" lines.
std::vector<ListedControl> ParseListing(const std::vector<std::string>& lines) {
  std::vector<ListedControl> controls;
  for (const std::string& line : lines) {
    const std::vector<std::string> fields = Fields(line);
    // A line that does not have exactly five fields is reported and skipped, and parsing goes on
    // with the next line.
    if (fields.size() != 5) {
      ADD_FAILURE() << "unexpected line from the probe: " << line;
    } else if (fields[0].empty() && fields[1] == "item" && !controls.empty()) {
      controls.back().items.push_back(ParseElement(fields, 2));
    } else {
      // A control line: the window, then name, role and state, then the item count in the fifth
      // field.
      controls.push_back({fields[0], ParseElement(fields, 1), std::stol(fields[4]), {}});
    }
  }
  return controls;
}

// The HRESULT of a "word 0x..." line, or nullopt when the line is something else.
std::optional<HRESULT> ResultIn(const std::optional<std::string>& line, const std::string& word) {
  // rfind(prefix, 0) == 0 tests whether the line starts with the prefix. "press 0x0" gives 0,
  // which is S_OK. Going through unsigned long keeps the bit pattern of failure codes that have
  // the top bit set.
  const std::string prefix = word + " 0x";
  if (!line || line->rfind(prefix, 0) != 0) return std::nullopt;
  return static_cast<HRESULT>(std::stoul(line->substr(prefix.size()), nullptr, 16));
}

struct ProbeRun {
  std::vector<std::string> lines;
  // Stays empty when the probe did not start.
  std::optional<DWORD> exitCode;
};

// Runs the probe to its end, this thread answering it meanwhile.
ProbeRun RunProbe(const wchar_t* command, HWND window) {
  // Lines are read until ReadLine returns nothing, and the exit is then awaited under its own
  // limit of the same length.
  ProbeRun run;
  test::ProbeProcess probe;
  if (!probe.Start(kProbe, ProbeArguments(command, window))) {
    // GetLastError is read right after the failed start, before anything else can overwrite it.
    ADD_FAILURE() << "the probe did not start: " << GetLastError();
    return run;
  }
  while (std::optional<std::string> line = probe.ReadLine(kProbeMilliseconds)) run.lines.push_back(*line);
  run.exitCode = probe.WaitForExit(kProbeMilliseconds);
  return run;
}

// Either of the two disconnection codes counts, so the tests do not depend on which one a given
// call path reports.
bool IsDisconnected(HRESULT result) { return result == CO_E_OBJNOTCONNECTED || result == RPC_E_DISCONNECTED; }

win32::UniqueWindow CreateFrame() {
  // The frame's procedure is DefWindowProcW itself, so the frame has no toolkit answer of its own.
  // It is created without WS_VISIBLE.
  RegisterTestClass(kFrameClass, DefWindowProcW);
  return win32::UniqueWindow(CreateWindowExW(0, kFrameClass, L"Accessible object test", WS_OVERLAPPEDWINDOW, 100,
                                             100, 400, 300, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
}

class AccessibleObjectTest : public ::testing::Test {
 protected:
  // The members are built in declaration order before SetUp runs, so these assertions only confirm
  // each step worked. If the frame was not created, its children get no parent, and a WS_CHILD
  // window without one is not created.
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(apartment_.Result()));
    ASSERT_TRUE(frame_);
    ASSERT_NE(button_->Handle(), nullptr);
    ASSERT_NE(list_->Handle(), nullptr);
  }

  // accLocation and accHitTest work in screen coordinates, so the tests compare against the list's
  // window rectangle on the screen.
  RECT ListOnScreen() const {
    RECT place{};
    GetWindowRect(list_->Handle(), &place);
    return place;
  }

  // The apartment first: the windows answer through it and go before it does.
  ComApartment apartment_;
  win32::UniqueWindow frame_ = CreateFrame();
  // A 100 by 30 push button at (10, 10) in the frame, with a default action.
  std::unique_ptr<TestControl> button_ = std::make_unique<TestControl>(
      frame_.get(), RECT{10, 10, 110, 40},
      AccessibleDescription{L"Apply", ROLE_SYSTEM_PUSHBUTTON, STATE_SYSTEM_FOCUSABLE, L"Press"});
  // The first item is the selected one. The second item's non-ASCII name must match the probe's
  // printed bytes exactly in the listing test.
  std::unique_ptr<TestControl> list_ = std::make_unique<TestControl>(
      frame_.get(), RECT{10, 60, 210, 160},  // room for five rows, three of them items
      AccessibleDescription{L"Profiles", ROLE_SYSTEM_LIST, STATE_SYSTEM_FOCUSABLE, L""},
      std::vector<AccessibleDescription>{
          {L"Default", ROLE_SYSTEM_LISTITEM, kItemState | STATE_SYSTEM_SELECTED, L"Select"},
          {L"Jeux vidéo", ROLE_SYSTEM_LISTITEM, kItemState, L"Select"},
          {L"Bureau", ROLE_SYSTEM_LISTITEM, kItemState, L"Select"},
      });
};

TEST_F(AccessibleObjectTest, AnotherProcessReadsEachControlAndItsItems) {
  struct Expected {
    HWND window;
    Element control;
    std::vector<Element> items;
  };
  // Controls are matched by window handle below, not by the order of the probe's lines.
  const Expected expectations[] = {
      {button_->Handle(), {"Apply", ROLE_SYSTEM_PUSHBUTTON, STATE_SYSTEM_FOCUSABLE}, {}},
      {list_->Handle(),
       {"Profiles", ROLE_SYSTEM_LIST, STATE_SYSTEM_FOCUSABLE},
       {{"Default", ROLE_SYSTEM_LISTITEM, kItemState | STATE_SYSTEM_SELECTED},
        {"Jeux vidéo", ROLE_SYSTEM_LISTITEM, kItemState},
        {"Bureau", ROLE_SYSTEM_LISTITEM, kItemState}}},
  };

  const ProbeRun run = RunProbe(L"list", frame_.get());
  EXPECT_EQ(run.exitCode, 0u);
  const std::vector<ListedControl> listed = ParseListing(run.lines);
  // Exactly two controls are listed, the button and the list, and the frame itself is not among
  // them.
  EXPECT_EQ(listed.size(), std::size(expectations));
  for (const Expected& expected : expectations) {
    // Adds the control's name to every failure reported in this pass of the loop.
    SCOPED_TRACE(expected.control.name);
    const auto found = std::find_if(listed.begin(), listed.end(), [&](const ListedControl& control) {
      return control.window == Decimal(expected.window);
    });
    // ASSERT ends the test here instead of dereferencing listed.end() on the next lines.
    ASSERT_NE(found, listed.end());
    EXPECT_EQ(found->element, expected.control);
    // The count the probe printed and the item lines it sent are checked separately.
    EXPECT_EQ(found->itemCount, static_cast<long>(expected.items.size()));
    EXPECT_EQ(found->items, expected.items);
  }
}

TEST_F(AccessibleObjectTest, AnotherProcessRunsTheDefaultActionHere) {
  struct Case {
    const char* what;
    TestControl* control;
    HRESULT result;
    int presses;
  };
  // The list carries an empty action text, and its press count staying 0 shows that the refused
  // call never reached DoDefaultAction.
  const Case cases[] = {
      {"a button is pressed", button_.get(), S_OK, 1},
      {"a list has no default action", list_.get(), DISP_E_MEMBERNOTFOUND, 0},
  };
  for (const Case& check : cases) {
    SCOPED_TRACE(check.what);
    const ProbeRun run = RunProbe(L"press", check.control->Handle());
    EXPECT_EQ(run.exitCode, 0u);
    // The press command prints exactly one line; ASSERT keeps lines[0] from being read when it is
    // missing.
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_EQ(ResultIn(run.lines[0], "press"), check.result) << run.lines[0];
    // Read only after the probe has exited, so the call carried over from the other process has
    // already run on this thread.
    EXPECT_EQ(check.control->Presses(), check.presses);
  }
}

TEST_F(AccessibleObjectTest, AnObjectHeldElsewhereFailsOnceItsControlHasGone) {
  test::ProbeProcess probe;
  ASSERT_TRUE(probe.Start(kProbe, ProbeArguments(L"hold", button_->Handle())));
  // The probe prints this once it holds the button's object, and then waits for "go" on its input.
  EXPECT_EQ(probe.ReadLine(kProbeMilliseconds), "ready Apply");

  // Destroying the control destroys its window first. WM_NCDESTROY disconnects the answer while
  // the probe still holds a reference.
  button_.reset();
  ASSERT_TRUE(probe.WriteLine("go"));
  const std::optional<std::string> after = probe.ReadLine(kProbeMilliseconds);
  const std::optional<HRESULT> result = ResultIn(after, "after");
  // value_or puts "no line" in the failure message when the probe printed nothing.
  ASSERT_TRUE(result.has_value()) << after.value_or("no line");
  EXPECT_TRUE(IsDisconnected(*result)) << *after;
  EXPECT_EQ(probe.WaitForExit(kProbeMilliseconds), 0u);
}

TEST_F(AccessibleObjectTest, EveryCallFailsOnceTheControlHasGone) {
  // The reference held here outlives the control that the next line destroys.
  const win32::ComPtr<IAccessible> object = test::AccessibleOf(list_->Handle());
  ASSERT_TRUE(object);
  list_.reset();

  struct Call {
    const char* name;
    std::function<HRESULT(IAccessible&)> call;
  };
  // Each call is made on the now disconnected object, including calls for item 1. The locals that
  // are left uninitialised serve only as out-parameters.
  const Call calls[] = {
      {"name", [](IAccessible& o) { BSTR name = nullptr; return o.get_accName(ChildId(CHILDID_SELF), &name); }},
      {"role", [](IAccessible& o) { VARIANT role; return o.get_accRole(ChildId(CHILDID_SELF), &role); }},
      {"state", [](IAccessible& o) { VARIANT state; return o.get_accState(ChildId(1), &state); }},
      {"child count", [](IAccessible& o) { long count = 0; return o.get_accChildCount(&count); }},
      {"default action", [](IAccessible& o) { return o.accDoDefaultAction(ChildId(CHILDID_SELF)); }},
      {"location", [](IAccessible& o) { long x, y, w, h; return o.accLocation(&x, &y, &w, &h, ChildId(1)); }},
      {"hit test", [](IAccessible& o) { VARIANT hit; return o.accHitTest(0, 0, &hit); }},
      {"focus", [](IAccessible& o) { VARIANT focus; return o.get_accFocus(&focus); }},
      {"parent", [](IAccessible& o) { IDispatch* parent = nullptr; return o.get_accParent(&parent); }},
      {"value", [](IAccessible& o) { BSTR value = nullptr; return o.get_accValue(ChildId(CHILDID_SELF), &value); }},
  };
  // Every one of the ten calls must fail with one of the disconnection codes, whichever method it
  // is.
  for (const Call& call : calls) EXPECT_TRUE(IsDisconnected(call.call(*object.get()))) << call.name;
}

TEST_F(AccessibleObjectTest, ItemsAreFoundAtTheirPlaceOnTheScreen) {
  const win32::ComPtr<IAccessible> object = test::AccessibleOf(list_->Handle());
  ASSERT_TRUE(object);
  const RECT list = ListOnScreen();  // the list has no border: its client area starts at its corner

  // Child c is the row at list.top + (c - 1) * 20 and spans the whole list width. Child 2, for
  // example, starts 20 pixels below the list's top and is 20 high.
  for (long child = 1; child <= 3; ++child) {
    long left = 0, top = 0, width = 0, height = 0;
    ASSERT_EQ(object->accLocation(&left, &top, &width, &height, ChildId(child)), S_OK);
    EXPECT_EQ(left, list.left) << child;
    EXPECT_EQ(top, list.top + (child - 1) * kItemHeight) << child;
    EXPECT_EQ(width, list.right - list.left) << child;
    EXPECT_EQ(height, kItemHeight) << child;
  }

  struct Hit {
    const char* where;
    POINT offset;  // from the list's top left corner
    VARTYPE type;
    long child;
  };
  // (150, 59) is the last pixel row of the third item, 2 * 20 + 19, so it hits child 3. y = 65
  // lies in the list's empty fourth row and hits the list itself. x = -5 is outside the list and
  // returns nothing.
  const Hit hits[] = {
      {"on the first item", {5, 5}, VT_I4, 1},
      {"on the last item", {150, 2 * kItemHeight + 19}, VT_I4, 3},
      {"below the items", {5, 3 * kItemHeight + 5}, VT_I4, CHILDID_SELF},
      {"left of the list", {-5, 5}, VT_EMPTY, 0},
  };
  for (const Hit& hit : hits) {
    VARIANT found;
    const HRESULT result = object->accHitTest(list.left + hit.offset.x, list.top + hit.offset.y, &found);
    // S_FALSE with VT_EMPTY means the point lies outside the object, and S_OK covers every hit
    // inside it.
    EXPECT_EQ(result, hit.type == VT_EMPTY ? S_FALSE : S_OK) << hit.where;
    EXPECT_EQ(found.vt, hit.type) << hit.where;
    // The child is checked only when a child ID came back; a wrong type has already been reported
    // above.
    if (found.vt == VT_I4) {
      EXPECT_EQ(found.lVal, hit.child) << hit.where;
    }
  }
}

TEST_F(AccessibleObjectTest, ChildIdsBeyondTheItemsAreRefused) {
  const win32::ComPtr<IAccessible> object = test::AccessibleOf(list_->Handle());
  ASSERT_TRUE(object);
  long count = 0;
  ASSERT_EQ(object->get_accChildCount(&count), S_OK);
  EXPECT_EQ(count, 3);
  // The pointer is preset to a non-null value only so the test can see the call write nullptr for
  // an item that has no object of its own. It is never dereferenced.
  IDispatch* item = reinterpret_cast<IDispatch*>(1);
  EXPECT_EQ(object->get_accChild(ChildId(1), &item), S_FALSE);  // a simple element
  EXPECT_EQ(item, nullptr);

  // -1 is negative, 4 is one past the last item and 99 is far beyond it. Child 0 is CHILDID_SELF
  // and therefore valid, so it is not tested here.
  for (const long child : {-1L, 4L, 99L}) {
    BSTR name = nullptr;
    VARIANT role;
    long left, top, width, height;
    EXPECT_EQ(object->get_accName(ChildId(child), &name), E_INVALIDARG) << child;
    EXPECT_EQ(object->get_accRole(ChildId(child), &role), E_INVALIDARG) << child;
    EXPECT_EQ(object->accLocation(&left, &top, &width, &height, ChildId(child)), E_INVALIDARG) << child;
    EXPECT_EQ(object->accDoDefaultAction(ChildId(child)), E_INVALIDARG) << child;
  }
}

TEST_F(AccessibleObjectTest, FocusAndParentComeFromTheControlsWindow) {
  const win32::ComPtr<IAccessible> button = test::AccessibleOf(button_->Handle());
  const win32::ComPtr<IAccessible> list = test::AccessibleOf(list_->Handle());
  ASSERT_TRUE(button && list);

  SetFocus(button_->Handle());
  // The focus checks below mean something only once the button's window really has the keyboard
  // focus.
  ASSERT_EQ(GetFocus(), button_->Handle());
  VARIANT focus;
  EXPECT_EQ(button->get_accFocus(&focus), S_OK);
  EXPECT_EQ(focus.vt, VT_I4);
  EXPECT_EQ(focus.lVal, CHILDID_SELF);
  // The list's window does not have the focus, so it reports S_FALSE and an empty VARIANT.
  EXPECT_EQ(list->get_accFocus(&focus), S_FALSE);
  EXPECT_EQ(focus.vt, VT_EMPTY);

  IDispatch* parentDispatch = nullptr;
  ASSERT_EQ(button->get_accParent(&parentDispatch), S_OK);
  // get_accParent hands over a reference; Attach takes it without adding another, so it is
  // released once.
  win32::ComPtr<IDispatch> parent = win32::ComPtr<IDispatch>::Attach(parentDispatch);
  win32::ComPtr<IAccessible> window;
  ASSERT_EQ(parent->QueryInterface(__uuidof(IAccessible), window.put_void()), S_OK);
  HWND parentWindow = nullptr;
  ASSERT_EQ(WindowFromAccessibleObject(window.get(), &parentWindow), S_OK);
  // The parent maps back to the button's own window: it is an object the system provides for that
  // same window, not the frame.
  EXPECT_EQ(parentWindow, button_->Handle());
}

}  // namespace
}  // namespace vespera

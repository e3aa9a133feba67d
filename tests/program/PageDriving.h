#pragma once
// How the tests drive the pages of "VesperaControl.exe" as a person does: keys, typed text
// and clicks through SendInput, a page found by the start of its title, its controls found
// where the layout document the program reads puts them, and the message boxes and file
// dialogs answered.

#include "common/MarkupDoc.h"
#include "common/SkinResources.h"
#include "platform/win32/WideText.h"
#include "program/ProgramDriver.h"
#include "support/PointerInput.h"

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace vespera::test {

inline constexpr std::u16string_view kWarningCaption = u"Warning";  // STR_WARN in English

inline void Pause(std::chrono::milliseconds time = 40ms) { std::this_thread::sleep_for(time); }

inline std::u16string WindowText(HWND window) {
  wchar_t text[512] = {};
  GetWindowTextW(window, text, static_cast<int>(std::size(text)));
  return win32::FromWide(text);
}

// A message box's text is its static control's.
inline std::u16string MessageBoxText(HWND box) {
  wchar_t text[512] = {};
  GetDlgItemTextW(box, 0xFFFF, text, static_cast<int>(std::size(text)));
  return win32::FromWide(text);
}

inline void Key(WORD key, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &input, sizeof input);
}

// A key pressed and released, with a rest after each so that the program takes it before
// the test looks at what it did.
inline void PressKey(WORD key) {
  Key(key, false);
  Pause(20ms);
  Key(key, true);
  Pause(20ms);
}

// Types the text as characters one by one, as a keyboard with any layout would.
inline void TypeText(std::u16string_view text) {
  for (const char16_t character : text) {
    INPUT inputs[2]{};
    for (INPUT& input : inputs) {
      input.type = INPUT_KEYBOARD;
      input.ki.wScan = character;
      input.ki.dwFlags = KEYEVENTF_UNICODE;
    }
    inputs[1].ki.dwFlags |= KEYEVENTF_KEYUP;
    SendInput(2, inputs, sizeof(INPUT));
    Pause(5ms);
  }
}

// The window with the keyboard focus in the thread of another process's window.
inline HWND FocusOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

// A click as a person makes it: move there, press, release, with pauses between.
inline void ClickAt(POINT screen, bool right = false) {
  MoveTo(screen);
  Pause();
  MouseButton(true, right);
  Pause();
  MouseButton(false, right);
  Pause();
}

inline void DoubleClickAt(POINT screen) {
  MoveTo(screen);
  Pause();
  for (int click = 0; click < 2; ++click) {
    MouseButton(true);
    Pause(20ms);
    MouseButton(false);
    Pause(20ms);
  }
  Pause();
}

// The layout document of the program folder's skin, read once.
inline MarkupDoc& SkinLayout() {
  static MarkupDoc layout;
  if (layout.Text().empty()) LoadDocument(layout, BuildProgramFolder() + u"Skins\\1920x1080\\Buttons.xml");
  return layout;
}

inline Placement LayoutPlacement(std::u16string_view section, std::u16string_view key) {
  return ParsePlacement(SkinLayout().LookupText(section, key));
}

// The screen point at the centre of a control of `window` (the main window for section
// "MAIN", a page for the page's section).
inline POINT ControlCentre(HWND window, std::u16string_view section, std::u16string_view key) {
  const Placement placement = LayoutPlacement(section, key);
  POINT centre{(placement.left + placement.right) / 2, (placement.top + placement.bottom) / 2};
  ClientToScreen(window, &centre);
  return centre;
}

// The child window at that control's centre; `which` as ChildWindowFromPointEx takes it.
inline HWND ControlAt(HWND window, std::u16string_view section, std::u16string_view key,
                      UINT which = CWP_SKIPINVISIBLE) {
  POINT point = ControlCentre(window, section, key);
  ScreenToClient(window, &point);
  return ChildWindowFromPointEx(window, point, which);
}

// The page of the main window whose title (the text a screen reader reads, with the
// mouse's state) begins with the prefix ("Buttons:", "Performance:", "Macros:").
inline HWND FindPage(HWND mainWindow, std::u16string_view titlePrefix) {
  for (HWND child = GetWindow(mainWindow, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (WindowText(child).starts_with(titlePrefix)) return child;
  }
  return nullptr;
}

// True once the page exists and its title tells the state ("Connected", "No mouse").
inline bool WaitForPageState(HWND mainWindow, std::u16string_view titlePrefix, std::u16string_view state,
                             std::chrono::milliseconds wait = 20s) {
  return WaitUntil(
      [&] {
        const HWND page = FindPage(mainWindow, titlePrefix);
        return page != nullptr && WindowText(page).find(state) != std::u16string::npos;
      },
      wait);
}

// Clicks the main window's tab until its page shows, at most `attempts` times. The window
// moves up to make room for the on-screen keyboard when the macro page first shows, and a
// click sent while the window system still moves it can miss.
inline bool ShowTab(HWND mainWindow, std::u16string_view tabKey, HWND page, int attempts = 3,
                    std::chrono::milliseconds wait = 3s) {
  for (int attempt = 0; attempt < attempts; ++attempt) {
    ClickAt(ControlCentre(mainWindow, u"MAIN", tabKey));
    if (page == nullptr || WaitUntil([&] { return IsWindowVisible(page) != FALSE; }, wait)) return true;
  }
  return false;
}

// The function menus of the program with this process id, visible and from left to right
// (the menu, then its sub-menu): its tool dialogs other than the main window and `except`.
inline std::vector<HWND> ProgramMenus(DWORD process, HWND mainWindow, HWND except = nullptr) {
  std::vector<HWND> menus;
  for (HWND window = GetTopWindow(nullptr); window != nullptr; window = GetWindow(window, GW_HWNDNEXT)) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t kind[16] = {};
    GetClassNameW(window, kind, static_cast<int>(std::size(kind)));
    if (owner == process && window != mainWindow && window != except && IsWindowVisible(window) &&
        wcscmp(kind, L"#32770") == 0 && (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) != 0) {
      menus.push_back(window);
    }
  }
  std::sort(menus.begin(), menus.end(), [](HWND a, HWND b) {
    RECT ra{}, rb{};
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    return ra.left < rb.left;
  });
  return menus;
}

// Rests the pointer on a point until the condition holds. Under Wine a single pointer move
// that comes as a window shows is now and then not delivered to it; a person's pointer
// moves on, so the move is made again through a neighbouring pixel.
inline bool HoverUntil(POINT screen, const std::function<bool()>& condition, int attempts = 3,
                       std::chrono::milliseconds wait = 2s) {
  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (attempt > 0) MoveTo({screen.x + 1, screen.y + 1});
    MoveTo(screen);
    if (WaitUntil(condition, wait)) return true;
  }
  return false;
}

// The screen point on item `item` (0 at the top) of a function menu.
inline POINT MenuItemCentre(HWND menu, int item) {
  constexpr int kMenuRowHeight = 32;  // LIST_FUNC ITEM_HEIGHT
  RECT area{};
  GetWindowRect(menu, &area);
  return {area.left + 60, area.top + item * kMenuRowHeight + kMenuRowHeight / 2};
}

// Answers the message box that shows (its text into `text`); false when none comes or it
// stays open.
inline bool AnswerMessageBox(int answer, std::u16string* text = nullptr, std::chrono::milliseconds wait = 20s) {
  const HWND box = WaitForWindow(kWarningCaption, wait);
  if (box == nullptr) return false;
  if (text != nullptr) *text = MessageBoxText(box);
  PostMessageW(box, WM_COMMAND, answer, 0);
  return WaitForNoWindow(kWarningCaption);
}

// The message box that shows within the wait: its text, once answered; empty when none came.
inline std::u16string AnsweredMessage(int answer, std::chrono::milliseconds wait = 10s) {
  std::u16string text;
  AnswerMessageBox(answer, &text, wait);
  return text;
}

// Answers Yes to the questions the dialog owns (the one before a file is replaced).
inline void AnswerYesToQuestionsOf(HWND dialog) {
  EnumWindows(
      [](HWND window, LPARAM owner) -> BOOL {
        if (GetWindow(window, GW_OWNER) == reinterpret_cast<HWND>(owner) && GetDlgItem(window, IDYES) != nullptr) {
          PostMessageW(window, WM_COMMAND, IDYES, 0);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(dialog));
}

// The text of a field in another process, asked of the field itself.
inline std::u16string FieldText(HWND field) {
  wchar_t text[512] = {};
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(field, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000,
                      &copied);
  return win32::FromWide(text);
}

// The file dialog with this title: the name typed into its name field and confirmed; a
// question before a file is replaced is answered Yes. True once it has closed. Under Wine a
// key pressed as the dialog comes up now and then goes astray, so the name is typed again,
// up to three times, until the field holds it and the dialog takes it.
inline bool AnswerFileDialog(std::u16string_view title, const std::u16string& file) {
  const HWND dialog = WaitForWindow(title, 10s);
  if (dialog == nullptr) return false;
  const auto closed = [&] {
    AnswerYesToQuestionsOf(dialog);
    return !IsWindow(dialog);
  };
  for (int attempt = 0; attempt < 3 && IsWindow(dialog); ++attempt) {
    SetForegroundWindow(dialog);
    HWND field = nullptr;
    WaitUntil([&] { return GetForegroundWindow() == dialog && (field = FocusOf(dialog)) != nullptr; }, 3s);
    if (field == nullptr) continue;
    PressKey(VK_END);
    for (int i = 0; i < 64 && !FieldText(field).empty(); ++i) PressKey(VK_BACK);
    TypeText(file);
    if (!WaitUntil([&] { return FieldText(field) == file; }, 2s)) continue;
    PressKey(VK_RETURN);
    if (WaitUntil(closed, 5s)) return true;
  }
  return WaitUntil(closed, 5s);
}

}  // namespace vespera::test

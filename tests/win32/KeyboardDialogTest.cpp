// The on-screen keyboard under Wine with the shipped skin, clicked with SendInput: its keys
// from the key map, a modifier pressed and released by two clicks, a plain key's whole
// keystroke, ReleaseAllKeys, the close button, what a screen reader hears, a missing key
// map, and screenshots.
#include "recording/CKeyboardDlg.h"
#include "win32/HookTestSupport.h"
#include "win32/SkinTestSupport.h"

#include "common/SkinResources.h"
#include "skin/SkinDocuments.h"
#include "platform/win32/WideText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

namespace vespera::test {
namespace {

using KeyMessage = std::pair<WPARAM, LPARAM>;

// The macro editor as the keyboard sees it: a window that keeps what the keyboard posts.
class KeyboardOwner {
 public:
  KeyboardOwner()
      : window_([this](const WindowMessage& message) {
          // Only WM_KEYBOARD_KEY is kept, as a (wParam, lParam) pair. In the tests below wParam is
          // the key code and lParam is 1 for a press and 0 for a release.
          if (message.message != WM_KEYBOARD_KEY) return false;
          keys.emplace_back(message.wParam, message.lParam);
          return true;
        }) {}
  HWND Handle() const { return static_cast<HWND>(window_.Handle()); }
  // This uses PumpMessagesUntil's default time-out of five seconds.
  bool WaitForKeys(std::size_t count) {
    return PumpMessagesUntil([&] { return keys.size() >= count; });
  }

  std::vector<KeyMessage> keys;

 private:
  MessageWindow window_;
};

// A linear search that returns the first key with the code, or -1 if no key has it.
int IndexOfCode(CKeyboardDlg& keyboard, std::uint8_t code) {
  for (int index = 0; index < keyboard.KeyCount(); ++index) {
    if (keyboard.KeyCode(index) == code) return index;
  }
  return -1;
}

void Click(HWND window) {
  MoveMouseTo(window);
  MouseButton(true);
  MouseButton(false);
}

class KeyboardDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SkinProgramFolder();
    ASSERT_TRUE(keyboard_.Create(nullptr));
    // The keyboard posts its key messages to the owner. owner_ is declared before keyboard_, so
    // its window already exists here, and it is destroyed after the keyboard.
    keyboard_.SetOwner(owner_.Handle());
    ShowPageInFront(keyboard_.Handle());
  }
  void TearDown() override { DestroyWindow(keyboard_.Handle()); }

  void ClickKey(std::uint8_t code) {
    const int index = IndexOfCode(keyboard_, code);
    // On failure the message shows the missing code in hex. The ASSERT leaves only ClickKey, and
    // the test carries on to its next check.
    ASSERT_GE(index, 0) << std::hex << int{code};
    Click(keyboard_.Key(index).Handle());
  }

  KeyboardOwner owner_;
  CKeyboardDlg keyboard_;
};

TEST_F(KeyboardDialogTest, HasAFullKeyboardFromTheKeyMap) {
  EXPECT_EQ(keyboard_.KeyCount(), 104);
  const std::pair<int, std::uint8_t> places[] = {{0, 0x29}, {1, 0x3A}, {16, 0x35}, {103, 0x63}};
  for (auto [index, code] : places) EXPECT_EQ(keyboard_.KeyCode(index), code) << index;
  int toggles = 0;
  // IsToggle's bool adds 0 or 1, so toggles counts the latching keys.
  for (int index = 0; index < keyboard_.KeyCount(); ++index) toggles += keyboard_.Key(index).IsToggle();
  EXPECT_EQ(toggles, 8) << "the eight modifiers";
  RECT outline{};
  // GetWindowRgnBox returns ERROR when a window has no region, so any other result means Enter's
  // button has its own outline.
  EXPECT_NE(GetWindowRgnBox(keyboard_.Key(IndexOfCode(keyboard_, 0x28)).Handle(), &outline), ERROR)
      << "Enter has the outline of its mask";
  // The window takes the size of its picture, which the layout's SIZE gives.
  const Placement size = ParsePlacement(Skin().layout.LookupText(u"KEYBOARD", u"SIZE"));
  RECT window{};
  GetWindowRect(keyboard_.Handle(), &window);
  EXPECT_EQ(window.right - window.left, size.Width());
  EXPECT_EQ(window.bottom - window.top, size.Height());
  EXPECT_NE(GetWindowRgnBox(keyboard_.Handle(), &outline), ERROR) << "the keyboard has its outline";
  // WS_EX_TOOLWINDOW set and WS_EX_APPWINDOW clear keep the keyboard off the taskbar.
  EXPECT_NE(GetWindowLongPtrW(keyboard_.Handle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
  EXPECT_EQ(GetWindowLongPtrW(keyboard_.Handle(), GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
}

TEST_F(KeyboardDialogTest, ShiftClickedTwiceGivesAPressThenARelease) {
  ClickKey(0xE1);
  // The first click latches Shift and posts only the press. The second click unlatches it and
  // posts the release.
  ASSERT_TRUE(owner_.WaitForKeys(1));
  EXPECT_TRUE(keyboard_.Key(IndexOfCode(keyboard_, 0xE1)).IsChecked());
  ClickKey(0xE1);
  ASSERT_TRUE(owner_.WaitForKeys(2));
  EXPECT_EQ(owner_.keys, (std::vector<KeyMessage>{{0xE1, 1}, {0xE1, 0}}));
  EXPECT_FALSE(keyboard_.Key(IndexOfCode(keyboard_, 0xE1)).IsChecked());
}

TEST_F(KeyboardDialogTest, APlainKeyGivesAWholeKeystroke) {
  // A plain key posts both messages from one click and does not stay latched.
  ClickKey(0x04);
  ASSERT_TRUE(owner_.WaitForKeys(2));
  EXPECT_EQ(owner_.keys, (std::vector<KeyMessage>{{0x04, 1}, {0x04, 0}}));
  EXPECT_FALSE(keyboard_.Key(IndexOfCode(keyboard_, 0x04)).IsChecked());
}

TEST_F(KeyboardDialogTest, ReleaseAllKeysLetsTheModifiersUpWithoutPostingAnything) {
  ClickKey(0xE1);
  ClickKey(0xE0);
  ASSERT_TRUE(owner_.WaitForKeys(2));
  // If ReleaseAllKeys posted releases, they would sit in keys between the two presses and the B
  // key's messages. The exact four-message vector below would then fail.
  keyboard_.ReleaseAllKeys();
  for (std::uint8_t code : {0xE1, 0xE0}) EXPECT_FALSE(keyboard_.Key(IndexOfCode(keyboard_, code)).IsChecked());
  ClickKey(0x05);  // what comes next is the B key's, nothing of the releases
  ASSERT_TRUE(owner_.WaitForKeys(4));
  EXPECT_EQ(owner_.keys, (std::vector<KeyMessage>{{0xE1, 1}, {0xE0, 1}, {0x05, 1}, {0x05, 0}}));
}

TEST_F(KeyboardDialogTest, TheCloseButtonHidesTheKeyboard) {
  Click(keyboard_.CloseButton().Handle());
  // The close button hides the keyboard without destroying it, so the same window can be shown
  // again.
  EXPECT_TRUE(PumpMessagesUntil([&] { return !IsWindowVisible(keyboard_.Handle()); }));
  EXPECT_TRUE(IsWindow(keyboard_.Handle()));
  EXPECT_TRUE(owner_.keys.empty());
}

TEST_F(KeyboardDialogTest, AScreenReaderHearsEveryKeyByName) {
  const std::map<HWND, ReadControl> read = ReadFromAnotherProcess(keyboard_.Handle());
  const std::pair<std::uint8_t, const wchar_t*> heard[] = {{0x04, L"A"}, {0xE1, L"Left Shift"}, {0x3A, L"F1"},
                                                           {0x28, L"Enter"}};
  for (auto [code, name] : heard) {
    const auto found = read.find(keyboard_.Key(IndexOfCode(keyboard_, code)).Handle());
    ASSERT_NE(found, read.end());
    EXPECT_EQ(found->second.name, name);
  }
  // Every one of the KeyCount keys must be found by the screen reader and have a name that is not
  // empty.
  for (int index = 0; index < keyboard_.KeyCount(); ++index) {
    const auto found = read.find(keyboard_.Key(index).Handle());
    ASSERT_NE(found, read.end());
    EXPECT_FALSE(found->second.name.empty()) << index;
  }
  EXPECT_EQ(read.at(keyboard_.CloseButton().Handle()).name, L"Close");
}

TEST_F(KeyboardDialogTest, LooksFinishedWithAModifierHeld) {
  ClickKey(0xE1);
  ASSERT_TRUE(owner_.WaitForKeys(1));
  // The pointer moves from the Shift key it clicked to 1900,1060, and the pump gives the keyboard
  // time to repaint before the picture is saved.
  MoveTo({1900, 1060});
  PumpFor(std::chrono::milliseconds(50));
  EXPECT_TRUE(SaveWindowPicture(keyboard_.Handle(), u"on_screen_keyboard.bmp"));
}

TEST(KeyboardLanguageTest, LooksFinishedInFrenchAndGerman) {
  SkinProgramFolder();
  for (auto [folder, file] : {std::pair{u"Lang\\French\\", u"on_screen_keyboard_french.bmp"},
                              std::pair{u"Lang\\German\\", u"on_screen_keyboard_german.bmp"}}) {
    // The language document is replaced before Create, so each new keyboard is built with that
    // language's strings.
    LoadDocument(Skin().language, SkinProgramFolder() + folder + u"Strings.xml");
    CKeyboardDlg keyboard;
    ASSERT_TRUE(keyboard.Create(nullptr));
    ShowPageInFront(keyboard.Handle());
    MoveTo({1900, 1060});
    PumpFor(std::chrono::milliseconds(50));
    EXPECT_TRUE(SaveWindowPicture(keyboard.Handle(), file));
    DestroyWindow(keyboard.Handle());
  }
  // Restores the default Strings.xml, so later tests in the same process see the default language.
  LoadDocument(Skin().language, SkinProgramFolder() + u"Strings.xml");
}

// A skin folder with the keyboard's pictures but without the key map: nine keys that name
// no key.
class BareKeyboard : public CKeyboardDlg {
 public:
  // Passes a skin folder name to CKeyboardDlg's constructor.
  explicit BareKeyboard(std::u16string_view folder) : CKeyboardDlg(folder) {}
};

TEST(KeyboardWithoutKeyMapTest, HasNineKeysWithoutCodes) {
  SkinProgramFolder();
  const std::filesystem::path folder =
      std::filesystem::path(SkinProgramFolder() + u"Skins").lexically_normal() / "KeyboardWithoutKeyMap";
  std::filesystem::create_directories(folder);
  const std::filesystem::path shipped = folder.parent_path() / "1920x1080";
  // Only the five pictures are copied from the shipped 1920x1080 folder, not the key map.
  // overwrite_existing lets a folder left behind by an earlier run be reused.
  for (const char* state : {"normal", "over", "down", "disable", "mask"}) {
    const std::string picture = std::string("keyboard_") + state + ".bmp";
    std::filesystem::copy_file(shipped / picture, folder / picture, std::filesystem::copy_options::overwrite_existing);
  }
  {
    BareKeyboard keyboard(u"KeyboardWithoutKeyMap");
    ASSERT_TRUE(keyboard.Create(nullptr));
    // kDefaultKeyCount is the number of keys the keyboard falls back to without a key map. Each of
    // those keys has code 0.
    EXPECT_EQ(keyboard.KeyCount(), kDefaultKeyCount);
    for (int index = 0; index < keyboard.KeyCount(); ++index) EXPECT_EQ(keyboard.KeyCode(index), 0);
    DestroyWindow(keyboard.Handle());
  }
  // The block above has already destroyed the keyboard object before the folder is removed. An
  // ASSERT failure returns before this line and leaves the folder in place.
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace vespera::test

// The in-place editor over a skinned page, typed into with real keys: numbers held to their
// limits on Enter, Escape keeping the old text, losing the focus committing, Tab, the
// owner's change notices, long names, the one current editor, and the look over a picture.
#include "skin/CBaseDlg.h"
#include "skin/CPngHSliderBar.h"
#include "skin/CRename.h"

#include "platform/win32/WideText.h"
#include "win32/SkinTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace vespera::test {
namespace {

constexpr RECT kOverTheEdge{40, 80, 330, 120};  // across the top edge of the page's panel
// The shortest and longest waits an entry may hold. On commit, numbers outside them are raised or
// lowered to them, as the Enter cases show.
constexpr NumberLimits kWaitLimits{1, 16776704};

// The performance page's face as the owner of an editor: it keeps what the editor tells it.
class EditorHost : public CBaseDlg {
 public:
  EditorHost() : CBaseDlg(u"1920x1080", u"CPI_SETTING") {}
  // One done notice holds the editor that sent it and its result: 0 for a commit and
  // kEditCancelled for Escape, as the tests expect.
  struct Done {
    WPARAM editor;
    LPARAM result;
    bool operator==(const Done&) const = default;
  };
  // These are filled in arrival order; tests clear them or compare them whole.
  std::vector<Done> done;
  std::vector<WPARAM> tabs;
  std::vector<HWND> changes;

 protected:
  // Only the two editor notices are kept, and they are answered with 0; every other app message
  // goes to the base dialog.
  std::optional<LRESULT> OnAppMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_EDIT_DONE) done.push_back({wParam, lParam});
    if (message == WM_EDIT_TAB) tabs.push_back(wParam);
    if (message != WM_EDIT_DONE && message != WM_EDIT_TAB) return CBaseDlg::OnAppMessage(message, wParam, lParam);
    return 0;
  }
  bool OnCommand(UINT code, UINT, HWND control) override {
    // EN_CHANGE reaches the owner with the editor's own window as the control; every command is
    // reported as handled.
    if (code == EN_CHANGE) changes.push_back(control);
    return true;
  }
};

class RenameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SkinProgramFolder();
    ASSERT_TRUE(host_.CreateFromTemplate(nullptr, kPopupTemplate));
    // The page is shown in front, so real key presses land in whichever editor a test opens.
    ShowPageInFront(host_.Handle());
  }

  struct Kind {
    bool numeric = false;
    // By default an entry is text, not hidden, with the number filter on.
    bool filter = true;
    bool password = false;
  };
  std::unique_ptr<CRename> OpenEditor(std::u16string_view text, bool numeric, int maxLength = 0) {
    // Shorthand for the common case: only numeric is chosen, the filter stays on, and there is no
    // password.
    return OpenEditor(text, Kind{.numeric = numeric}, maxLength);
  }
  std::unique_ptr<CRename> OpenEditor(std::u16string_view text, const Kind& kind, int maxLength = 0) {
    auto editor = std::make_unique<CRename>();
    editor->SetText(text);
    editor->SetNumeric(kind.numeric, kind.filter);
    editor->SetPassword(kind.password);
    editor->SetLimits(kWaitLimits);
    editor->SetMaxLength(maxLength);
    editor->SetColours(RGB(255, 255, 255), RGB(17, 19, 23));
    // The picture is taken from the rectangle's top-left corner, so the editor shows the part of
    // the page that lies under it.
    editor->SetBackgroundFromPicture(host_.NormalPicture(), {kOverTheEdge.left, kOverTheEdge.top});
    EXPECT_TRUE(editor->Create(host_.Handle(), kOverTheEdge));
    editor->StartEditing(8, 11);  // an edit box as tall as its line, in the middle
    // Typing starts only once the edit box has the focus, so the first keys go to it.
    EXPECT_TRUE(PumpUntil([&] { return GetFocus() == editor->EditBox(); }));
    return editor;
  }

  static std::u16string EditText(const CRename& editor) {
    // 512 characters hold the 255-character names tested here with room to spare.
    wchar_t text[512] = {};
    GetWindowTextW(editor.EditBox(), text, 512);
    return win32::FromWide(text);
  }

  // Real key presses for each character ('\b' is Backspace), then waits until the edit box
  // holds what it should show.
  static void Type(const CRename& editor, std::u16string_view keys, std::u16string_view shown) {
    for (const char16_t character : keys) {
      // VkKeyScanW gives the key in its low byte and the shift state in its high byte, where bit 0
      // is Shift. 'Z' comes back with that bit set.
      const SHORT key = VkKeyScanW(static_cast<wchar_t>(character));
      PressKey(LOBYTE(key), (HIBYTE(key) & 1) != 0);
    }
    // Waiting on the shown text rather than on a count of keys also covers keys the editor
    // refuses.
    EXPECT_TRUE(PumpUntil([&] { return EditText(editor) == shown; })) << win32::Wide(std::u16string(shown));
  }

  void WaitUntilDone(std::size_t count = 1) {
    ASSERT_TRUE(PumpUntil([&] { return host_.done.size() >= count; }));
  }

  static bool HasSelection(const CRename& editor) {
    DWORD start = 0;
    DWORD end = 0;
    // EM_GETSEL writes the selection's start and end; when they are equal there is only a caret.
    SendMessageW(editor.EditBox(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return start != end;
  }

  // The owner's notices carry the editor's address in wParam, so this is the value they are
  // compared with.
  static WPARAM Of(const std::unique_ptr<CRename>& editor) { return reinterpret_cast<WPARAM>(editor.get()); }

  EditorHost host_;
};

TEST_F(RenameTest, EnterCommitsANumberHeldToItsLimits) {
  const struct {
    const char16_t* keys;
    const char16_t* shown;
    const char16_t* committed;
    bool filter = true;
  } cases[] = {
      {u"99999999", u"99999999", u"16776704"},  // above the longest wait
      {u"\b", u"", u"1"},                        // empty: 0, raised to the shortest
      {u"4x2", u"42", u"42"},                    // the filter keeps letters out
      {u"-7", u"-7", u"1"},                      // a minus over the whole selected text
      {u"2.5.", u"2.5", u"2.5"},                 // one dot only
      {u"7a-3", u"73", u"73", false},            // without the filter: the edit box's digits only
      {u"99999999", u"99999999", u"16776704", false},
  };
  // Every case opens a new editor on "100" whose text starts selected, so the first key replaces
  // it. Backspace leaves it empty, and '-' leaves "-".
  for (const auto& c : cases) {
    host_.done.clear();
    auto editor = OpenEditor(u"100", Kind{.numeric = true, .filter = c.filter});
    EXPECT_EQ(CRename::Current(), editor.get());
    Type(*editor, c.keys, c.shown);
    PressKey(VK_RETURN);
    WaitUntilDone();
    // Exactly one notice, a commit, arrives even when the number was changed to fit the limits.
    EXPECT_EQ(host_.done, (std::vector<EditorHost::Done>{{Of(editor), 0}})) << win32::Wide(std::u16string(c.keys));
    EXPECT_EQ(editor->Text(), c.committed) << win32::Wide(std::u16string(c.keys));
    EXPECT_FALSE(editor->IsEditing());
    EXPECT_EQ(editor->EditBox(), nullptr);
    EXPECT_EQ(CRename::Current(), nullptr);
  }
}

TEST_F(RenameTest, APasswordIsHiddenWhileTypedAndCommittedAsTyped) {
  auto editor = OpenEditor(u"", Kind{.password = true});
  // A non-zero password character means the edit box masks what it shows. GetWindowTextW still
  // returns the real text, which Type compares.
  EXPECT_NE(SendMessageW(editor->EditBox(), EM_GETPASSWORDCHAR, 0, 0), 0);
  Type(*editor, u"Secret9", u"Secret9");
  PressKey(VK_RETURN);
  WaitUntilDone();
  EXPECT_EQ(editor->Text(), u"Secret9");
}

TEST_F(RenameTest, EscapeCancelsAndKeepsTheOldText) {
  auto editor = OpenEditor(u"Slot 3", false);
  Type(*editor, u"abc", u"abc");
  PressKey(VK_ESCAPE);
  WaitUntilDone();
  // Cancelling still notifies once, with kEditCancelled as the result.
  EXPECT_EQ(host_.done, (std::vector<EditorHost::Done>{{Of(editor), kEditCancelled}}));
  EXPECT_EQ(editor->Text(), u"Slot 3");
  EXPECT_EQ(editor->EditBox(), nullptr);
}

TEST_F(RenameTest, LosingTheFocusCommitsWhatWasTyped) {
  CPngHSliderBar elsewhere;
  // A second control to move the focus to; clicking it takes the focus from the edit box.
  ASSERT_TRUE(elsewhere.Create(host_.Handle(), {400, 160, 640, 180}, 7));
  auto editor = OpenEditor(u"Slot 3", false);
  Type(*editor, u"Zed", u"Zed");
  MoveMouseTo(elsewhere.Handle());
  MouseButton(true);
  MouseButton(false);
  WaitUntilDone();
  EXPECT_EQ(GetFocus(), elsewhere.Handle());
  EXPECT_EQ(host_.done, (std::vector<EditorHost::Done>{{Of(editor), 0}})) << "one commit, however the focus went";
  EXPECT_EQ(editor->Text(), u"Zed");
}

TEST_F(RenameTest, TabTellsTheOwnerAndTheEditorKeepsEditing) {
  auto editor = OpenEditor(u"Slot 3", false);
  PressKey(VK_TAB);
  ASSERT_TRUE(PumpUntil([&] { return !host_.tabs.empty(); }));
  // There is one Tab notice naming this editor, and no done notice.
  EXPECT_EQ(host_.tabs, std::vector<WPARAM>{Of(editor)});
  EXPECT_TRUE(editor->IsEditing());
  EXPECT_EQ(GetFocus(), editor->EditBox()) << "the dialog around did not move the focus";
  EXPECT_TRUE(host_.done.empty());
}

TEST_F(RenameTest, TheOwnerHearsEachChangeFromTheEditorsWindow) {
  auto editor = OpenEditor(u"Slot 3", false);
  EXPECT_TRUE(host_.changes.empty()) << "putting the starting text in is no change";
  Type(*editor, u"ab", u"ab");
  // Two characters give two notices, each from the editor's window rather than its edit box.
  EXPECT_EQ(host_.changes, (std::vector<HWND>{editor->Handle(), editor->Handle()}));
}

TEST_F(RenameTest, ANameOf255CharactersIsKeptWholeAndNoLonger) {
  const std::u16string name(255, u'n');
  // The name fills the maximum length exactly.
  auto editor = OpenEditor(name, false, 255);
  EXPECT_EQ(EditText(*editor), name);
  // End clears the starting selection, so the 'z' would be added rather than replace the name.
  PressKey(VK_END);
  ASSERT_TRUE(PumpUntil([&] { return !HasSelection(*editor); }));
  // The shown text already equals the name, so this returns at once. The Enter after it still
  // queues behind the 'z'.
  Type(*editor, u"z", name);
  PressKey(VK_RETURN);
  WaitUntilDone();
  EXPECT_EQ(editor->Text(), name);
}

TEST_F(RenameTest, TheCurrentEditorIsNeverOneThatIsGone) {
  auto first = OpenEditor(u"one", false);
  // Opening another editor makes it the current one without closing the first.
  auto second = OpenEditor(u"two", false);
  EXPECT_EQ(CRename::Current(), second.get());
  first.reset();
  EXPECT_EQ(CRename::Current(), second.get()) << "another editor going leaves the current one";
  second.reset();
  EXPECT_EQ(CRename::Current(), nullptr);
}

// Every pixel of the editor that differs from the picture under it, but for the caret's
// place at the edit box's left edge.
int TracesOverThePicture(const CRename& editor, HBITMAP picture) {
  const DrawnButton shown = ShownPixels(editor.Handle());
  // The shown pixels are stored row by row, so the height follows from their count and the width.
  const int height = static_cast<int>(shown.pixels.size()) / shown.width;
  int traces = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      // Columns 6 to 12 hold the caret and are left out.
      if (x >= 6 && x <= 12) continue;
      // Editor pixel (x, y) is compared with the picture at the editor's area offset; with
      // kOverTheEdge as the area, (0, 0) meets picture pixel (40, 80).
      if (shown.At(x, y) != PixelOf(picture, editor.Area().left + x, editor.Area().top + y)) ++traces;
    }
  }
  return traces;
}

TEST_F(RenameTest, DeletedTextLeavesNoTraceOnThePicture) {
  auto editor = OpenEditor(u"", false);
  // Wide letters cover pixels well outside the caret's columns.
  Type(*editor, u"WWWWWWWW", u"WWWWWWWW");
  ASSERT_GT(TracesOverThePicture(*editor, host_.NormalPicture()), 0) << "the letters show";
  Type(*editor, u"\b\b\b\b\b\b\b\b", u"");
  // Deleting must repaint from the picture. This waits until no pixel differs, and on failure
  // reports how many still do.
  EXPECT_TRUE(PumpUntil([&] { return TracesOverThePicture(*editor, host_.NormalPicture()) == 0; }))
      << TracesOverThePicture(*editor, host_.NormalPicture()) << " pixels still differ from the picture";
}

TEST_F(RenameTest, TheEditorLooksDrawnOnThePictureBehindIt) {
  constexpr std::uint32_t kPageBackground = 0x15171C;
  constexpr std::uint32_t kPanel = 0x191C22;
  constexpr std::uint32_t kAccentLine = 0x35C8FF;  // along the panel's top edge, from 44 to 156
  auto editor = OpenEditor(u"Macro 12", false);
  PressKey(VK_END);
  ASSERT_TRUE(PumpUntil([&] { return !HasSelection(*editor); }));
  // Editor pixel (100, 16) is page pixel (140, 96), inside the accent line's span of 44 to 156.
  ASSERT_TRUE(PumpUntil([&] { return ShownPixels(editor->Handle()).At(100, 16) == kAccentLine; }))
      << "the panel's accent line shows through the edit box, in its place";
  const DrawnButton shown = ShownPixels(editor->Handle());
  EXPECT_EQ(shown.At(2, 2), kPageBackground) << "the page around the edit box";
  EXPECT_EQ(shown.At(270, 25), kPanel) << "and the panel inside it, where no letter is";
  // Each point must also reach the real screen, not just the window's own drawing.
  for (const POINT point : {POINT{2, 2}, POINT{100, 16}, POINT{14, 20}}) {
    EXPECT_TRUE(WaitUntilOnScreen(editor->Handle(), point));
  }
  EXPECT_TRUE(WaitUntilOnScreen(host_.Handle(), {30, 120}));
  // The pictures are saved so they can be inspected by eye.
  SaveWindowPicture(editor->Handle(), u"rename_over_picture.bmp");
  SaveWindowPicture(host_.Handle(), u"rename_over_picture_page.bmp");
}

}  // namespace
}  // namespace vespera::test

// The shipped skin's pictures for the main window's title strip, the version information
// and the key-capture dialog, opened as previews: skinned dialogs with their buttons made
// from the layout document and their texts drawn by the skin text helpers. Checked: the
// buttons sit at their layout rectangles, the outline comes from the mask, every button
// looks different in each state, the button page's tab shows latched, the texts fit in
// every language, and every picture the skin document names is there at its dialog's size.
// Each preview leaves a screenshot for the documentation.
#include "skin/CBaseDlg.h"
#include "skin/CBitmapBtn.h"
#include "skin/CSignBitmapBtn.h"
#include "skin/SkinFont.h"
#include "skin/SkinText.h"

#include "common/FileUtilities.h"
#include "common/SkinResources.h"
#include "common/TextUtf.h"
#include "platform/win32/WideText.h"
#include "win32/SkinTestSupport.h"

#include <array>
#include <memory>
#include <stdexcept>

namespace vespera::test {
namespace {

// A 0xRRGGBB value, compared with pixels repacked the same way in the latched-tab test rather than
// in COLORREF order.
constexpr std::uint32_t kAccent = 0x35C8FF;
// Left-aligned and vertically centred on a single line, with an ellipsis where the text runs past
// its rectangle; used for the information dialog's labels.
constexpr UINT kLabelFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
// The main window's three tab buttons, in the order the latched-tab test indexes them.
const std::array<std::u16string, 3> kTabs = {u"BUTTON_BTN_SET", u"BUTTON_SCRIPT_SET", u"BUTTON_CPI_SET"};
// Language sections whose STR_TITLE and STR_WARN fill the key-capture dialog; the text-fit test
// measures all three.
const std::array<std::u16string, 3> kPromptSections = {u"HOOK_KB", u"HOOK_MOUSE", u"HOOK_WHEEL"};

// One button to create from the layout entry `key`; `sign` makes it a CSignBitmapBtn, and
// `textFlags` stays centred unless a preview passes 0, as the information dialog's value buttons
// do.
struct PreviewButton {
  std::u16string key;
  bool hasText;  // the caption from the language document
  int textFlags = kTextCentred;
  bool sign = false;
};

// A text drawn into the dialog's picture at its layout entry, from a language section.
struct PreviewText {
  std::u16string key;
  std::u16string languageSection;
  UINT format;
};

// Everything one preview needs: a name for failure messages, the skin folder and section handed to
// CBaseDlg, the buttons and texts to create, the screenshot file name and the language folder.
struct Preview {
  const char* name;
  std::u16string folder;
  std::u16string section;
  std::vector<PreviewButton> buttons;
  std::vector<PreviewText> texts;
  std::u16string screenshot;
  const char16_t* languageFolder = u"";  // below the program folder; empty: its own Strings.xml
};

// The version line of the main window: software and firmware, as the title strip shows it.
std::u16string VersionLine(std::u16string_view firmware) {
  // The parts are joined with no separators other than " / ", e.g. STR_AP + SW_VERSION + " / " +
  // STR_FW + "1.2.5".
  MarkupDoc& language = Skin().language;
  return language.LookupText(u"MAIN", u"STR_AP") + Skin().skin.LookupText(u"INFO", u"SW_VERSION") + u" / " +
         language.LookupText(u"MAIN", u"STR_FW") + std::u16string(firmware);
}

// Four strip buttons without captions, of which BUTTON_VER is the sign button, then the three
// captioned tabs; no texts are drawn into this picture.
Preview MainWindow() {
  std::vector<PreviewButton> buttons = {{u"BUTTON_MIN", false}, {u"BUTTON_LINK", false}, {u"BUTTON_CLOSE", false},
                                        {u"BUTTON_VER", false, kTextCentred, true}};
  for (const std::u16string& tab : kTabs) buttons.push_back({tab, true});
  return {"main window", u"1920x1080", u"MAIN", buttons, {}, u"main_window.bmp"};
}

// The three value buttons pass textFlags 0 instead of centred; the title uses kSkinTextFormat and
// the three labels kLabelFormat, all from the InfoDlg language section.
Preview InfoDialog() {
  std::vector<PreviewButton> buttons = {{u"BUTTON_UPDATE", true}, {u"BUTTON_OK", true}, {u"BUTTON_CLOSE", false}};
  for (const char16_t* value : {u"BUTTON_SW_VER", u"BUTTON_FW_VER", u"BUTTON_NEW_VER"}) buttons.push_back({value, true, 0});
  std::vector<PreviewText> texts = {{u"STR_TITLE", u"InfoDlg", kSkinTextFormat}};
  for (const char16_t* label : {u"STR_SW", u"STR_FW", u"STR_NEW_FW"}) texts.push_back({label, u"InfoDlg", kLabelFormat});
  return {"information dialog", u"PopDlg", u"InfoDlg", buttons, texts, u"info_dialog.bmp"};
}

// `prompt` is a language section and supplies both the title and the warning, while the layout
// section stays HookDlg, so one layout serves every capture kind.
Preview HookDialog(const char* name, std::u16string_view prompt, std::u16string screenshot,
                   const char16_t* languageFolder = u"") {
  const std::u16string section(prompt);
  return {name,
          u"PopDlg",
          u"HookDlg",
          {{u"BUTTON_OK", true}, {u"BUTTON_CANCEL", true}, {u"BUTTON_CLOSE", false}},
          {{u"STR_TITLE", section, kSkinTextFormat}, {u"STR_WARN", section, kSkinTextFormat}},
          std::move(screenshot),
          languageFolder};
}

// The language document of a language folder for the length of a test; the program
// folder's own comes back.
class ScopedLanguage {
 public:
  // The folder is prefixed directly to "Strings.xml", so it must end in a backslash, as in
  // "Lang\\German\\"; an empty folder loads the program folder's own document.
  explicit ScopedLanguage(std::u16string_view folder) {
    LoadDocument(Skin().language, SkinProgramFolder() + std::u16string(folder) + u"Strings.xml");
  }
  // The program folder's document is always reloaded, whichever one was loaded, so later tests
  // start from the default language.
  ~ScopedLanguage() { LoadDocument(Skin().language, SkinProgramFolder() + u"Strings.xml"); }
};

// A skinned dialog of one skin section with the preview's buttons and texts.
class SkinPreview : public CBaseDlg {
 public:
  // The Preview is kept by reference and must outlive the dialog; the tests keep their previews in
  // arrays that outlive each dialog.
  explicit SkinPreview(const Preview& preview) : CBaseDlg(preview.folder, preview.section), preview_(preview) {}

  // A linear search by layout key; it throws out_of_range when no button with that key was
  // created, for example before LoadSkin has run.
  CBitmapBtn& Button(std::u16string_view key) {
    for (auto& [name, button] : buttons_) {
      if (name == key) return *button;
    }
    throw std::out_of_range("no such button");
  }
  // Non-owning pointers, in creation order, valid only while the dialog lives.
  std::vector<std::pair<std::u16string, CBitmapBtn*>> Buttons() {
    std::vector<std::pair<std::u16string, CBitmapBtn*>> all;
    for (auto& [name, button] : buttons_) all.emplace_back(name, button.get());
    return all;
  }

 protected:
  // The base class loads the pictures first, so that DrawTexts finds a normal picture to draw
  // into; the texts go into that picture before the buttons are created as children of the dialog.
  void LoadSkin() override {
    CBaseDlg::LoadSkin();
    DrawTexts();
    for (const PreviewButton& planned : preview_.buttons) {
      // Both kinds are owned through the base class pointer, so buttons_ holds either one.
      std::unique_ptr<CBitmapBtn> button =
          planned.sign ? std::make_unique<CSignBitmapBtn>() : std::make_unique<CBitmapBtn>();
      CreateSkinButton(*button, {.section = SkinSectionName(), .key = planned.key, .pictures = &Section(),
                                 .parent = Handle(), .hasText = planned.hasText, .textFlags = planned.textFlags});
      // buttons_ keeps each button alive for the dialog's life, in the order of preview.buttons.
      buttons_.emplace_back(planned.key, std::move(button));
    }
  }

 private:
  // Into the normal picture, in the language's global font where an entry names none.
  void DrawTexts() {
    // Without a normal picture, or with no texts planned, nothing is drawn.
    if (NormalPicture() == nullptr || preview_.texts.empty()) return;
    const win32::PictureSurface surface(nullptr, NormalPicture());
    const GlobalFont global = ReadGlobalFont(Skin().language);
    // Arial stands in when the global font names no face; the global height is used as it is.
    const win32::UniqueFont font = MakeFont({global.face.empty() ? u"Arial" : global.face, global.height, FW_NORMAL});
    const win32::ScopedSelection fontSelection(surface.get(), font.get());
    // A transparent background lets the picture show around the glyphs, which are drawn in white.
    SetBkMode(surface.get(), TRANSPARENT);
    SetTextColor(surface.get(), RGB(255, 255, 255));
    for (const PreviewText& text : preview_.texts) {
      // The text comes from the entry's own language section under the layout key, and its
      // rectangle from this dialog's layout section under the same key.
      DrawSkinText(Skin().layout, SkinSectionName(), text.key, Skin().language.LookupText(text.languageSection, text.key),
                   surface.get(), text.format);
    }
  }

  const Preview& preview_;
  std::vector<std::pair<std::u16string, std::unique_ptr<CBitmapBtn>>> buttons_;
};

// For a section's SIZE entry the tests read right and bottom as the picture's width and height.
RECT LayoutRectangle(std::u16string_view section, std::u16string_view key) {
  const Placement placement = ParsePlacement(Skin().layout.LookupText(section, key));
  return {placement.left, placement.top, placement.right, placement.bottom};
}

// The rectangle of a child window in its dialog's client coordinates.
RECT PlaceInDialog(HWND child) {
  RECT area{};
  GetWindowRect(child, &area);
  // A null source maps from screen coordinates into the parent's client coordinates; the count 2
  // treats the RECT as two POINTs.
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&area), 2);
  return area;
}

// What a button draws in its normal, over, pressed and disabled states.
std::array<DrawnButton, 4> DrawnStates(CBitmapBtn& button) {
  // itemState 0 draws the plain state.
  const DrawnButton normal = DrawButton(button, 0);
  SendMessageW(button.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));  // the hover, without the pointer
  // Drawn with itemState 0 like the normal state, so any difference comes only from the hover the
  // button kept after the move message.
  const DrawnButton over = DrawButton(button, 0);
  // Drops any mouse capture left by the hover so that it does not carry over into later drawings
  // or tests.
  ReleaseCapture();
  // The order normal, over, pressed, disabled gives the indices 0 to 3 used in the failure
  // messages.
  return {normal, over, DrawButton(button, ODS_SELECTED), DrawButton(button, ODS_DISABLED)};
}

// UTF-8 for gtest failure messages.
std::string Name(std::u16string_view text) { return Utf16ToUtf8(text); }

class SkinPreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The first call loads the skin documents, so Skin() is filled before a test body uses it.
    SkinProgramFolder();
    // The pointer out of the way, in the screen's far corner.
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
  }

  // Opens the preview at (40, 40), in front, painted.
  static void Open(SkinPreview& dialog) {
    // ASSERT in a void helper returns only from Open, so on failure the calling test goes on with
    // an uncreated dialog.
    ASSERT_TRUE(dialog.CreateFromTemplate(nullptr, kPopupTemplate));
    // Topmost at (40, 40) with its size unchanged, so it shows above other windows for screenshots
    // and screen reads.
    SetWindowPos(dialog.Handle(), HWND_TOPMOST, 40, 40, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    SetForegroundWindow(dialog.Handle());
    // 200 ms lets the creation, activation and paint messages run.
    PumpFor(std::chrono::milliseconds(200));
  }
};

TEST_F(SkinPreviewTest, ButtonsSitAtTheirPlacesInsideTheMaskOutlineAndShowEveryState) {
  // One dialog of each kind is checked: the main window, the information dialog and the
  // key-capture dialog.
  const Preview previews[] = {MainWindow(), InfoDialog(), HookDialog("key capture", u"HOOK_KB", u"hook_dialog.bmp")};
  for (const Preview& preview : previews) {
    SkinPreview dialog(preview);
    Open(dialog);
    RECT client{};
    GetClientRect(dialog.Handle(), &client);
    // The client area must match the layout's SIZE exactly.
    const RECT size = LayoutRectangle(preview.section, u"SIZE");
    EXPECT_EQ(client.right, size.right) << preview.name << ": the picture is as wide as the layout says";
    EXPECT_EQ(client.bottom, size.bottom) << preview.name;

    // An empty region to receive a copy of the window region; COMPLEXREGION means the outline is
    // not a plain rectangle.
    const UniqueRegion outline(CreateRectRgn(0, 0, 0, 0));
    ASSERT_EQ(GetWindowRgn(dialog.Handle(), static_cast<HRGN>(outline.get())), COMPLEXREGION) << preview.name;
    const auto inside = [&](int x, int y) { return PtInRegion(static_cast<HRGN>(outline.get()), x, y) != FALSE; };
    const int w = size.right, h = size.bottom;
    // Probes one pixel in from each corner must fall outside the outline, and the midpoints of the
    // edges inside; for a picture 400 wide the right-hand corner probe is at x=398 and the edge
    // probe at x=399.
    for (const POINT corner : {POINT{1, 1}, POINT{w - 2, 1}, POINT{1, h - 2}, POINT{w - 2, h - 2}}) {
      EXPECT_FALSE(inside(corner.x, corner.y)) << preview.name << ": rounded at " << corner.x << "," << corner.y;
    }
    for (const POINT edge : {POINT{w / 2, 0}, POINT{0, h / 2}, POINT{w - 1, h / 2}, POINT{w / 2, h - 1}}) {
      EXPECT_TRUE(inside(edge.x, edge.y)) << preview.name << ": inside at " << edge.x << "," << edge.y;
    }

    // Each button must sit exactly on its layout rectangle, and its four states are compared in
    // pairs, giving six pairs for four states.
    for (auto& [key, button] : dialog.Buttons()) {
      const RECT placed = PlaceInDialog(button->Handle());
      const RECT expected = LayoutRectangle(preview.section, key);
      EXPECT_TRUE(EqualRect(&placed, &expected)) << preview.name << " " << Name(key);
      const std::array<DrawnButton, 4> states = DrawnStates(*button);
      for (std::size_t a = 0; a < states.size(); ++a) {
        for (std::size_t b = a + 1; b < states.size(); ++b) {
          EXPECT_NE(states[a].pixels, states[b].pixels) << preview.name << " " << Name(key) << ": states " << a
                                                        << " and " << b << " look alike";
        }
      }
    }
  }
}

// Every button of the main window's strip and of the two pop-ups is reached by Tab, in
// reading order, and a screen reader in another process reads a name for it, in every
// language folder.
TEST_F(SkinPreviewTest, EveryButtonIsReachedByTabAndNamedToAScreenReaderInEveryLanguage) {
  const Preview previews[] = {MainWindow(), InfoDialog(), HookDialog("key capture", u"HOOK_KB", u"hook_dialog.bmp")};
  // The empty folder comes first and means the program folder's own language document.
  for (const char16_t* folder : {u"", u"Lang\\French\\", u"Lang\\German\\"}) {
    const ScopedLanguage language(folder);
    for (const Preview& preview : previews) {
      SkinPreview dialog(preview);
      Open(dialog);
      const std::vector<HWND> order = dialog.FocusOrder();
      // Equal counts mean that only the preview's buttons take the focus.
      ASSERT_EQ(order.size(), preview.buttons.size()) << preview.name;
      // Round the whole cycle from wherever the dialog manager put the focus.
      const auto start = std::find(order.begin(), order.end(), GetFocus());
      std::size_t next = start == order.end() ? 0 : static_cast<std::size_t>(start - order.begin() + 1);
      for (std::size_t step = 0; step < order.size(); ++step, ++next) {
        PressKey(VK_TAB);
        PumpFor(std::chrono::milliseconds(30));
        EXPECT_EQ(GetFocus(), order[next % order.size()]) << preview.name << " step " << step;
      }
      // The names and roles are read by a separate process, keyed by window handle.
      const std::map<HWND, ReadControl> read = ReadFromAnotherProcess(dialog.Handle());
      for (auto& [key, button] : dialog.Buttons()) {
        const auto found = read.find(button->Handle());
        ASSERT_NE(found, read.end()) << preview.name << " " << Name(key);
        EXPECT_FALSE(found->second.name.empty()) << preview.name << " " << Name(key) << " " << Name(folder);
        // A toggle button must report the check-button role and every other button the push-button
        // role.
        EXPECT_EQ(found->second.role, button->IsToggle() ? ROLE_SYSTEM_CHECKBUTTON : ROLE_SYSTEM_PUSHBUTTON);
      }
    }
  }
}

TEST_F(SkinPreviewTest, PreviewsWithTheirTextsForTheDocumentation) {
  // The fourth preview shows the wheel prompt from the German language folder.
  const Preview previews[] = {MainWindow(), InfoDialog(),
                              HookDialog("key capture", u"HOOK_KB", u"hook_dialog.bmp"),
                              HookDialog("wheel capture in German", u"HOOK_WHEEL", u"hook_dialog_german.bmp",
                                         u"Lang\\German\\")};
  for (const Preview& preview : previews) {
    // The language is loaded before the dialog is created, because LoadSkin draws the texts when
    // the dialog is created.
    const ScopedLanguage language(preview.languageFolder);
    SkinPreview dialog(preview);
    Open(dialog);
    // In the main window the version caption is set, the third tab is latched and the pointer is
    // put over the link button, so the screenshot shows a latched tab and a hover.
    if (preview.section == u"MAIN") {
      dialog.Button(u"BUTTON_VER").SetCaption(VersionLine(u"1.2.5"));
      std::vector<CBitmapBtn*> tabs;
      for (const std::u16string& tab : kTabs) tabs.push_back(&dialog.Button(tab));
      CBitmapBtn::SelectInGroup(tabs[2]->Handle(), tabs, nullptr);
      MoveMouseTo(dialog.Button(u"BUTTON_LINK").Handle());
    }
    // Sample values, so the information dialog's value buttons are not blank in the screenshot.
    if (preview.section == u"InfoDlg") {
      dialog.Button(u"BUTTON_SW_VER").SetCaption(Skin().skin.LookupText(u"INFO", u"SW_VERSION"));
      dialog.Button(u"BUTTON_FW_VER").SetCaption(u"1.2.5");
      dialog.Button(u"BUTTON_NEW_VER").SetCaption(u"1.2.6");
    }
    // 300 ms lets the new captions, the latch and the hover repaint before the capture.
    PumpFor(std::chrono::milliseconds(300));
    EXPECT_TRUE(SaveWindowPicture(dialog.Handle(), preview.screenshot)) << preview.name;
    // Running SetUp again sends the pointer back to the corner, undoing MoveMouseTo before the
    // next preview opens.
    SetUp();
  }
}

TEST_F(SkinPreviewTest, MainWindowShowsTheLatchedTabWithTheAccentLine) {
  const Preview preview = MainWindow();
  SkinPreview dialog(preview);
  Open(dialog);
  std::vector<CBitmapBtn*> tabs;
  for (const std::u16string& tab : kTabs) tabs.push_back(&dialog.Button(tab));
  // Latching tab 2 and then tab 0 checks both a move of the latch and the first tab.
  for (int latched : {2, 0}) {
    CBitmapBtn::SelectInGroup(tabs[latched]->Handle(), tabs, nullptr);
    PumpFor(std::chrono::milliseconds(100));
    HDC dc = GetDC(dialog.Handle());
    for (int t = 0; t < 3; ++t) {
      const RECT tab = LayoutRectangle(u"MAIN", kTabs[t]);
      // The pixel sampled is at the tab's horizontal centre, two rows above its bottom edge; for a
      // tab from 100 to 200 with bottom 40 that is (150, 38).
      const COLORREF line = GetPixel(dc, (tab.left + tab.right) / 2, tab.bottom - 2);
      // Repacked into 0xRRGGBB so that it can be compared with kAccent.
      const std::uint32_t colour = GetRValue(line) << 16 | GetGValue(line) << 8 | GetBValue(line);
      // The accent must be on the latched tab and on no other.
      EXPECT_EQ(colour == kAccent, t == latched) << "tab " << t << " with tab " << latched << " latched";
    }
    ReleaseDC(dialog.Handle(), dc);
  }
}

// The width and height a text takes in the entry's font, or the language's global font
// where the entry names none; wrapped to `wrapWidth` when it is not 0.
SIZE TextExtent(std::u16string_view section, std::u16string_view key, const std::u16string& text, int wrapWidth) {
  // The entry's FONT, SIZE and WEIGHT attributes each override the global font on their own; a
  // missing weight means FW_NORMAL.
  MarkupDoc& layout = Skin().layout;
  const GlobalFont global = ReadGlobalFont(Skin().language);
  const std::u16string face = layout.LookupAttribute(section, key, u"FONT");
  const std::u16string size = layout.LookupAttribute(section, key, u"SIZE");
  const std::u16string weight = layout.LookupAttribute(section, key, u"WEIGHT");
  const win32::UniqueFont font = MakeFont({face.empty() ? global.face : face,
                                           size.empty() ? global.height : ParseDecimal(size),
                                           weight.empty() ? FW_NORMAL : ParseDecimal(weight)});
  const win32::UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
  const win32::ScopedSelection selection(dc.get(), font.get());
  // The text is measured after ExpandLineBreaks.
  const std::wstring wide = win32::Wide(ExpandLineBreaks(text));
  // With DT_CALCRECT the rectangle comes back sized to the text; the width of 10000 leaves
  // single-line texts effectively unlimited, and with DT_WORDBREAK the given width holds while
  // bottom grows with the lines.
  RECT measured{0, 0, wrapWidth == 0 ? 10000 : wrapWidth, 0};
  DrawTextW(dc.get(), wide.c_str(), static_cast<int>(wide.size()), &measured,
            DT_CALCRECT | DT_NOPREFIX | (wrapWidth == 0 ? DT_SINGLELINE : DT_WORDBREAK));
  return {measured.right, measured.bottom};
}

TEST_F(SkinPreviewTest, TextsFitTheirPlacesInEveryLanguage) {
  struct Place {
    std::u16string section, key;    // the layout entry
    std::u16string languageSection;  // where the text is; the text's key is the entry's
    int inset;                       // on each side, what the picture draws around the text
    bool wraps;
  };
  std::vector<Place> places = {
      {u"InfoDlg", u"STR_TITLE", u"InfoDlg", 0, false}, {u"InfoDlg", u"STR_SW", u"InfoDlg", 0, false},
      {u"InfoDlg", u"STR_FW", u"InfoDlg", 0, false},    {u"InfoDlg", u"STR_NEW_FW", u"InfoDlg", 0, false},
      {u"InfoDlg", u"BUTTON_UPDATE", u"InfoDlg", 8, false}, {u"InfoDlg", u"BUTTON_OK", u"InfoDlg", 8, false},
      {u"HookDlg", u"BUTTON_OK", u"HookDlg", 8, false}, {u"HookDlg", u"BUTTON_CANCEL", u"HookDlg", 8, false},
  };
  // Tabs leave 16 pixels on each side for what the picture draws around the caption.
  for (const std::u16string& tab : kTabs) places.push_back({u"MAIN", tab, u"MAIN", 16, false});
  // For each prompt section the title must fit on one line, and the warning must fit once wrapped
  // to the room's width.
  for (const std::u16string& prompt : kPromptSections) {
    places.push_back({u"HookDlg", u"STR_TITLE", prompt, 0, false});
    places.push_back({u"HookDlg", u"STR_WARN", prompt, 0, true});
  }
  for (const char16_t* folder : {u"", u"Lang\\EN\\", u"Lang\\French\\", u"Lang\\German\\"}) {
    const ScopedLanguage language(folder);
    for (const Place& place : places) {
      const std::u16string text = Skin().language.LookupText(place.languageSection, place.key);
      const std::string name = Name(folder) + " " + Name(place.languageSection) + " " + Name(place.key);
      // ASSERT ends the whole test at the first missing text, in any folder.
      ASSERT_FALSE(text.empty()) << name;
      const RECT room = LayoutRectangle(place.section, place.key);
      // The inset is taken from both sides, e.g. a room 100 wide with inset 8 leaves 84.
      const int width = room.right - room.left - 2 * place.inset;
      const SIZE extent = TextExtent(place.section, place.key, text, place.wraps ? width : 0);
      EXPECT_LE(extent.cx, width) << name;
      EXPECT_LE(extent.cy, room.bottom - room.top) << name;
    }
    const RECT version = LayoutRectangle(u"MAIN", u"BUTTON_VER");
    // "10.10.10" gives each part two digits, and the version line must fit within its button less
    // 16 pixels.
    EXPECT_LE(TextExtent(u"MAIN", u"BUTTON_VER", VersionLine(u"10.10.10"), 0).cx, version.right - version.left - 16)
        << Name(folder) << " version line";
    // Each language must also have a LINK text.
    EXPECT_FALSE(Skin().language.LookupText(u"MAIN", u"LINK").empty()) << Name(folder);
  }
}

TEST_F(SkinPreviewTest, EveryPictureTheSkinNamesIsThereAtItsDialogsSize) {
  // Waiting pictures have no pressed or disabled states, only normal, over and a mask.
  const std::vector<std::u16string> statesAndMask = {u"NORMAL", u"OVER", u"DOWN", u"DISABLE", u"MASK"};
  const std::vector<std::u16string> waiting = {u"NORMAL", u"OVER", u"MASK"};
  std::vector<std::u16string> mainWindow = statesAndMask;
  // The main window has two more masks besides MASK.
  mainWindow.insert(mainWindow.end(), {u"MASK_SCRIPT", u"MASK_OTHER"});
  const struct {
    const char16_t* section;
    const char16_t* folder;
    std::vector<std::u16string> keys;
  } sections[] = {
      {u"MAIN", u"1920x1080", mainWindow},      {u"WarnDlg", u"PopDlg", statesAndMask},
      {u"InfoDlg", u"PopDlg", statesAndMask},   {u"HookDlg", u"PopDlg", statesAndMask},
      {u"LOAD_KEYBOARD", u"PopDlg", waiting},   {u"LOADING", u"1920x1080", waiting},
      {u"SLIDER_PREVIEW", u"1920x1080", {u"NORMAL", u"DOWN", u"DISABLE"}},
  };
  for (const auto& s : sections) {
    // Each picture a section names must match that section's layout SIZE.
    const RECT size = LayoutRectangle(s.section, u"SIZE");
    for (const std::u16string& key : s.keys) {
      const std::string name = Name(s.section) + " " + Name(key);
      const std::u16string file = Skin().skin.LookupText(s.section, key);
      ASSERT_FALSE(file.empty()) << name;
      UniqueBitmap picture;
      SIZE loaded{};
      // LoadPicture must return 0; the path is program folder, Skins, the section's folder, then
      // the file name the skin gives.
      EXPECT_EQ(LoadPicture(SkinProgramFolder() + u"Skins\\" + s.folder + u"\\" + file, picture, &loaded), 0) << name;
      EXPECT_EQ(loaded.cx, size.right) << name;
      EXPECT_EQ(loaded.cy, size.bottom) << name;
      // Each key that starts with MASK must also yield a region from its picture.
      if (key.starts_with(u"MASK")) {
        EXPECT_TRUE(RegionFromMask(static_cast<HBITMAP>(picture.get()))) << name;
      }
    }
  }
}

}  // namespace
}  // namespace vespera::test

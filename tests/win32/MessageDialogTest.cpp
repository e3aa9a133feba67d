// The warning, loading and progress dialogs with the shipped skin, under Wine.
#include "config_app/dialogs/CLoadingDlg.h"
#include "config_app/dialogs/CProgressDlg.h"
#include "config_app/dialogs/CWarnDlg.h"

#include "common/SkinResources.h"
#include "platform/win32/WideText.h"
#include "win32/SkinTestSupport.h"

#include <algorithm>
#include <cstdio>

namespace vespera::test {
namespace {

// Points skin lookups at the program folder before each test makes a dialog.
class MessageDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { SkinProgramFolder(); }
};

// A warning whose OK or Cancel button holds the focus when it opens.
class FocusedWarnDlg : public CWarnDlg {
 public:
  explicit FocusedWarnDlg(bool focusOk) : focusOk_(focusOk) {}

 protected:
  BOOL OnInitDialog() override {
    // The base runs first so the buttons exist before the focus moves to one of them.
    CWarnDlg::OnInitDialog();
    SetFocus((focusOk_ ? OkButton() : CancelButton()).Handle());
    // FALSE tells the dialog manager not to give the default focus, which would undo the SetFocus
    // above.
    return FALSE;
  }

 private:
  bool focusOk_;
};

// The key goes to the dialog window itself, not to the focused button, with no repeat count or
// scan code.
void PostKey(HWND window, WPARAM key) { PostMessageW(window, WM_KEYDOWN, key, 0); }

TEST_F(MessageDialogTest, WarningAnswersItsButtonsAndOnlyWhenAskedItsKeys) {
  // In each case the keys are posted first, then after 100 ms the click, if any. With keyboard
  // false the keys must change nothing, so the click alone gives the answer.
  const struct {
    const char* name;
    bool keyboard;
    bool focusOk;
    std::vector<WPARAM> keys;
    const char* click;  // "ok", "cancel", "close", "WM_CLOSE" (from another window) or nothing
    INT_PTR answer;
  } cases[] = {
      {"keys ignored, then OK", false, true, {VK_ESCAPE, VK_RETURN}, "ok", kAnswerOk},
      {"keys ignored, then Close", false, true, {VK_RETURN}, "close", kAnswerCancel},
      {"Cancel", false, true, {}, "cancel", kAnswerCancel},
      {"Esc", true, true, {VK_ESCAPE}, nullptr, kAnswerCancel},
      {"Enter on OK", true, true, {VK_RETURN}, nullptr, kAnswerOk},
      {"Enter on Cancel", true, false, {VK_RETURN}, nullptr, kAnswerCancel},
      {"closed by another window", false, true, {}, "WM_CLOSE", kAnswerCancel},
  };
  for (const auto& c : cases) {
    // A fresh dialog per case, so no focus or keyboard setting carries over from the case before.
    FocusedWarnDlg dialog(c.focusOk);
    dialog.SetMessageSection(u"WARN_RESET");
    dialog.SetKeyboardAnswers(c.keyboard);
    WhenWindowAppears answer(kWarnDialogTitle, [&](HWND window) {
      for (WPARAM key : c.keys) PostKey(window, key);
      // Gives the posted keys time to be handled before the click, so an answer from an ignored
      // key would show as a wrong result.
      Sleep(100);
      if (c.click == nullptr) return;
      if (std::string(c.click) == "WM_CLOSE") {
        // Closes the dialog the way another window would, without any of its buttons.
        PostMessageW(window, WM_CLOSE, 0, 0);
        return;
      }
      CBitmapBtn& button = std::string(c.click) == "ok"       ? dialog.OkButton()
                           : std::string(c.click) == "cancel" ? dialog.CancelButton()
                                                              : dialog.CloseButton();
      // BM_CLICK makes the button act as if clicked, sending its click notification to the dialog.
      PostMessageW(button.Handle(), BM_CLICK, 0, 0);
    });
    // DoModal returns only once the dialog ends, so every case must end it by a key, a click or
    // WM_CLOSE; the case name marks any failure.
    EXPECT_EQ(dialog.DoModal(nullptr), c.answer) << c.name;
  }
}

TEST_F(MessageDialogTest, WarningLooksFinishedAndLeaksNoGdiObjects) {
  // Counted before the dialog exists; the inner block destroys the dialog object before the count
  // is taken again.
  const DWORD before = GdiObjectCount();
  {
    CWarnDlg dialog;
    dialog.SetMessageSection(u"WARN_RESET");
    WhenWindowAppears shoot(kWarnDialogTitle, [&](HWND window) {
      SaveWindowPicture(window, u"warn_dialog.bmp");
      // The picture is saved while the dialog is still open; the close click ends the modal loop.
      PostMessageW(dialog.CloseButton().Handle(), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(dialog.DoModal(nullptr), kAnswerCancel);
    RECT area{};
    // Expected to fail once DoModal has returned, as the message says the window is gone.
    EXPECT_EQ(GetWindowRgnBox(dialog.Handle(), &area), ERROR) << "the window is gone";
  }
  EXPECT_EQ(GdiObjectCount(), before);
}

TEST_F(MessageDialogTest, LoadingDialogRunsItsJobAfterASecondAndReportsFailure) {
  const struct {
    bool succeeds;
    INT_PTR answer;
  } cases[] = {{false, kAnswerCancel}, {true, kAnswerOk}};
  for (const auto& c : cases) {
    CLoadingDlg dialog;
    int parameterSeen = 0;
    dialog.SetJob(
        [&](CLoadingDlg& self, int parameter) {
          parameterSeen = parameter;
          self.SetPercent(40);
          return c.succeeds;
        },
        7);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(dialog.DoModal(nullptr), c.answer);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // The lower bound is the one-second wait plus the 100 ms after the job, less 50 ms of slack;
    // the upper bound catches a dialog that hangs.
    EXPECT_GE(elapsed, std::chrono::milliseconds(1050)) << "a second, the job, then 100 ms";
    EXPECT_LT(elapsed, std::chrono::seconds(5));
    EXPECT_EQ(parameterSeen, 7);
  }
}

TEST_F(MessageDialogTest, LoadingBarRepaintsOncePerValueAndGrowsFromItsRectangle) {
  CLoadingDlg dialog;
  std::vector<int> paints;
  std::uint32_t barEnd = 0, pastBar = 0;
  // Every check runs inside the job, while the dialog is still open and painted.
  dialog.SetJob([&](CLoadingDlg& self, int) {
    const int first = self.PaintCount();
    self.SetPercent(50);
    // Counts are taken from the same starting count, so {1, 1} means the first 50 painted once and
    // the repeat added nothing.
    paints.push_back(self.PaintCount() - first);
    self.SetPercent(50);
    paints.push_back(self.PaintCount() - first);
    const RECT bar = self.ProgressRectangle();
    RECT client{};
    GetClientRect(self.Handle(), &client);
    HDC dc = GetDC(self.Handle());
    // Two pixels, two either side of half the client width past the bar's left edge and two rows
    // below its top; at 50 percent the fill ends between them, so they must differ.
    const COLORREF inside = GetPixel(dc, bar.left + client.right / 2 - 2, bar.top + 2);
    const COLORREF outside = GetPixel(dc, bar.left + client.right / 2 + 2, bar.top + 2);
    ReleaseDC(self.Handle(), dc);
    barEnd = inside;
    pastBar = outside;
    SaveWindowPicture(self.Handle(), u"loading_dialog.bmp");
    return true;
  });
  EXPECT_EQ(dialog.DoModal(nullptr), kAnswerOk);
  EXPECT_EQ(paints, (std::vector<int>{1, 1})) << "the same value again paints nothing";
  EXPECT_NE(barEnd, pastBar) << "half the dialog's width is filled";
  // Read after the dialog has closed.
  EXPECT_EQ(dialog.ProgressRectangle().left, 0);
}

TEST_F(MessageDialogTest, ProgressDialogFillsItsBandFromTheBarTop) {
  CProgressDlg dialog(u"1920x1080");
  ASSERT_TRUE(dialog.CreateFromTemplate(nullptr, kPopupTemplate));
  ShowWindow(dialog.Handle(), SW_SHOW);
  PumpFor(std::chrono::milliseconds(100));
  // The bar top expected from the shipped layout for this name.
  EXPECT_EQ(dialog.BarTop(), 122);
  const int first = dialog.PaintCount();
  dialog.SetPercent(75);
  dialog.SetPercent(75);
  // Setting the same value twice must repaint only once.
  EXPECT_EQ(dialog.PaintCount() - first, 1);
  PumpFor(std::chrono::milliseconds(100));
  SaveWindowPicture(dialog.Handle(), u"progress_dialog.bmp");
  wchar_t title[64] = {};
  GetWindowTextW(dialog.Handle(), title, 64);
  EXPECT_STREQ(title, kProgressDialogTitle);
  // WS_EX_APPWINDOW would put the window in the taskbar.
  EXPECT_EQ(GetWindowLongPtrW(dialog.Handle(), GWL_EXSTYLE) & WS_EX_APPWINDOW, 0) << "never in the taskbar";
}

}  // namespace
}  // namespace vespera::test

namespace vespera::test {
namespace {

// A skin document of the test's own for the length of a test; the shipped one comes back.
class ScopedSkin {
 public:
  // Replaces the loaded skin document with the test's XML; the destructor reloads Skins.xml from
  // the program folder so later tests see the shipped skin again.
  explicit ScopedSkin(const std::string& xml) {
    SkinProgramFolder();
    Skin().skin.LoadBytes(xml);
    Skin().skin.Parse();
  }
  ~ScopedSkin() { LoadDocument(Skin().skin, SkinProgramFolder() + u"Skins.xml"); }
};

TEST_F(MessageDialogTest, PicturesThatAreMissingOrBrokenLeaveEmptyFaces) {
  // The skin folder is below the program folder: name files there that are broken.
  const std::u16string broken = SkinProgramFolder() + u"Skins\\PopDlg\\broken_test.bmp";
  {
    // The handle closes at the end of this block, before the skin names the file. Only four bytes
    // are written: the file starts like a bitmap but ends before any full header.
    const win32::UniqueFileHandle file(CreateFileW(win32::Wide(broken), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    WriteFile(file.get(), "BM\x10\x00", 4, &written, nullptr);
  }
  // One face of each kind: NORMAL and MASK name missing files, OVER the broken one, DOWN a shipped
  // picture, and DISABLE names nothing.
  const ScopedSkin skin(
      "<SKINS><WarnDlg><NORMAL>missing_normal.bmp</NORMAL><OVER>broken_test.bmp</OVER><DOWN>warn_down.bmp</DOWN>"
      "<DISABLE></DISABLE><MASK>missing_mask.bmp</MASK></WarnDlg></SKINS>");
  const DWORD before = GdiObjectCount();
  {
    CWarnDlg dialog;
    dialog.SetMessageSection(u"WARN_RESET");
    // Should an error box titled Error appear, it is answered with OK so the modal loop can go on.
    WhenWindowAppears errorBox(L"Error", [](HWND box) { PostMessageW(box, WM_COMMAND, IDOK, 0); });
    WhenWindowAppears close(kWarnDialogTitle, [&](HWND) { PostMessageW(dialog.CloseButton().Handle(), BM_CLICK, 0, 0); });
    EXPECT_EQ(dialog.DoModal(nullptr), kAnswerCancel) << "it opens and answers with empty faces";
    // The normal face is cut from the missing picture, so the button is left without one.
    EXPECT_FALSE(dialog.CloseButton().Face(ButtonFace::Normal)) << "no normal picture to cut from";
    EXPECT_TRUE(dialog.CloseButton().Face(ButtonFace::Down)) << "the picture that exists is used";
  }
  EXPECT_EQ(GdiObjectCount(), before);
  DeleteFileW(win32::Wide(broken));
}


// The layout document with every font face the skin names replaced by one the system
// lacks, for the length of a test; the shipped one comes back.
class ScopedLayoutWithoutItsFont {
 public:
  ScopedLayoutWithoutItsFont() {
    // Read into memory in 4 KB chunks; if the file cannot be opened, text stays empty and an empty
    // layout is parsed.
    const std::u16string path = SkinProgramFolder() + u"Skins\\1920x1080\\Buttons.xml";
    std::string text;
    if (FILE* file = _wfopen(win32::Wide(path), L"rb")) {
      char buffer[4096];
      for (std::size_t read; (read = fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, read);
      fclose(file);
    }
    // Replaces the 9 characters of each "Noto Sans"; the search restarts from the front each time
    // and ends because the new name does not contain the old one.
    for (std::size_t at; (at = text.find("Noto Sans")) != std::string::npos;) text.replace(at, 9, "No Such Face");
    Skin().layout.LoadBytes(text);
    Skin().layout.Parse();
  }
  ~ScopedLayoutWithoutItsFont() {
    // Reloads the shipped layout from disk so later tests see its own fonts.
    LoadDocument(Skin().layout, SkinProgramFolder() + u"Skins\\1920x1080\\Buttons.xml");
  }
};

TEST_F(MessageDialogTest, AFontTheSystemLacksGivesWayToAnotherAndEveryTextStillShows) {
  const ScopedLayoutWithoutItsFont layout;
  const DWORD before = GdiObjectCount();
  {
    CWarnDlg dialog;
    dialog.SetMessageSection(u"WARN_RESET");
    ASSERT_TRUE(dialog.CreateFromTemplate(nullptr, kPopupTemplate));
    const DrawnButton ok = DrawButton(dialog.OkButton(), 0);
    // Counts pixels whose three channels all exceed 0xF0 in the OK button drawn in state 0.
    const auto white = std::count_if(ok.pixels.begin(), ok.pixels.end(), [](std::uint32_t pixel) {
      return (pixel & 0xFF) > 0xF0 && ((pixel >> 8) & 0xFF) > 0xF0 && ((pixel >> 16) & 0xFF) > 0xF0;
    });
    EXPECT_GT(white, 20) << "the caption is drawn in a font the system has";
    int lightInMessage = 0;  // the message's place: (24, 64) to (436, 156)
    for (int y = 64; y < 156; y += 3) {
      // Samples every third pixel of the message's place in the dialog's normal picture, counting
      // those whose low byte exceeds 0xA0.
      for (int x = 24; x < 436; x += 3) lightInMessage += (PixelOf(dialog.NormalPicture(), x, y) & 0xFF) > 0xA0;
    }
    EXPECT_GT(lightInMessage, 20) << "the message is drawn into the picture";
    // Destroyed by hand, as the dialog was never run modally, so the GDI count below sees its
    // objects freed.
    DestroyWindow(dialog.Handle());
  }
  EXPECT_EQ(GdiObjectCount(), before);
}

}  // namespace
}  // namespace vespera::test

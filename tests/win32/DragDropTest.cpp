// Drag and drop between skinned buttons and list rows under Wine, driven by real mouse
// input: what the source's parent and the target's parent hear, the pointer over a target
// that refuses, data of other kinds, the picture under the pointer, and what 100 drags
// leave behind.
#include "skin/CBaseDlg.h"
#include "skin/CBitmapBtn.h"
#include "skin/COleDropSourceEx.h"
#include "skin/DragTextData.h"

#include "platform/win32/WideText.h"
#include "program/ProbeProcess.h"
#include "win32/DragTestSupport.h"
#include "win32/MenuTestSupport.h"
#include "win32/SkinTestSupport.h"
#include "wintk/BaseWindow.h"

#include <memory>
#include <string>

namespace vespera::test {
namespace {

// The source's drag ID: 5 is outside narrow_'s range 0 to 4 and inside wide_'s range 0 to 9, which
// is why only the wide target takes the drop.
constexpr int kDraggedId = 5;
// Face colours as COLORREF; MakeButton turns them into 0xRRGGBB pictures.
constexpr COLORREF kFace = RGB(38, 42, 49);
constexpr COLORREF kFaceOver = RGB(50, 56, 66);
constexpr COLORREF kFaceDown = RGB(24, 150, 204);

std::u16string Fixture(std::u16string_view name) {
  // Joins the fixture folder with a backslash and the file name. The cast from wchar_t to char16_t
  // works because wchar_t is 16 bits on Windows.
  return std::u16string(reinterpret_cast<const char16_t*>(VESPERA_PICTURE_FIXTURES_W L"\\")) + std::u16string(name);
}

// The page a drag happens on: it keeps the drag-and-drop messages its buttons send.
class DragHost : public CBaseDlg {
 public:
  // A page of the 1920x1080 skin, so skin files such as the drag image can be looked up.
  DragHost() : CBaseDlg(u"1920x1080", u"SCRIPT_SETTING") {}
  // Every recorded message in arrival order; Of filters it and keeps that order.
  std::vector<Notice> notices;

  std::vector<Notice> Of(UINT message) const {
    std::vector<Notice> found;
    for (const Notice& notice : notices) {
      if (notice.message == message) found.push_back(notice);
    }
    return found;
  }

 protected:
  bool OnCommand(UINT code, UINT id, HWND control) override {
    notices.push_back({WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control)});
    return true;
  }
  std::optional<LRESULT> OnAppMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The tests read WM_MACRO_DRAG_START, so it lies inside this inclusive range of drag messages.
    // Returning 0 marks the message handled, and anything else goes to the base dialog.
    if ((message >= WM_MACRO_DROP && message <= WM_MACRO_DRAG_END) || message == kMenuClickNotice) {
      notices.push_back({message, wParam, lParam});
      return 0;
    }
    return CBaseDlg::OnAppMessage(message, wParam, lParam);
  }
};

// A window of another kind that drags data of its own making with the system's drag loop.
class ForeignSource : public win32::BaseWindow {
 public:
  // A popup at (60, 420), 120 by 40, shown without taking activation.
  explicit ForeignSource(win32::ComPtr<IDataObject> data) : data_(std::move(data)) {
    Create(L"VesperaForeignDragSource", {L"", WS_POPUP, 60, 420, 120, 40});
    // A press does not activate it: without a window manager Wine waits for one whenever
    // an active window goes.
    SetWindowLongPtrW(Handle(), GWL_EXSTYLE, WS_EX_NOACTIVATE);
    ShowWindow(Handle(), SW_SHOWNOACTIVATE);
  }
  // Stays E_FAIL until RunDrag returns; the tests poll it to learn that the drag is over.
  HRESULT result = E_FAIL;
  // RunDrag overwrites this with the effect the target chose.
  DWORD effect = DROPEFFECT_COPY;

 protected:
  bool OnMouse(const win32::MouseInput& input) override {
    // Only the first move with the left button down starts a drag; dragging_ keeps later moves
    // from starting another one. Unhandled input returns false.
    if (input.action != win32::MouseAction::Move || (input.keys & MK_LBUTTON) == 0 || dragging_) return false;
    dragging_ = true;
    const win32::ComPtr<COleDropSourceEx> source = COleDropSourceEx::Make();
    // RunDrag runs the drag loop inside this handler and returns only when the drag is over.
    result = source->RunDrag(data_.get(), DROPEFFECT_COPY, &effect);
    return true;
  }

 private:
  win32::ComPtr<IDataObject> data_;
  bool dragging_ = false;
};

// Data that offers its text only as CF_TEXT, the way some older programs drag.
class AnsiTextData : public ComObject<IDataObject> {
 public:
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
    // Two bytes hold "5" and its terminator. That value lies in wide_'s range, so the refusal this
    // data meets in the test comes from the format alone.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 2);
    if (char* text = static_cast<char*>(GlobalLock(memory))) {
      text[0] = '5';
      text[1] = 0;
      GlobalUnlock(memory);
    }
    *medium = {};
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = memory;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
    // The tymed check is a bitmask test, so a request that also allows other media still matches.
    return format != nullptr && format->cfFormat == CF_TEXT && (format->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_FORMATETC;
  }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
};

class DragDropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The source button drags ID 5 with a picture found through the skin. narrow_ (ID 77) takes 0
    // to 4, and wide_ (ID 88) takes 0 to 9. The pointer is parked in the screen's bottom-right
    // corner, away from every button.
    SkinProgramFolder();
    ASSERT_TRUE(host_.CreateFromTemplate(nullptr, kPopupTemplate));
    SetWindowPos(host_.Handle(), HWND_TOPMOST, 40, 40, 560, 300, SWP_SHOWWINDOW);
    SetForegroundWindow(host_.Handle());
    MakeButton(source_, {30, 40, 150, 84}, u"Wait");
    source_.SetDragSource(true);
    source_.SetDragId(kDraggedId);
    source_.SetDragImageFile(SkinProgramFolder() + u"Skins\\1920x1080\\Macro\\" +
                             Skin().skin.LookupText(u"MACRO", u"TIME"));
    MakeButton(narrow_, {220, 40, 360, 84}, u"Takes 0 to 4");
    narrow_.SetDragId(77);
    ASSERT_TRUE(narrow_.SetDropRange(0, 4));
    MakeButton(wide_, {220, 130, 360, 174}, u"Takes 0 to 9");
    wide_.SetDragId(88);
    ASSERT_TRUE(wide_.SetDropRange(0, 9));
    MoveTo({GetSystemMetrics(SM_CXSCREEN) - 2, GetSystemMetrics(SM_CYSCREEN) - 2});
    PumpFor(std::chrono::milliseconds(100));
  }

  void MakeButton(CBitmapBtn& button, RECT place, std::u16string_view caption) {
    ASSERT_TRUE(button.Create(host_.Handle(), place));
    const int width = place.right - place.left;
    const int height = place.bottom - place.top;
    const std::pair<ButtonFace, COLORREF> faces[] = {{ButtonFace::Normal, kFace}, {ButtonFace::Over, kFaceOver},
                                                     {ButtonFace::Down, kFaceDown}, {ButtonFace::Disabled, kFace}};
    for (const auto& [face, colour] : faces) {
      // COLORREF stores 0x00BBGGRR, and the pictures want 0xRRGGBB: kFaceDown, RGB(24, 150, 204),
      // becomes 0x1896CC.
      const std::uint32_t pixel = GetRValue(colour) << 16 | GetGValue(colour) << 8 | GetBValue(colour);
      button.Face(face) = MakePicture(width, height, [&](int, int) { return pixel; });
    }
    button.SetCaption(caption);
  }

  // A drag of the source to a point, released there; true when the source's parent heard
  // its end.
  bool DragSourceTo(POINT target, std::function<void(std::size_t)> atStop = {}) {
    // Counting the drag ends before the drag and waiting for one more lets repeated drags run
    // without clearing the notices.
    const std::size_t ends = host_.Of(WM_MACRO_DRAG_END).size();
    PersonDrag drag({CentreOf(source_.Handle()), {target}, false, std::move(atStop)});
    return drag.PumpUntilDone([&] { return host_.Of(WM_MACRO_DRAG_END).size() > ends; });
  }

  // Declared first, so the dialog is destroyed after the buttons that are its children.
  DragHost host_;
  CBitmapBtn source_;
  CBitmapBtn narrow_;
  CBitmapBtn wide_;
};

TEST_F(DragDropTest, ATargetTakesTheDragIdsOfItsRangeAndRefusesOthersWithTheNoDropPointer) {
  struct Case {
    const char* name;
    CBitmapBtn* target;
    bool dropped;
  };
  const Case cases[] = {{"range 0 to 4", &narrow_, false}, {"range 0 to 9", &wide_, true}};
  for (const Case& c : cases) {
    host_.notices.clear();
    HCURSOR overNothing = nullptr;
    HCURSOR overTarget = nullptr;
    const POINT empty = Offset(CentreOf(source_.Handle()), 0, 150);  // the page: no drop target
    PersonDrag drag({CentreOf(source_.Handle()), {empty, CentreOf(c.target->Handle())}, false,
                     [&](std::size_t stop) {
                       (stop == 0 ? overNothing : overTarget) = ShownCursor();
                       if (stop == 1 && c.dropped) SaveWindowPicture(host_.Handle(), u"drag_onto_target.bmp");
                     }});
    ASSERT_TRUE(drag.PumpUntilDone([&] { return !host_.Of(WM_MACRO_DRAG_END).empty(); })) << c.name;
    // A short pump lets messages sent after the drag's end arrive before the checks.
    PumpFor(std::chrono::milliseconds(30));

    const std::vector<Notice> starts = host_.Of(WM_MACRO_DRAG_START);
    ASSERT_EQ(starts.size(), 1u) << c.name;
    EXPECT_EQ(starts[0].wParam, 0u);
    // The start carries wParam 0 and the source's drag ID.
    EXPECT_EQ(starts[0].lParam, kDraggedId);
    const std::vector<Notice> drops = host_.Of(WM_MACRO_DROP);
    const std::vector<Notice> ends = host_.Of(WM_MACRO_DRAG_END);
    ASSERT_EQ(ends.size(), 1u) << c.name;
    // The second case's press follows the first's soon enough to make a double-click; a
    // click would be the drag's fault.
    for (const Notice& command : host_.Of(WM_COMMAND)) {
      EXPECT_NE(HIWORD(command.wParam), BN_CLICKED) << c.name << ": a drag is no click on its source";
    }
    EXPECT_EQ(ends[0].wParam, 0u);
    if (c.dropped) {
      ASSERT_EQ(drops.size(), 1u) << c.name;
      EXPECT_EQ(drops[0].wParam, static_cast<WPARAM>(kDraggedId));
      // The drop names the dragged ID in wParam and the target's own drag ID, 88, in lParam.
      EXPECT_EQ(drops[0].lParam, c.target->DragId());
      EXPECT_EQ(ends[0].lParam, reinterpret_cast<LPARAM>(source_.Handle())) << "the end names the source";
      EXPECT_NE(overTarget, overNothing) << "the pointer shows the target takes it";
    } else {
      EXPECT_TRUE(drops.empty()) << c.name;
      EXPECT_EQ(ends[0].lParam, 0) << "a refused drag ends as a cancelled one";
      EXPECT_EQ(overTarget, overNothing) << "the no-drop pointer, as over the bare page";
    }
  }
}

TEST_F(DragDropTest, EscapeCancelsTheDragAndNothingIsDropped) {
  // The third argument presses Escape during the drag, so it is cancelled over the wide target,
  // which would otherwise have taken it.
  PersonDrag drag({CentreOf(source_.Handle()), {CentreOf(wide_.Handle())}, true});
  ASSERT_TRUE(drag.PumpUntilDone([&] { return !host_.Of(WM_MACRO_DRAG_END).empty(); }));
  PumpFor(std::chrono::milliseconds(30));
  EXPECT_TRUE(host_.Of(WM_MACRO_DROP).empty());
  EXPECT_EQ(host_.Of(WM_MACRO_DRAG_END)[0].lParam, 0);
}

TEST_F(DragDropTest, DataOfOtherKindsIsRefusedUnlessItIsADragIdInRange) {
  struct Case {
    const char* name;
    win32::ComPtr<IDataObject> data;
    bool dropped;
  };
  const Case cases[] = {
      {"a text that is no number", DragTextData::Make(u"hello"), false},
      {"a number with more after it", DragTextData::Make(u"5 apples"), false},
      {"a number as ANSI text only, no CF_UNICODETEXT",
       win32::ComPtr<IDataObject>::Attach(new AnsiTextData), false},
      {"a drag ID in range, from elsewhere", DragTextData::Make(u"7"), true},
  };
  for (const Case& c : cases) {
    host_.notices.clear();
    // A new source window for each case, destroyed at the end of the pass.
    ForeignSource foreign(c.data);
    PumpFor(std::chrono::milliseconds(50));
    PersonDrag drag({CentreOf(foreign.Handle()), {CentreOf(wide_.Handle())}});
    // Done once RunDrag has returned and replaced E_FAIL with its result.
    ASSERT_TRUE(drag.PumpUntilDone([&] { return foreign.result != E_FAIL; })) << c.name;
    PumpFor(std::chrono::milliseconds(30));
    // "5 apples" is refused even though it starts with a number in range: the whole text must be
    // the ID.
    EXPECT_EQ(foreign.effect, static_cast<DWORD>(c.dropped ? DROPEFFECT_COPY : DROPEFFECT_NONE)) << c.name;
    EXPECT_EQ(host_.Of(WM_MACRO_DROP).size(), c.dropped ? 1u : 0u) << c.name;
  }
}

TEST_F(DragDropTest, TextsDraggedFromAnotherProgramAreDroppedOnlyWhenTheyAreADragIdInRange) {
  const struct {
    const wchar_t* text;
    const char* name;
    DWORD effect;
  } cases[] = {{L"hello", "no number", DROPEFFECT_NONE},
               {L"12", "beyond the range", DROPEFFECT_NONE},
               {L"7", "a drag ID in range", DROPEFFECT_COPY}};
  for (const auto& c : cases) {
    host_.notices.clear();
    ProbeProcess other;
    // The probe gets a screen position and the text to drag, and prints "ready" once it can be
    // dragged from.
    ASSERT_TRUE(other.Start(L"drag_source_probe.exe", std::wstring(L"60 420 ") + c.text));
    ASSERT_EQ(other.ReadLine(5000), std::optional<std::string>("ready"));
    // The drag starts 60 pixels right of and 20 below the position passed to the probe.
    PersonDrag drag({{120, 440}, {CentreOf(wide_.Handle())}});
    // The predicate is already true, so this waits only for the drag movement itself; the outcome
    // comes from the probe's "effect" line.
    ASSERT_TRUE(drag.PumpUntilDone([] { return true; }));
    // The probe prints the effect as a decimal number, so it is compared with the constant written
    // the same way. 12 is beyond wide_'s range of 0 to 9.
    EXPECT_EQ(other.ReadLine(5000), std::optional<std::string>("effect " + std::to_string(c.effect)))
        << c.name;
    PumpFor(std::chrono::milliseconds(30));
    EXPECT_EQ(host_.Of(WM_MACRO_DROP).size(), c.effect == DROPEFFECT_COPY ? 1u : 0u) << c.name;
  }
}

TEST_F(DragDropTest, TheDragImageIsAtMostSixtyBySixtyAndFollowsThePointer) {
  const struct {
    std::u16string_view file;
    SIZE size;
  } cases[] = {{u"huge.png", {60, 60}}, {u"quadrants.png", {32, 24}}, {u"quadrants.jpg", {32, 24}},
               {u"quadrants.gif", {32, 24}}, {u"half_transparent.png", {32, 24}}};
  for (const auto& c : cases) {
    const win32::ComPtr<COleDropSourceEx> source = COleDropSourceEx::Make();
    ASSERT_TRUE(source->SetDragImageFromFile(Fixture(c.file))) << win32::Wide(std::u16string(c.file));
    // The huge picture is shrunk to the 60 by 60 limit, while the smaller ones keep their own size
    // of 32 by 24.
    EXPECT_EQ(source->DragImageSize().cx, c.size.cx);
    EXPECT_EQ(source->DragImageSize().cy, c.size.cy);
  }
  const win32::ComPtr<COleDropSourceEx> source = COleDropSourceEx::Make();
  EXPECT_FALSE(source->SetDragImageFromFile(Fixture(u"missing.png")));
  EXPECT_FALSE(source->SetDragImageFromFile(Fixture(u"truncated.gif")));
  // A fresh source whose two loads both failed has no picture.
  EXPECT_FALSE(source->HasDragImage());

  // The 4000 x 4000 quadrants, shrunk: red at the top left, under and beside the pointer.
  source_.SetDragImageFile(Fixture(u"huge.png"));
  COLORREF underImage = CLR_INVALID;
  // The stop is 60 pixels right of and below the page's centre.
  const POINT stop = Offset(CentreOf(host_.Handle()), 60, 60);
  ASSERT_TRUE(DragSourceTo(stop, [&](std::size_t) {
    // Decoding 4000 x 4000 pixels holds the drag's start back by a good part of a second.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    const win32::WindowDc screen(nullptr);
    do {
      // The pixel read is 9 pixels right of and below the pointer, inside the picture's top-left
      // quarter. The loop polls until it turns red or 3 seconds pass.
      underImage = GetPixel(screen.get(), stop.x + 1 + 8, stop.y + 1 + 8);
    } while (underImage != RGB(255, 0, 0) && std::chrono::steady_clock::now() < end);
    SaveWindowPicture(host_.Handle(), u"drag_in_progress.bmp");
  }));
  EXPECT_EQ(underImage, RGB(255, 0, 0)) << "the picture's top-left quarter beside the pointer";
  PumpFor(std::chrono::milliseconds(50));
  const win32::WindowDc screen(nullptr);
  // After the drag and a 50 ms pump, the same pixel is no longer red.
  EXPECT_NE(GetPixel(screen.get(), stop.x + 9, stop.y + 9), RGB(255, 0, 0)) << "gone with the drag";
}

TEST_F(DragDropTest, AHundredDragsLeaveNoGraphicsOrComObjectsBehind) {
  source_.SetDragImageFile(Fixture(u"half_transparent.png"));
  // The baseline counts are taken after this first drag, so what it loads once is not counted as
  // left behind.
  ASSERT_TRUE(DragSourceTo(CentreOf(wide_.Handle())));  // the first drag loads what the system keeps
  PumpFor(std::chrono::milliseconds(50));
  const DWORD gdi = GdiObjectCount();
  const DWORD user = UserObjectCount();
  const long com = LiveComObjects();
  for (int i = 0; i < 100; ++i) {
    // Even passes go to the wide target and odd ones to the narrow target.
    const POINT target = CentreOf((i % 2 == 0 ? wide_ : narrow_).Handle());
    ASSERT_TRUE(DragSourceTo(target)) << "drag " << i;
  }
  PumpFor(std::chrono::milliseconds(50));
  // The 50 even passes plus the first drag make 51 drops; the narrow target refuses the other 50.
  EXPECT_EQ(host_.Of(WM_MACRO_DROP).size(), 51u) << "every drag onto the wide target, the first included";
  EXPECT_EQ(GdiObjectCount(), gdi);
  EXPECT_EQ(UserObjectCount(), user);
  EXPECT_EQ(LiveComObjects(), com);
}

TEST_F(DragDropTest, DragsBetweenRowsOfAListReachTheListsOwner) {
  // A list of six rows opened at (420, 60) on the page.
  const std::unique_ptr<CBtnMenu> list = OpenList(host_.Handle(), {420, 60}, 6, 6);
  for (int row = 0; row < list->RowCount(); ++row) {
    CBitmapListBtn& button = *list->RowAt(row);
    button.SetDragSource(true);
    // Row r drags 0x4400 + r and takes 0x4000 to 0x4400. The upper end is inclusive, so row 0's
    // ID, 0x4400, is accepted, as the first case below shows.
    button.SetDragId(0x4400 + row);
    ASSERT_TRUE(button.SetDropRange(0x4000, 0x4400));
  }
  PumpFor(std::chrono::milliseconds(50));
  const struct {
    int from;
    int to;
    bool dropped;
  } cases[] = {{0, 3, true}, {2, 4, false}};  // 0x4402 lies beyond the rows' range
  for (const auto& c : cases) {
    host_.notices.clear();
    PersonDrag drag({RowCentre(*list, c.from), {RowCentre(*list, c.to)}});
    ASSERT_TRUE(drag.PumpUntilDone([&] { return !host_.Of(WM_MACRO_DRAG_END).empty(); }));
    PumpFor(std::chrono::milliseconds(30));
    ASSERT_EQ(host_.Of(WM_MACRO_DRAG_START).size(), 1u);
    EXPECT_EQ(host_.Of(WM_MACRO_DRAG_START)[0].lParam, 0x4400 + c.from);
    const std::vector<Notice> drops = host_.Of(WM_MACRO_DROP);
    ASSERT_EQ(drops.size(), c.dropped ? 1u : 0u) << c.from << " to " << c.to;
    if (c.dropped) {
      EXPECT_EQ(drops[0].wParam, static_cast<WPARAM>(0x4400 + c.from));
      // The drop's lParam is the target row's own drag ID, 0x4403 for row 3.
      EXPECT_EQ(drops[0].lParam, 0x4400 + c.to);
    }
    EXPECT_EQ(host_.Of(WM_MACRO_DRAG_END)[0].lParam,
              c.dropped ? reinterpret_cast<LPARAM>(list->RowAt(c.from)->Handle()) : 0);
    EXPECT_TRUE(host_.Of(kMenuClickNotice).empty()) << "a drag is no click on its row";
  }
  // The list is closed before its object goes out of scope.
  list->CloseMenu();
}

}  // namespace
}  // namespace vespera::test

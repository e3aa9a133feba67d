// Under Wine: the macro editor's event list with a full macro of 400 steps of every kind:
// how long one line of scrolling takes until every row is repainted (each row reads its
// text back, looks up its words and blends its image), and how long the editor's refill of
// the whole list takes (the row texts built, the list emptied and filled with its drawing
// suspended, then shown from the top). Prints median and 99th percentile.
#include "TimingHarness.h"
#include "skin/GdiplusSession.h"
#include "macro_lists/CEventBtnMenu.h"
#include "macro_lists/core/EventRowText.h"
#include "skin/CBaseDlg.h"
#include "skin/MenuSkin.h"
#include "skin/SkinDocuments.h"
#include "wintk/CApplication.h"

#include <algorithm>

using namespace vespera;
using vespera::bench::Report;

namespace {

MacroRecord FullMacro() {
  MacroRecord record;
  const std::uint8_t codes[] = {0x04, kWaitEvent, 0x04, kLeftButtonEvent, kWheelEvent, kMovementEvent};
  for (int j = 0; j < kMacroEventCount; ++j) {
    MacroEvent& event = record.events[static_cast<std::size_t>(j)];
    event.code = codes[j % 6];
    event.flag = static_cast<std::uint8_t>(j / 6 % 2);
    event.delay = event.code == kWaitEvent ? 20u + static_cast<std::uint32_t>(j) : 0u;
    if (event.code == kMovementEvent) event.SetMovement(static_cast<std::int16_t>(j), -7);
  }
  return record;
}

// What the editor's refresh does: the loop row, then a row per step.
void Refill(CEventBtnMenu& list, const MacroRecord& record) {
  list.SetRedraw(false);
  list.RemoveAllItems();
  list.InsertItem(-1, MakeMenuItem(LoopRowText(record.loopType), 0));
  for (int j = 0; j < kMacroEventCount && !record.events[j].IsEnd(); ++j) {
    const MacroEvent& event = record.events[static_cast<std::size_t>(j)];
    BMPMENUINFO item = MakeMenuItem(EventRowText(Skin().language, event, j + 1), event.code * 256 + event.flag);
    item.iconId = EventIconNumber(event);
    list.InsertItem(-1, item);
  }
  list.SetRedraw(true);
  list.RefreshList(0);
}

void PaintNow(HWND window) {
  RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  GdiFlush();
}

}  // namespace

int main() {
  const OleSession ole;
  const GdiplusSession gdiplus;
  std::u16string folder(reinterpret_cast<const char16_t*>(VESPERA_PROGRAM_FOLDER_W L"\\"));
  std::replace(folder.begin(), folder.end(), u'/', u'\\');
  LoadSkinDocuments(folder);
  CBaseDlg page(u"", u"MACRO_LIST_BENCH");
  page.CreateFromTemplate(nullptr, kPopupTemplate);
  ShowWindow(page.Handle(), SW_SHOW);

  CEventBtnMenu list(page.Handle());
  MenuSkin skin;
  skin.Load({u"1920x1080", u"LIST_MACRO", u"SCRIPT_SETTING", u"LIST_MACRO"});
  skin.Apply(list);
  list.Style().fixedList = true;
  list.LoadImages();
  const MacroRecord record = FullMacro();
  list.Style().position = {400, 200};
  list.CreateFromTemplate(page.Handle(), kPopupTemplate);
  Refill(list, record);
  PaintNow(list.Handle());

  int step = 0;
  Report("400-step event list: one line scrolled and repainted", [&] {
    const WPARAM request = (step++ / 100) % 2 == 0 ? SB_LINEDOWN : SB_LINEUP;
    SendMessageW(list.Handle(), WM_VSCROLL, MAKEWPARAM(request, 0), 0);
    PaintNow(list.Handle());
  }, 400, true);
  Report("400-step event list: refilled and repainted", [&] {
    Refill(list, record);
    PaintNow(list.Handle());
  }, 40, true);
  list.CloseMenu();
  return 0;
}

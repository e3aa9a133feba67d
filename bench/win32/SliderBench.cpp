// Under Wine: how long the performance page's slider takes to show a new value: the value
// set and the slider repainted (track, fill and the PNG thumb blended, copied in one step),
// and one move of a drag from the pointer's message through the page's answer to the
// repaint. Prints median and 99th percentile.
#include "TimingHarness.h"
#include "skin/CBaseDlg.h"
#include "skin/CPngHSliderBar.h"
#include "skin/SkinDocuments.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

using namespace vespera;
using bench::Report;

// The page: it sets the slider to the value the slider asks for.
class SliderPage : public CBaseDlg {
 public:
  SliderPage() : CBaseDlg(u"1920x1080", u"CPI_SETTING") {}
  CPngHSliderBar slider;

 protected:
  std::optional<LRESULT> OnAppMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != WM_SLIDER_CHANGED) return CBaseDlg::OnAppMessage(message, wParam, lParam);
    slider.SetSliderPos(static_cast<int>(wParam));
    return 0;
  }
};

void DispatchWaiting() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace

int main() {
  std::u16string folder(reinterpret_cast<const char16_t*>(VESPERA_PROGRAM_FOLDER_W L"\\"));
  std::replace(folder.begin(), folder.end(), u'/', u'\\');
  LoadSkinDocuments(folder);

  SliderPage page;
  if (!page.CreateFromTemplate(nullptr, kPopupTemplate)) return 1;
  SetWindowPos(page.Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  const std::u16string skinFolder = page.PictureFolder();
  UniqueBitmap normal, down, disabled;
  LoadPicture(skinFolder + Skin().skin.LookupText(u"SLIDER_PREVIEW", u"NORMAL"), normal);
  LoadPicture(skinFolder + Skin().skin.LookupText(u"SLIDER_PREVIEW", u"DOWN"), down);
  LoadPicture(skinFolder + Skin().skin.LookupText(u"SLIDER_PREVIEW", u"DISABLE"), disabled);
  const SkinSection pictures{normal.get(), nullptr, nullptr, down.get(), disabled.get()};
  SkinSliderSpec spec;
  spec.controlId = 1000;
  spec.section = u"SLIDER_PREVIEW";
  spec.key = u"SLIDER_X";
  spec.pictures = &pictures;
  spec.parent = page.Handle();
  spec.maximum = 119;
  if (!CreateSkinSlider(page.slider, WithSkinThumbs(spec, skinFolder)) || page.slider.ThumbSize().cx == 0) {
    std::fprintf(stderr, "the slider or its thumb did not load\n");
    return 1;
  }
  UpdateWindow(page.Handle());
  DispatchWaiting();

  int value = 0;
  Report("slider: value set and repainted", [&] {
    value = value == 30 ? 90 : 30;
    page.slider.SetSliderPos(value);
    GdiFlush();
  }, 500);

  HWND slider = page.slider.Handle();
  SendMessageW(slider, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(120, 10));
  int x = 60;
  Report("slider: one drag move, asked, set and repainted", [&] {
    x = x == 60 ? 180 : 60;
    SendMessageW(slider, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, 10));
    DispatchWaiting();
    GdiFlush();
  }, 500);
  SendMessageW(slider, WM_LBUTTONUP, 0, MAKELPARAM(x, 10));
  DispatchWaiting();
  return 0;
}

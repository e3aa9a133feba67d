// Under Wine: how long a warning dialog takes from nothing to its first paint on screen
// (create, load its skin and outline, cut its button faces, draw its texts, paint), and
// how long the outline of a full-size main-window mask takes: the shipped one, and one
// with notches on both sides, whose every row has more runs. Prints median and 99th
// percentile.
#include "TimingHarness.h"
#include "config_app/dialogs/CWarnDlg.h"
#include "skin/Pictures.h"
#include "skin/SkinDocuments.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace vespera;
using bench::Report;

// A main-window-sized mask: rounded corners and a notch on each side, as a skin may cut it.
UniqueBitmap MainWindowMask(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  UniqueBitmap mask(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  auto* pixels = static_cast<std::uint32_t*>(bits);
  const int radius = 14;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int dx = std::max({radius - x, x - (width - 1 - radius), 0});
      const int dy = std::max({radius - y, y - (height - 1 - radius), 0});
      const bool corner = dx * dx + dy * dy > radius * radius;
      const bool notch = (y > height / 2 - 40 && y < height / 2 + 40) && (x < 6 || x >= width - 6);
      pixels[static_cast<std::size_t>(y) * width + x] = corner || notch ? 0xFFFFFF : 0x000000;
    }
  }
  GdiFlush();
  return mask;
}

}  // namespace

int main() {
  std::u16string folder(reinterpret_cast<const char16_t*>(VESPERA_PROGRAM_FOLDER_W L"\\"));
  std::replace(folder.begin(), folder.end(), u'/', u'\\');
  LoadSkinDocuments(folder);

  // Each dialog is destroyed, untimed, before the next one opens, as a warning is closed
  // before the next: every window still open slows the next one's creation under Wine.
  // The closing waits about 2 s for the X server without a window manager, so the
  // benchmark takes a while.
  std::unique_ptr<CWarnDlg> open;
  Report("warning dialog: create, skin, first paint", [&] {
    auto dialog = std::make_unique<CWarnDlg>();
    dialog->SetMessageSection(u"WARN_RESET");
    dialog->CreateFromTemplate(nullptr, kPopupTemplate);
    ShowWindow(dialog->Handle(), SW_SHOWNA);
    UpdateWindow(dialog->Handle());
    GdiFlush();
    open = std::move(dialog);
  }, 20, true, [&] {
    open.reset();
  });

  UniqueBitmap shipped;
  if (LoadPicture(folder + u"Skins\\1920x1080\\" + Skin().skin.LookupText(u"MAIN", u"MASK_OTHER"), shipped) != 0) {
    std::fprintf(stderr, "the main window's mask did not load\n");
    return 1;
  }
  Report("outline of the shipped main-window mask (1200 x 760)", [&] {
    const UniqueRegion region = RegionFromMask(static_cast<HBITMAP>(shipped.get()));
  }, 50, true);

  const UniqueBitmap notched = MainWindowMask(1200, 760);
  Report("outline of a 1200 x 760 mask with side notches", [&] {
    const UniqueRegion region = RegionFromMask(static_cast<HBITMAP>(notched.get()));
  }, 50, true);
  return 0;
}

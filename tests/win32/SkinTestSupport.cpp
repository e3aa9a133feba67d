/*
 * Helpers shared by the skin tests: locating the program folder, which also loads the skin
 * documents once, drawing or capturing pixels as 0xRRGGBB vectors, pumping messages while waiting,
 * sending keyboard and mouse input, reading controls through a screen reader in another process,
 * and writing screenshots. Pictures are top-down 32-bit DIBs whose top byte is cleared, so vectors
 * from DrawButton and ShownPixels can be compared directly. A global gtest environment holds an
 * OLE session for the whole run. SaveWindowsPicture alone writes bottom-up 24-bit files, fills
 * everything outside the windows' outlines with a key colour, and copies the rest from the screen.
 */
#include "win32/SkinTestSupport.h"

#include "common/TextUtf.h"
#include "program/ProbeProcess.h"

#include "platform/win32/WideText.h"
#include "wintk/CApplication.h"
#include "wintk/CDialog.h"
#include "skin/SkinDocuments.h"

#include <algorithm>
#include <optional>
#include <sstream>
#include <vector>
#include <thread>

namespace vespera::test {

const std::u16string& SkinProgramFolder() {
  // A static local, so the first call builds the path with its trailing backslash, turns forward
  // slashes into backslashes and loads the skin documents; later calls return the cached path.
  static const std::u16string folder = [] {
    std::u16string path = win32::FromWide(VESPERA_PROGRAM_FOLDER_W L"\\");
    std::replace(path.begin(), path.end(), u'/', u'\\');
    LoadSkinDocuments(path);
    return path;
  }();
  return folder;
}

UniqueBitmap MakePicture(int width, int height, const std::function<std::uint32_t(int x, int y)>& colour) {
  BITMAPINFO info{};
  // The negative height makes the DIB top-down, so row y starts at index y*width; at 32 bits
  // BI_RGB, a uint32 value 0xRRGGBB reads back as that colour.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  UniqueBitmap picture(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  auto* pixels = static_cast<std::uint32_t*>(bits);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pixels[static_cast<std::size_t>(y) * width + x] = colour(x, y);
  }
  GdiFlush();
  return picture;
}

std::uint32_t PixelOf(HBITMAP picture, int x, int y) {
  const win32::UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
  const win32::ScopedSelection selection(dc.get(), picture);
  // GetPixel gives 0x00BBGGRR, repacked here into 0xRRGGBB.
  const COLORREF colour = GetPixel(dc.get(), x, y);
  return static_cast<std::uint32_t>(GetRValue(colour)) << 16 | static_cast<std::uint32_t>(GetGValue(colour)) << 8 |
         GetBValue(colour);
}

// DrawItem is called directly onto an off-screen canvas the size of the button's client area with
// the given state flags, so the result does not depend on what the screen shows.
DrawnButton DrawButton(CBitmapBtn& button, UINT itemState) {
  RECT client{};
  GetClientRect(button.Handle(), &client);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), client.right, -client.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  const UniqueBitmap canvas(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  const win32::UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
  {
    // The selection ends before the pixels are read.
    const win32::ScopedSelection selection(dc.get(), canvas.get());
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.hwndItem = button.Handle();
    item.hDC = dc.get();
    item.rcItem = client;
    item.itemState = itemState;
    button.DrawItem(item);
  }
  GdiFlush();
  DrawnButton drawn{client.right, {}};
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  // The top byte is cleared so that only the colour takes part in comparisons.
  for (int i = 0; i < client.right * client.bottom; ++i) drawn.pixels.push_back(pixels[i] & 0x00FFFFFF);
  return drawn;
}

// All waiting messages are handled, with CDialog::PreTranslate getting each first, then a 5 ms
// sleep; it always runs for the whole time.
void PumpFor(std::chrono::milliseconds time) {
  const auto end = std::chrono::steady_clock::now() + time;
  MSG message;
  while (std::chrono::steady_clock::now() < end) {
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      // A message PreTranslate handled is not dispatched again.
      if (CDialog::PreTranslate(message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

WhenWindowAppears::WhenWindowAppears(const wchar_t* title, std::function<void(HWND)> action)
    : action_(std::move(action)), title_(title) {
  // The waiting thread starts at once and gets `this`, so the object must outlive it; the
  // destructor joins.
  thread_ = CreateThread(nullptr, 0, &WhenWindowAppears::Run, this, 0, nullptr);
}

WhenWindowAppears::~WhenWindowAppears() { Join(); }

void WhenWindowAppears::Join() {
  if (thread_ == nullptr) return;
  // Waits at most 20 seconds, then closes the handle either way; clearing it makes a second call
  // return at once.
  WaitForSingleObject(thread_, 20000);
  CloseHandle(thread_);
  thread_ = nullptr;
}

DWORD WINAPI WhenWindowAppears::Run(void* self) {
  auto* waiter = static_cast<WhenWindowAppears*>(self);
  // Up to 1000 polls 10 ms apart for a visible top-level window with exactly this title; the
  // action runs on the waiting thread, and 1 is returned if no window showed.
  for (int i = 0; i < 1000; ++i) {
    if (HWND window = FindWindowW(nullptr, waiter->title_.c_str()); window != nullptr && IsWindowVisible(window)) {
      Sleep(200);  // let the dialog finish its first paint
      waiter->action_(window);
      return 0;
    }
    Sleep(10);
  }
  return 1;
}

void ShowPageInFront(HWND page) {
  SetWindowPos(page, HWND_TOPMOST, 20, 20, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  SetForegroundWindow(page);
  // Waits until the page really is in front, then repaints it and all its children at once.
  PumpUntil([&] { return GetForegroundWindow() == page; });
  RedrawWindow(page, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  // The condition is checked before each pump, so one that is already true returns true without
  // pumping; false comes back once the timeout has passed.
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    PumpFor(std::chrono::milliseconds(5));
  }
  return true;
}

DrawnButton ShownPixels(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  DrawnButton shown;
  shown.width = client.right;
  shown.pixels.assign(static_cast<std::size_t>(client.right) * client.bottom, 0);
  // An empty client area returns an empty vector with width 0.
  if (shown.pixels.empty()) return shown;
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), client.right, -client.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  const win32::WindowDc source(window);
  UniqueBitmap copy(CreateDIBSection(source.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  // If the copy cannot be created, all pixels stay 0.
  if (!copy) return shown;
  {
    const win32::PictureSurface surface(source.get(), copy.get());
    BitBlt(surface.get(), 0, 0, client.right, client.bottom, source.get(), 0, 0, SRCCOPY);
  }
  GdiFlush();
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  for (std::size_t i = 0; i < shown.pixels.size(); ++i) shown.pixels[i] = pixels[i] & 0x00FFFFFFu;
  return shown;
}

bool WaitUntilOnScreen(HWND window, POINT client) {
  return PumpUntil([&] {
    POINT screen = client;
    ClientToScreen(window, &screen);
    const win32::WindowDc display(nullptr);
    const COLORREF shown = GetPixel(display.get(), screen.x, screen.y);
    const std::uint32_t onScreen = (GetRValue(shown) << 16) | (GetGValue(shown) << 8) | GetBValue(shown);
    // True once the screen pixel at the client point equals the one read from the window's own DC.
    return onScreen == ShownPixels(window).At(client.x, client.y);
  });
}

void MoveMouseTo(HWND window) {
  RECT area{};
  GetWindowRect(window, &area);
  // The cursor goes to the centre of the window rectangle, and a relative move of zero is then
  // injected as mouse input.
  SetCursorPos((area.left + area.right) / 2, (area.top + area.bottom) / 2);
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = MOUSEEVENTF_MOVE;
  SendInput(1, &input, sizeof input);
}

void PressKey(WORD key, bool shift) {
  std::vector<INPUT> inputs;
  auto add = [&](WORD virtualKey, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    inputs.push_back(input);
  };
  // Shift down, key down, key up, shift up, sent in one SendInput call so the events stay
  // together; each carries the scan code mapped from its virtual key.
  if (shift) add(VK_SHIFT, false);
  add(key, false);
  add(key, true);
  if (shift) add(VK_SHIFT, true);
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

std::optional<std::wstring> AccessibleNameOf(IAccessible& object) {
  BSTR name = nullptr;
  // Any result other than S_OK, S_FALSE included, gives nullopt; a null name gives an empty
  // string.
  if (object.get_accName(ChildId(CHILDID_SELF), &name) != S_OK) return std::nullopt;
  std::wstring text = name != nullptr ? std::wstring(name, SysStringLen(name)) : std::wstring();
  SysFreeString(name);
  return text;
}

// The probe prints a line a control: window, name, role and state in hexadecimal, then
// the item count, separated by tabs; a list's items follow on lines of their own that
// start with a tab.
std::map<HWND, ReadControl> ReadFromAnotherProcess(HWND window) {
  ProbeProcess probe;
  std::map<HWND, ReadControl> controls;
  // The window handle is passed in decimal.
  if (!probe.Start(L"accessibility_probe.exe", L"list " + std::to_wstring(reinterpret_cast<UINT_PTR>(window)))) {
    ADD_FAILURE() << "the probe did not start";
    return controls;
  }
  while (const std::optional<std::string> line = probe.ReadLine(5000)) {
    // Item lines, which start with a tab, and empty lines are skipped; reading stops when ReadLine
    // returns nothing.
    if (line->empty() || (*line)[0] == '\t') continue;
    std::istringstream fields(*line);
    std::string handle, name, role, state;
    std::getline(fields, handle, '\t');
    std::getline(fields, name, '\t');
    std::getline(fields, role, '\t');
    std::getline(fields, state, '\t');
    // The handle and role are parsed as decimal, the state as hexadecimal; the item count is
    // ignored, and a repeated handle overwrites the earlier entry.
    controls[reinterpret_cast<HWND>(std::stoull(handle))] =
        ReadControl{win32::Wide(Utf8ToUtf16(name)), std::stol(role), static_cast<long>(std::stoul(state, nullptr, 16))};
  }
  // The probe must also exit with code 0 within 5 seconds.
  EXPECT_EQ(probe.WaitForExit(5000), 0u);
  return controls;
}

DWORD GdiObjectCount() { return GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS); }

DWORD UserObjectCount() { return GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS); }

namespace {

// The programs' application object keeps OLE started on their window thread; so do the
// tests, for the picture loader and the screen-reader answers.
class OleForTests : public ::testing::Environment {
 public:
  // gtest runs SetUp once before the first test and TearDown after the last, so the session spans
  // the whole run.
  void SetUp() override { session_.emplace(); }
  void TearDown() override { session_.reset(); }

 private:
  std::optional<OleSession> session_;
};

// Registered during static initialisation; gtest takes ownership of the environment.
const ::testing::Environment* const kOle = ::testing::AddGlobalTestEnvironment(new OleForTests);

}  // namespace

namespace {

// The windows' outlines joined, in coordinates from the area's top-left corner.
UniqueRegion OutlineOf(const std::vector<HWND>& windows, const RECT& area) {
  // Each window's region is relative to the window, so it is moved to the area's corner before
  // being joined; a window without a region counts as its whole rectangle.
  UniqueRegion joined(CreateRectRgn(0, 0, 0, 0));
  for (HWND window : windows) {
    RECT place{};
    GetWindowRect(window, &place);
    UniqueRegion outline(CreateRectRgn(0, 0, 0, 0));
    if (GetWindowRgn(window, outline.get()) == ERROR) {
      outline.reset(CreateRectRgn(0, 0, place.right - place.left, place.bottom - place.top));
    }
    OffsetRgn(outline.get(), place.left - area.left, place.top - area.top);
    CombineRgn(joined.get(), joined.get(), outline.get(), RGN_OR);
  }
  return joined;
}

}  // namespace

bool SaveWindowPicture(HWND window, const std::u16string& name) { return SaveWindowsPicture({window}, name); }

bool SaveWindowsPicture(const std::vector<HWND>& windows, const std::u16string& name) {
  RECT area{};
  // The area starts empty, and UnionRect with an empty rectangle yields the other one, so the
  // first window sets it.
  for (HWND window : windows) {
    RECT place{};
    GetWindowRect(window, &place);
    UnionRect(&area, &area, &place);
  }
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  const win32::WindowDc screen(nullptr);
  BITMAPINFO info{};
  // A positive height makes the DIB bottom-up at 24 bits, the row order and depth the file is
  // written in.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  const UniqueBitmap picture(CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  {
    const win32::PictureSurface memory(screen.get(), picture.get());
    // Outside the windows' outlines the picture shows the key colour, not what lies behind.
    const win32::UniqueBrush key(CreateSolidBrush(kOutsideWindowColour));
    RECT whole{0, 0, width, height};
    FillRect(memory.get(), &whole, key.get());
    const UniqueRegion outline = OutlineOf(windows, area);
    // The clip limits the screen copy to the windows' outlines and leaves the key colour
    // elsewhere.
    SelectClipRgn(memory.get(), outline.get());
    BitBlt(memory.get(), 0, 0, width, height, screen.get(), area.left, area.top, SRCCOPY);
    SelectClipRgn(memory.get(), nullptr);
  }
  GdiFlush();
  // An existing folder makes this call fail, and its result is ignored.
  CreateDirectoryW(VESPERA_SCREENSHOT_FOLDER_W, nullptr);
  const std::wstring file = std::wstring(VESPERA_SCREENSHOT_FOLDER_W L"\\") + win32::Wide(name);
  const win32::UniqueFileHandle out(
      CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!out) return false;
  // Rows are padded to 4 bytes, e.g. width 101 gives 303 bytes, rounded up to 304.
  const DWORD imageBytes = static_cast<DWORD>((width * 3 + 3) & ~3) * static_cast<DWORD>(height);
  BITMAPFILEHEADER header{};
  header.bfType = 0x4D42;
  // The pixels follow the two headers directly, since a 24-bit picture has no colour table.
  header.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
  header.bfSize = header.bfOffBits + imageBytes;
  DWORD written = 0;
  // CREATE_ALWAYS replaces an older file; any failed write returns false.
  return WriteFile(out.get(), &header, sizeof header, &written, nullptr) &&
         WriteFile(out.get(), &info.bmiHeader, sizeof info.bmiHeader, &written, nullptr) &&
         WriteFile(out.get(), bits, imageBytes, &written, nullptr);
}

}  // namespace vespera::test

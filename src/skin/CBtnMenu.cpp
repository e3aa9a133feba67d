#include "skin/CBtnMenu.h"

#include "platform/win32/WideText.h"

#include <algorithm>

namespace vespera {

namespace {


// A choice a screen reader asked for, run from the message loop.
UINT ChooseItemMessage() {
  static const UINT message = RegisterWindowMessageW(L"VesperaMenuChoose");
  return message;
}

ScrollRequest RequestOf(int code) {
  switch (code) {
    case SB_LINEUP: return ScrollRequest::LineUp;
    case SB_LINEDOWN: return ScrollRequest::LineDown;
    case SB_PAGEUP: return ScrollRequest::PageUp;
    case SB_PAGEDOWN: return ScrollRequest::PageDown;
    case SB_THUMBPOSITION: return ScrollRequest::ThumbPosition;
    case SB_THUMBTRACK: return ScrollRequest::ThumbTrack;
    case SB_TOP: return ScrollRequest::Top;
    case SB_BOTTOM: return ScrollRequest::Bottom;
    default: return ScrollRequest::End;
  }
}

}  // namespace

// --- the current popup menu and its items ---

CBtnMenu*& CurrentPopupMenu() {
  static CBtnMenu* menu = nullptr;
  return menu;
}

void AddMenuItem(std::u16string_view text, std::int32_t code, std::int32_t iconId, std::int32_t iconMask,
                 bool enabled) {
  if (CBtnMenu* menu = CurrentPopupMenu()) menu->AppendItem(MakeMenuItem(text, code, iconId, iconMask, enabled));
}

void AddSubMenuItem(int parentIndex, std::u16string_view text, std::int32_t code, std::int32_t iconId,
                    std::int32_t iconMask, bool enabled) {
  CBtnMenu* menu = CurrentPopupMenu();
  if (menu == nullptr || parentIndex < 0 || parentIndex >= static_cast<int>(menu->Items().size())) return;
  BMPMENUINFO& parent = menu->ItemsToFill()[static_cast<std::size_t>(parentIndex)];
  if (!parent.subItems) parent.subItems = std::make_shared<MenuItemList>();
  parent.subItems->push_back(MakeMenuItem(text, code, iconId, iconMask, enabled));
  parent.hasSubItems = true;
}

namespace {

// A copy of the picture `height` tall that keeps its first and last `border` rows.
UniqueBitmap StretchedCopy(HBITMAP picture, int border, int height) {
  const SIZE size = PictureSize(picture);
  if (size.cx <= 0 || size.cy <= 0 || height <= 0) return {};
  const win32::WindowDc screen(nullptr);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), size.cx, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  UniqueBitmap stretched(CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!stretched) return {};
  const win32::PictureSurface from(screen.get(), picture);
  const win32::PictureSurface to(screen.get(), stretched.get());
  for (const RowCopy& copy : StretchRows(size.cy, border, height)) {
    BitBlt(to.get(), 0, copy.targetRow, size.cx, copy.rows, from.get(), 0, copy.sourceRow, SRCCOPY);
  }
  return stretched;
}

// A region of its own with the same area, for a window to take.
UniqueRegion CopyOfRegion(HRGN region) {
  UniqueRegion copy(CreateRectRgn(0, 0, 0, 0));
  if (copy && CombineRgn(copy.get(), region, nullptr, RGN_COPY) == ERROR) copy.reset();
  return copy;
}

}  // namespace

void StretchMenuPicture(UniqueBitmap& picture, int border, int height) {
  if (UniqueBitmap stretched = StretchedCopy(picture.get(), border, height)) picture = std::move(stretched);
}

// --- building ---

CBtnMenu::CBtnMenu(HWND owner) : owner_(owner), accessible_(*this) { KeepOutOfTaskbar(); }

CBtnMenu::~CBtnMenu() {
  accessible_.Disconnect();
  if (CurrentPopupMenu() == this) CurrentPopupMenu() = nullptr;
  subMenu_.reset();
  spareSubMenu_.reset();
}

void CBtnMenu::SetMenuPictures(HBITMAP normal, HBITMAP over, HBITMAP down, HBITMAP disabled, const RECT& cut) {
  const win32::WindowDc screen(nullptr);
  const std::array<HBITMAP, 4> sources = {normal, over, down, disabled};
  for (std::size_t i = 0; i < pictures_.size(); ++i) {
    CopyPictureRect(pictures_[i], screen.get(), sources[i], cut.left, cut.top, cut.right, cut.bottom);
  }
  localPictures_ = false;
  stretchedFor_ = {-1, -1};
  subMenuPictures_ = SubMenuPictures::None;
}

void CBtnMenu::SetMenuMask(HBITMAP mask) {
  const SIZE size = PictureSize(mask);
  const win32::WindowDc screen(nullptr);
  CopyPictureRect(mask_, screen.get(), mask, 0, 0, size.cx, size.cy);
  outlines_.clear();
  appliedOutline_ = {-1, -1};
}

void CBtnMenu::LoadMenuPictures(const std::array<std::u16string, 5>& files, bool local) {
  for (std::size_t i = 0; i < pictures_.size(); ++i) LoadPicture(files[i], pictures_[i]);
  if (!files[4].empty()) {
    LoadPicture(files[4], mask_);
    outlines_.clear();
    appliedOutline_ = {-1, -1};
  }
  localPictures_ = local;
  stretchedFor_ = {-1, -1};
  subMenuPictures_ = SubMenuPictures::None;
}

void CBtnMenu::SetSubMenuPictures(const std::array<std::u16string, 5>& files, bool local) {
  subMenuFiles_ = files;
  localPictures_ = local;
  subMenuPictures_ = SubMenuPictures::None;
}

void CBtnMenu::SetFocusOnHover(bool on) {
  style_.focusOnHover = on;
  for (const auto& row : rows_) row->SetFocusOnHover(on);
}

std::unique_ptr<CBitmapListBtn> CBtnMenu::MakeRow() { return std::make_unique<CBitmapListBtn>(); }

std::u16string CBtnMenu::SpokenItemText(int index) const { return items_[static_cast<std::size_t>(index)].text; }

HBITMAP CBtnMenu::FaceAt(std::size_t face) const {
  return stretched_[face] ? stretched_[face].get() : pictures_[face].get();
}

// The window is a tool window from its creation (KeepOutOfTaskbar): no taskbar button.
// It leaves the focus where it is: the dialog manager's focus would activate the menu, and
// Wine's X driver takes an active window for one a window manager handles, waiting for
// one (two seconds without a window manager) each time it hides.
BOOL CBtnMenu::OnInitDialog() {
  LayOut();
  ShowAtPosition();
  return FALSE;
}

bool CBtnMenu::Open(HWND parent) {
  if (Handle() != nullptr && GetWindow(Handle(), GW_OWNER) != parent) DestroyForOtherParent();
  keepWindows_ = true;
  if (Handle() == nullptr) return CreateFromTemplate(parent, kPopupTemplate);
  LayOut();
  ShowAtPosition();
  return true;
}

// Windows kept for one parent are no use to another; the items and the current popup menu
// belong to this opening and stay.
void CBtnMenu::DestroyForOtherParent() {
  const bool current = CurrentPopupMenu() == this;
  MenuItemList items = std::move(items_);
  DestroyWindow(Handle());
  items_ = std::move(items);
  if (current) CurrentPopupMenu() = this;
}

// Sizes the pictures, rows, outline and scroll bar to the items and fills the rows from
// the first item.
void CBtnMenu::LayOut() {
  const SIZE picture = PictureSize(pictures_[0].get());
  rowWidth_ = picture.cx - 2 * style_.marginX;
  itemHeight_ = style_.itemHeight == -1 ? picture.cy : style_.itemHeight;
  if (sourceItems_) items_ = *sourceItems_;
  const int rowCount = style_.allRows && style_.visibleRows > 0
                           ? style_.visibleRows
                           : VisibleRowCount(style_.visibleRows, static_cast<int>(items_.size()));
  windowWidth_ = picture.cx;
  windowHeight_ = style_.stretch ? rowCount * itemHeight_ + 2 * style_.marginY : picture.cy;
  FitFaces(windowHeight_);
  LayOutRows(rowCount);
  ApplyMask(windowHeight_);
  PlaceScrollBar({picture.cx - kScrollBarWidth, style_.marginY, picture.cx, style_.marginY + rowCount * itemHeight_});
  top_ = 0;
  RefreshList(0);
}

// The scroll bar lies inside the picture; the window is as wide as the picture. A menu
// does not take the activation from the window it opened over.
void CBtnMenu::ShowAtPosition() {
  SetWindowPos(Handle(), HWND_TOPMOST, style_.position.x, style_.position.y, std::max(windowWidth_, 1),
               std::max(windowHeight_, 1), SWP_SHOWWINDOW | SWP_NOACTIVATE);
  UpdateWindow(Handle());
}

void CBtnMenu::FitFaces(int height) {
  const std::pair<int, int> wanted{height, itemHeight_};
  if (height == PictureSize(pictures_[0].get()).cy) {
    for (UniqueBitmap& face : stretched_) face.reset();
    stretchedFor_ = {-1, -1};
  } else if (stretchedFor_ != wanted) {
    for (std::size_t i = 0; i < pictures_.size(); ++i) stretched_[i] = StretchedCopy(pictures_[i].get(), itemHeight_, height);
    stretchedFor_ = wanted;
  }
}

// Rows beyond those the items need are hidden and kept for a longer list.
void CBtnMenu::LayOutRows(int rowCount) {
  while (RowCount() > rowCount) {
    ShowWindow(rows_.back()->Handle(), SW_HIDE);
    spareRows_.push_back(std::move(rows_.back()));
    rows_.pop_back();
  }
  const RowGeometry geometry{rowWidth_ - (scrollBarShown_ ? kScrollBarWidth : 0), itemHeight_, style_.marginX, style_.marginY};
  const bool moved = geometry != rowGeometry_;
  rowGeometry_ = geometry;
  const int kept = moved ? 0 : RowCount();
  while (RowCount() < rowCount) AddRow();
  for (int r = 0; r < RowCount(); ++r) {
    CBitmapListBtn& row = *rows_[static_cast<std::size_t>(r)];
    const RECT place = RowPlace(r);
    if (r >= kept) {
      SetWindowPos(row.Handle(), nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    StyleRow(row, place);
    row.AttachToList(this, r);
  }
}

// A spare row when there is one, otherwise a new window.
void CBtnMenu::AddRow() {
  if (!spareRows_.empty()) {
    rows_.push_back(std::move(spareRows_.back()));
    spareRows_.pop_back();
    return;
  }
  std::unique_ptr<CBitmapListBtn> row = MakeRow();
  row->Create(Handle(), RowPlace(RowCount()));
  if (!rowsEnabled_) EnableWindow(row->Handle(), FALSE);
  rows_.push_back(std::move(row));
}

RECT CBtnMenu::RowPlace(int row) const {
  const int top = rowGeometry_.marginY + row * rowGeometry_.height;
  return {rowGeometry_.marginX, top, rowGeometry_.marginX + rowGeometry_.width, top + rowGeometry_.height};
}

// The rows draw their faces straight from the menu's pictures, at their own place. The
// window is hidden or about to be painted whole, so the rows change quietly.
void CBtnMenu::StyleRow(CBitmapListBtn& row, const RECT& place) {
  row.SetQuiet(true);
  const POINT origin = localPictures_ ? POINT{0, 0} : POINT{place.left, place.top};
  row.BorrowFaces({FaceAt(0), FaceAt(1), FaceAt(2), FaceAt(3)}, origin);
  if (!style_.fontFace.empty()) row.SetFontFace(style_.fontFace);
  if (style_.fontSize != -1) row.SetFontSize(style_.fontSize);
  if (style_.customTextRectangle) row.SetCustomTextRect(*style_.customTextRectangle);
  row.SetTextFlags(style_.textFlags);  // the colours come with each item (FillRow)
  row.SetBorder(style_.rowBorder);
  row.SetFocusOnHover(style_.focusOnHover);
  row.SetQuiet(false);
}

// The mask stays as given (sub-menus take it); the outline comes from a copy of the
// window's height, made once for each height.
void CBtnMenu::ApplyMask(int height) {
  const std::pair<int, int> key{height, itemHeight_};
  if (!mask_ || appliedOutline_ == key) return;
  auto found = outlines_.find(key);
  if (found == outlines_.end()) {
    UniqueBitmap outline;
    if (PictureSize(mask_.get()).cy != height) outline = StretchedCopy(mask_.get(), itemHeight_, height);
    found = outlines_.emplace(key, RegionFromMask(outline ? outline.get() : mask_.get())).first;
  }
  if (!found->second) return;
  UniqueRegion region = CopyOfRegion(found->second.get());
  if (region && SetWindowRgn(Handle(), region.get(), IsWindowVisible(Handle())) != 0) {
    region.release();  // the window owns it
    appliedOutline_ = key;
  }
}

void CBtnMenu::PlaceScrollBar(const RECT& place) {
  if (EqualRect(&place, &scrollBarPlace_)) return;
  scrollBarPlace_ = place;
  if (scrollBar_.Handle() == nullptr) return;
  SetWindowPos(scrollBar_.Handle(), nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// --- items ---

void CBtnMenu::InsertItem(int index, std::u16string_view text, std::int32_t code, std::int32_t iconId, bool enabled) {
  InsertItem(index, MakeMenuItem(text, code, iconId, 0, enabled));
}

void CBtnMenu::InsertItem(int index, const BMPMENUINFO& item) {
  const int count = static_cast<int>(items_.size());
  if (index < 0 || index >= count) {
    items_.push_back(item);
    RefreshList(count);
    return;
  }
  items_.insert(items_.begin() + index, item);
  RefreshList(index);
}

void CBtnMenu::RemoveItem(int index) {
  if (index < 0 || index >= static_cast<int>(items_.size())) {
    RefreshList(index);
    return;
  }
  items_.erase(items_.begin() + index);
  const int selection = SelectionAfterRemoval(index, selected_, static_cast<int>(items_.size()));
  if (selection != selected_) SelectItem(selection, true);
  RefreshList(index);
}

void CBtnMenu::RemoveAllItems() {
  items_.clear();
  top_ = 0;
  if (redraw_) SelectItem(kNoItem, true);
  RefreshList(0);
}

void CBtnMenu::SetItemText(int index, std::u16string_view text) {
  if (index < 0 || index >= static_cast<int>(items_.size())) return;
  items_[static_cast<std::size_t>(index)].text = CutMenuText(text);
  ScrollTo(-1);
}

// --- the view ---

void CBtnMenu::UpdateScrollRange() {
  if (scrollBar_.Handle() == nullptr) return;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = 0;
  info.nMax = std::max(static_cast<int>(items_.size()) - 1, 0);
  info.nPage = static_cast<UINT>(rows_.size());
  info.nPos = top_;
  SendMessageW(scrollBar_.Handle(), SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&info));
}

// The scroll bar and its bitmap are made the first time the items outnumber the rows: a
// menu whose items all fit never pays for them.
void CBtnMenu::ShowScrollBar(bool show) {
  if (show && scrollBar_.Handle() == nullptr) {
    scrollBarBitmap_.reset(LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(style_.scrollBarBitmapId)));
    scrollBar_.Create(Handle(), scrollBarPlace_);
  }
  if (scrollBar_.Handle() == nullptr || show == scrollBarShown_) return;
  scrollBarShown_ = show;
  ShowWindow(scrollBar_.Handle(), show ? SW_SHOWNA : SW_HIDE);
  const int width = rowWidth_ - (show ? kScrollBarWidth : 0);
  for (const auto& row : rows_) {
    SetWindowPos(row->Handle(), nullptr, 0, 0, width, itemHeight_, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void CBtnMenu::RefreshList(int index) {
  if (!redraw_ || Handle() == nullptr) return;
  const int rows = RowCount();
  const int count = static_cast<int>(items_.size());
  const bool needed = count > rows || style_.alwaysShowScrollBar;
  ShowScrollBar(needed);
  if (needed) UpdateScrollRange();
  const bool inView = index >= top_ && index < top_ + rows;
  ScrollTo(inView ? top_ : index);
}

void CBtnMenu::ScrollTo(int top) {
  const int rows = RowCount();
  const int count = static_cast<int>(items_.size());
  const int newTop = ClampTop(top, top_, count, rows);
  const bool moved = newTop != top_;
  top_ = newTop;
  if (moved && style_.notifyOnScroll) Notify(style_.clickNotice, {0xFFFFFFFF, 0xFFFFFFFF});
  if (Handle() == nullptr) return;
  // The rows change quietly; the menu repaints them all at once afterwards.
  for (const auto& row : rows_) row->SetQuiet(true);
  for (int r = 0; r < rows; ++r) FillRow(r);
  SelectItem(selected_, false);
  for (const auto& row : rows_) row->SetQuiet(false);
  RepaintRows();
}

void CBtnMenu::PlaceRowIcon(CBitmapListBtn& row, std::int32_t id) {
  row.SetRowIconId(id, 0, 0);  // loads the icon, so its size is known
  if (style_.iconWithoutPlacement) return;
  const int scrollBar = scrollBarShown_ ? kScrollBarWidth : 0;
  const int rowWidth = rowWidth_ - scrollBar;  // the row's client width, as laid out
  const SIZE icon = row.RowIconSize();
  row.SetRowIconId(id, rowWidth - scrollBar - icon.cx - style_.iconInset, (itemHeight_ - icon.cy) / 2);
}

void CBtnMenu::FillRow(int r) {
  CBitmapListBtn& row = *rows_[static_cast<std::size_t>(r)];
  const int index = top_ + r;
  static const BMPMENUINFO kPastTheEnd{};
  const BMPMENUINFO& item = index < static_cast<int>(items_.size()) ? items_[static_cast<std::size_t>(index)] : kPastTheEnd;
  const int indent = std::clamp(item.depth, 0, kTreeIndentLevels) * kTreeIndentPixels;
  row.SetIndent(indent);
  if (style_.setCaptions) {
    row.SetRowCaption(item.text, style_.textOffset + indent, style_.numbering ? style_.numberingBase + index + 1 : -1);
  }
  if (item.hasSubItems) {
    PlaceRowIcon(row, kSubMenuArrowResource);
  } else if (item.iconId != 0) {
    PlaceRowIcon(row, item.iconId);
  } else if (row.RowIconId() != 0) {
    row.SetRowIconId(0, 0, 0);
  }
  const COLORREF text = item.enabled ? style_.textColour : kDisabledItemColour;
  const COLORREF highlight = item.enabled ? style_.highlightColour : kDisabledItemColour;
  row.SetTextColour(ButtonFace::Normal, text);
  row.SetTextColour(ButtonFace::Over, highlight);
  if (style_.highlightColour != RGB(255, 255, 255)) row.SetTextColour(ButtonFace::Down, highlight);
  row.SetIconMask(item.iconMask);
  row.SetSwatchColour(item.swatchColour);
  if (!item.tooltip.empty()) {
    row.SetTooltip(item.tooltip);
  } else {
    row.DeactivateTooltip();
  }
}

void CBtnMenu::SelectItem(int index, bool makeVisible) {
  const int count = static_cast<int>(items_.size());
  const SelectionChange change = ::vespera::SelectItem(index, makeVisible, highlightedRow_, top_, RowCount(), count);
  if (CBitmapListBtn* released = RowAt(change.releasedRow)) released->SetChecked(false);
  if (CBitmapListBtn* latched = RowAt(change.latchedRow)) latched->SetChecked(true);
  highlightedRow_ = change.latchedRow;
  if (selected_ != kNoItem && scrollBar_.Handle() != nullptr) {
    SendMessageW(scrollBar_.Handle(), SBM_SETPOS, static_cast<WPARAM>(top_), TRUE);
  }
  selected_ = change.selected;
  if (change.scrollTo) ScrollTo(*change.scrollTo);
}

CBitmapListBtn* CBtnMenu::RowAt(int row) const {
  if (row < 0 || row >= RowCount()) return nullptr;
  return rows_[static_cast<std::size_t>(row)].get();
}

void CBtnMenu::EnableRows(bool enable) {
  rowsEnabled_ = enable;
  for (const auto& row : rows_) EnableWindow(row->Handle(), enable ? TRUE : FALSE);
}

bool CBtnMenu::IsRowItemEnabled(int row) const {
  const int index = top_ + row;
  return index >= 0 && index < static_cast<int>(items_.size()) && items_[static_cast<std::size_t>(index)].enabled;
}

bool CBtnMenu::IsTabStopRow(int row) const {
  const bool selectionInView = selected_ >= top_ && selected_ < top_ + RowCount();
  return row == (selectionInView ? selected_ - top_ : 0) && !items_.empty();
}

// --- painting ---

// The menu draws its rows itself, into one surface with its background, and shows the
// whole in one copy: a scrolled list reaches the screen at once, not row by row. A row
// repaints on its own only when it alone changes (the pointer over it, say).
bool CBtnMenu::OnPaint() {
  const win32::PaintDc target(Handle());
  RECT client{};
  GetClientRect(Handle(), &client);
  HDC surface = buffer_.Prepare(target.get(), client.right, client.bottom);
  if (surface == nullptr) return true;
  FillRect(surface, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  background_.CopyTo(surface, 0, 0, client.right, client.bottom, FaceAt(0), 0, 0);
  HWND pressed = GetKeyState(VK_LBUTTON) < 0 ? GetCapture() : nullptr;
  for (const auto& row : rows_) DrawRowInto(surface, *row, row->Handle() == pressed);
  BitBlt(target.get(), 0, 0, client.right, client.bottom, surface, 0, 0, SRCCOPY);
  if (!rowsShown_) {  // the rows' first paint, due from their showing, is done here
    for (const auto& row : rows_) ValidateRect(row->Handle(), nullptr);
    rowsShown_ = true;
  }
  return true;
}

// The row's place and size are the menu's own layout, so drawing a row asks the window
// server nothing.
void CBtnMenu::DrawRowInto(HDC surface, CBitmapListBtn& row, bool pressed) {
  HWND window = row.Handle();
  if (window == nullptr) return;
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_BUTTON;
  item.hwndItem = window;
  item.hDC = surface;
  item.rcItem = {0, 0, rowWidth_ - (scrollBarShown_ ? kScrollBarWidth : 0), itemHeight_};
  if (pressed) item.itemState |= ODS_SELECTED;
  if (!rowsEnabled_) item.itemState |= ODS_DISABLED;
  POINT previous{};
  SetViewportOrgEx(surface, style_.marginX, style_.marginY + row.Row() * itemHeight_, &previous);
  row.DrawItem(item);
  SetViewportOrgEx(surface, previous.x, previous.y, nullptr);
}

// Every row changed: the menu repaints them all in one go.
void CBtnMenu::RepaintRows() {
  RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
}

// --- notifications ---

HWND CBtnMenu::Receiver() const { return owner_ != nullptr ? owner_ : GetParent(Handle()); }

void CBtnMenu::Notify(UINT message, const PackedNotice& notice) const {
  PostMessageW(Receiver(), message, notice.wParam, static_cast<LPARAM>(static_cast<std::int32_t>(notice.lParam)));
}

void CBtnMenu::Choose(int index) {
  if (index < 0 || index >= static_cast<int>(items_.size())) return;
  const BMPMENUINFO& item = items_[static_cast<std::size_t>(index)];
  if (!item.enabled) return;
  SelectItem(index, true);
  Notify(style_.clickNotice, ItemNotice(index, parentItemIndex_, item.code));
}

void CBtnMenu::OnRowCommand(int row, UINT code) {
  const int index = top_ + row;
  if (index >= static_cast<int>(items_.size()) || !items_[static_cast<std::size_t>(index)].enabled) return;
  const PackedNotice notice = ItemNotice(index, parentItemIndex_, items_[static_cast<std::size_t>(index)].code);
  switch (code) {
    case BN_CLICKED: Choose(index); break;
    case BN_DOUBLECLICKED: Notify(style_.doubleClickNotice, notice); break;
    case kIconDoubleClickCode:
    case 0xFF: Notify(style_.thirdNotice, notice); break;
    default: break;
  }
}

bool CBtnMenu::OnCommand(UINT code, UINT, HWND control) {
  for (int r = 0; r < RowCount(); ++r) {
    if (rows_[static_cast<std::size_t>(r)]->Handle() == control) {
      OnRowCommand(r, code);
      return true;
    }
  }
  return false;
}

// A sub-menu's notices reach its parent menu, its owner: a choice is rewritten with the
// parent's item and passed on; what a deeper menu rewrote, the rows' drops and the hover
// code go on unchanged.
std::optional<LRESULT> CBtnMenu::OnAppMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == ChooseItemMessage()) {
    Choose(static_cast<int>(wParam));
    return 0;
  }
  const PackedNotice notice{static_cast<std::uint32_t>(wParam), static_cast<std::uint32_t>(lParam)};
  if (message == style_.clickNotice && NeedsRewrite(notice)) {
    const int p = static_cast<int>(notice.wParam & 0xFFFF);  // the sub-menu's item in this menu
    const std::int32_t code = p < static_cast<int>(items_.size()) ? items_[static_cast<std::size_t>(p)].code : 0;
    Notify(message, RewrittenNotice(notice, p, code));
    return 0;
  }
  if (message == style_.clickNotice || (message >= kRowDropFirst && message <= kRowDropLast) ||
      message == WM_MENU_HOVER) {
    PostMessageW(Receiver(), message, wParam, lParam);
    return 0;
  }
  return std::nullopt;
}

// --- scrolling ---

bool CBtnMenu::OnScroll(const win32::ScrollInput& scroll) {
  if (scroll.bar != win32::ScrollBarKind::Vertical) return false;
  const int top = ScrolledTop(RequestOf(scroll.code), scroll.position, top_, static_cast<int>(items_.size()), RowCount());
  if (top == top_) return true;
  // The hover follows the rows that move under the pointer.
  PostMessageW(Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(-1, -1));
  POINT cursor{};
  GetCursorPos(&cursor);
  ScreenToClient(Handle(), &cursor);
  PostMessageW(Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(cursor.x, cursor.y));
  ScrollTo(top);
  if (scrollBar_.Handle() != nullptr) SendMessageW(scrollBar_.Handle(), SBM_SETPOS, static_cast<WPARAM>(top_), TRUE);
  PostMessageW(Receiver(), WM_MENU_SCROLLED, 0x10000 + static_cast<WPARAM>(parentItemIndex_ & 0xFFFF),
               reinterpret_cast<LPARAM>(Handle()));
  return true;
}

bool CBtnMenu::OnMouseWheel(const win32::WheelInput& wheel) {
  const int code = WheelRequest(wheel.delta) == ScrollRequest::LineDown ? SB_LINEDOWN : SB_LINEUP;
  return OnScroll({win32::ScrollBarKind::Vertical, code, 0, nullptr});
}

// --- hover and sub-menus ---

bool CBtnMenu::OnMouse(const win32::MouseInput& input) {
  if (input.action == win32::MouseAction::LeftDown) {
    PostMessageW(GetParent(Handle()), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(Handle()), 0),
                 reinterpret_cast<LPARAM>(Handle()));
    return false;
  }
  if (input.action == win32::MouseAction::Move) FollowPointer(input.point);
  return false;
}

bool CBtnMenu::PointerOverSubMenuOrScrollBar(POINT screenPoint) const {
  RECT area{};
  if (subMenu_ && subMenu_->Handle() != nullptr && GetWindowRect(subMenu_->Handle(), &area) && PtInRect(&area, screenPoint)) {
    return true;
  }
  return scrollBarShown_ && GetWindowRect(scrollBar_.Handle(), &area) && PtInRect(&area, screenPoint);
}

void CBtnMenu::FollowPointer(POINT clientPoint) {
  POINT screen = clientPoint;
  ClientToScreen(Handle(), &screen);
  int hoverCode = -1;
  for (int r = 0; r < RowCount(); ++r) {
    const int index = top_ + r;
    if (index >= static_cast<int>(items_.size())) break;
    BMPMENUINFO& item = items_[static_cast<std::size_t>(index)];
    RECT area{};
    GetWindowRect(rows_[static_cast<std::size_t>(r)]->Handle(), &area);
    if (PtInRect(&area, screen)) {
      hoverCode = item.code;
      if (subMenu_ && subMenuItem_ == index) return;  // its sub-menu is open already
      if (subMenu_) CloseSubMenu();
      if (item.hasSubItems && !item.subMenuOpen) OpenSubMenuFor(r, index);
    } else if (subMenu_ && subMenuItem_ == index && !PointerOverSubMenuOrScrollBar(screen)) {
      CloseSubMenu();
    }
  }
  PostMessageW(Receiver(), WM_MENU_HOVER, static_cast<WPARAM>(hoverCode), reinterpret_cast<LPARAM>(Handle()));
}

// The sub-menu closed last is opened again with this item's sub-items: its windows stay.
void CBtnMenu::OpenSubMenuFor(int row, int index) {
  BMPMENUINFO& item = items_[static_cast<std::size_t>(index)];
  item.subMenuOpen = true;
  subMenuItem_ = index;
  subMenu_ = spareSubMenu_ ? std::move(spareSubMenu_) : std::make_unique<CBtnMenu>(Handle());
  CBtnMenu& sub = *subMenu_;
  sub.SetParentItemIndex(index);
  sub.SetSourceItems(item.subItems);
  MenuStyle& style = sub.Style();
  style = style_;
  style.clickNotice = kMenuClickNotice;
  style.doubleClickNotice = kMenuDoubleClickNotice;
  style.thirdNotice = kMenuThirdNotice;
  style.fixedList = false;
  GiveSubMenuPictures(sub, item.code >= kSubMenuPictureCode);
  RECT own{};
  GetWindowRect(Handle(), &own);
  const int itemCount = item.subItems ? static_cast<int>(item.subItems->size()) : 0;
  const ScreenPoint place =
      SubMenuPosition({own.left, own.top, windowWidth_, PictureSize(sub.pictures_[0].get()).cx, row, itemHeight_,
                       itemCount, style_.visibleRows, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
  style.position = {place.x, place.y};
  sub.Open(Handle());
  if (style_.focusOnHover) SetFocus(rows_[static_cast<std::size_t>(row)]->Handle());
}

// Items from kSubMenuPictureCode on open with the macro sub-menu pictures, the others with
// this menu's; the sub-menu keeps them while the kind stays. It takes this menu's outline
// unless it has one of its own.
void CBtnMenu::GiveSubMenuPictures(CBtnMenu& sub, bool fromFiles) {
  const SubMenuPictures wanted = fromFiles ? SubMenuPictures::Files : SubMenuPictures::Parent;
  if (subMenuPictures_ != wanted) {
    if (fromFiles) {
      sub.LoadMenuPictures(subMenuFiles_, localPictures_);
      sub.SetSubMenuPictures(subMenuFiles_, localPictures_);
    } else {
      const SIZE picture = PictureSize(pictures_[0].get());
      sub.SetMenuPictures(pictures_[0].get(), pictures_[1].get(), pictures_[2].get(), pictures_[3].get(),
                          {0, 0, picture.cx, picture.cy});
    }
    subMenuPictures_ = wanted;
  }
  if (!sub.mask_ && mask_) sub.SetMenuMask(mask_.get());
}

void CBtnMenu::CloseSubMenu() {
  if (subMenuItem_ >= 0 && subMenuItem_ < static_cast<int>(items_.size())) {
    items_[static_cast<std::size_t>(subMenuItem_)].subMenuOpen = false;
  }
  subMenuItem_ = kNoItem;
  if (!subMenu_) return;
  subMenu_->CloseMenu();
  spareSubMenu_ = std::move(subMenu_);
}

void CBtnMenu::CloseMenu() {
  CloseSubMenu();
  if (CurrentPopupMenu() == this) CurrentPopupMenu() = nullptr;
  if (Handle() == nullptr) return;
  if (keepWindows_) {
    HideForNextOpening();
  } else {
    DestroyWindow(Handle());
  }
}

// The rows forget the pointer and the selection, and the items go: the next opening
// starts afresh. A click on a row activates the menu; the activation goes back to the
// window the menu opened for before it hides, since Wine's X driver waits for a window
// manager when an active window hides.
void CBtnMenu::HideForNextOpening() {
  if (GetActiveWindow() == Handle()) SetActiveWindow(GetWindow(Handle(), GW_OWNER));
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  for (const auto& row : rows_) {
    row->SetQuiet(true);
    row->ForgetPointer();
    row->SetChecked(false);
    row->SetQuiet(false);
  }
  items_.clear();  // the last holder of each sub-item tree frees it
  sourceItems_.reset();
  top_ = 0;
  selected_ = kNoItem;
  highlightedRow_ = -1;
  rowsShown_ = false;
}

bool CBtnMenu::OnDestroy() {
  if (CurrentPopupMenu() == this) CurrentPopupMenu() = nullptr;
  subMenuItem_ = kNoItem;
  subMenu_.reset();
  spareSubMenu_.reset();
  subMenuPictures_ = SubMenuPictures::None;
  buffer_.Release();
  background_.Release();
  rows_.clear();
  spareRows_.clear();
  rowGeometry_ = {};
  outlines_.clear();
  appliedOutline_ = {-1, -1};
  scrollBarShown_ = false;
  items_.clear();  // the last holder of each sub-item tree frees it
  highlightedRow_ = -1;
  rowsShown_ = false;
  accessible_.Disconnect();
  return false;
}

// --- keyboard ---

CBtnMenu* CBtnMenu::ParentMenu() const {
  CDialog* dialog = CDialog::FromHandle(owner_);
  return dynamic_cast<CBtnMenu*>(dialog);
}

void CBtnMenu::MoveSelection(int index) {
  const int count = static_cast<int>(items_.size());
  if (count == 0) return;
  SelectItem(std::clamp(index, 0, count - 1), true);
  if (CBitmapListBtn* row = RowAt(selected_ - top_)) SetFocus(row->Handle());
}

bool CBtnMenu::OnListKey(UINT key) {
  const int rows = std::max(RowCount(), 1);
  const int current = selected_ == kNoItem ? top_ - 1 : selected_;
  switch (key) {
    case VK_UP: MoveSelection(selected_ == kNoItem ? top_ : current - 1); return true;
    case VK_DOWN: MoveSelection(current + 1); return true;
    case VK_PRIOR: MoveSelection(current - rows); return true;
    case VK_NEXT: MoveSelection(current + rows); return true;
    case VK_HOME: MoveSelection(0); return true;
    case VK_END: MoveSelection(static_cast<int>(items_.size()) - 1); return true;
    case VK_RETURN: Choose(selected_); return true;
    case VK_RIGHT:
      if (selected_ < 0 || !items_[static_cast<std::size_t>(selected_)].hasSubItems) return true;
      if (!subMenu_ || subMenuItem_ != selected_) {
        if (subMenu_) CloseSubMenu();
        if (selected_ >= top_ && selected_ < top_ + RowCount()) OpenSubMenuFor(selected_ - top_, selected_);
      }
      if (subMenu_) subMenu_->MoveSelection(0);
      return true;
    case VK_LEFT:
    case VK_ESCAPE:
      if (CBtnMenu* parent = ParentMenu()) {
        const int item = parent->selected_;
        parent->CloseSubMenu();  // this menu is gone from here on
        parent->MoveSelection(item);
      } else if (key == VK_ESCAPE) {
        // A list on a page has nothing to close (closing would destroy it): the page
        // hears Escape.
        if (!IsPopupMenu()) return false;
        CloseMenu();
      }
      return true;
    default:
      return false;
  }
}

bool CBtnMenu::PreTranslateMessage(MSG& message) {
  if (message.message == WM_KEYDOWN) {
    const win32::Control* focused = win32::Control::FromHandle(GetFocus());
    const bool onOurRow = focused != nullptr && GetParent(focused->Handle()) == Handle();
    if (onOurRow && message.wParam != VK_TAB && message.wParam != VK_SPACE && OnListKey(static_cast<UINT>(message.wParam))) {
      return true;
    }
    // A list on a page is one of the page's Tab stops; the page moves the focus on.
    if (onOurRow && message.wParam == VK_TAB && !IsPopupMenu()) return false;
  }
  return CDialog::PreTranslateMessage(message);
}

// --- screen readers ---

std::optional<LRESULT> CBtnMenu::OnGetObject(WPARAM flags, LONG objectId) {
  const LRESULT answer = accessible_.Answer(Handle(), flags, objectId);
  if (answer == 0) return std::nullopt;
  return answer;
}

win32::AccessibleDescription CBtnMenu::Describe() const {
  win32::AccessibleDescription description;
  description.name = win32::Wide(style_.accessibleName);
  description.role = IsPopupMenu() ? ROLE_SYSTEM_MENUPOPUP : ROLE_SYSTEM_LIST;
  description.state = STATE_SYSTEM_FOCUSABLE;
  return description;
}

win32::AccessibleDescription CBtnMenu::DescribeItem(int index) const {
  const BMPMENUINFO& item = items_[static_cast<std::size_t>(index)];
  win32::AccessibleDescription description;
  description.name = win32::Wide(SpokenItemText(index));
  description.role = IsPopupMenu() ? ROLE_SYSTEM_MENUITEM : ROLE_SYSTEM_LISTITEM;
  description.state = STATE_SYSTEM_SELECTABLE;
  if (index == selected_) description.state |= STATE_SYSTEM_SELECTED;
  if (!item.enabled) description.state |= STATE_SYSTEM_UNAVAILABLE;
  if (item.hasSubItems) description.state |= STATE_SYSTEM_HASPOPUP;
  if (index < top_ || index >= top_ + RowCount()) description.state |= STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN;
  description.defaultAction = item.enabled ? (IsPopupMenu() ? L"Execute" : L"Select") : L"";
  return description;
}

RECT CBtnMenu::ItemRectangle(int index) const {
  const CBitmapListBtn* row = RowAt(index - top_);
  if (row == nullptr || index >= static_cast<int>(items_.size())) return {};
  RECT area{};
  GetWindowRect(row->Handle(), &area);
  MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&area), 2);
  return area;
}

void CBtnMenu::DoItemDefaultAction(int index) {
  if (Handle() != nullptr) PostMessageW(Handle(), ChooseItemMessage(), static_cast<WPARAM>(index), 0);
}

}  // namespace vespera

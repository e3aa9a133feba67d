#pragma once
// The one list control of the configuration program: a picture-backed window with a fixed
// number of rows over a longer list of items, a scroll bar, a selection, icons and
// sub-lists. As a popup menu it opens next to a button, opens a sub-menu when the pointer
// rests on an item with sub-items, reports the chosen item and is closed by its owner; as
// a fixed list it stays on its page and is refilled by its owner. The arithmetic lives in
// MenuItems.h; this window draws, routes input and posts the notifications.
//
// A popup menu that its owner keeps and opens with Open keeps its windows between
// openings: closing hides them, and the next opening refills, places and shows them again.
// Making a top-level window and its rows costs several round trips to the window system
// each; showing kept ones costs one.
//
// By keyboard: the arrows, Page Up and Down, Home and End move the selection, Right opens
// and Left closes a sub-menu, Enter chooses and Escape closes. A screen reader hears a
// list or a menu and its items.

#include "skin/CBitmapListBtn.h"
#include "skin/CSkinScrollBar.h"
#include "skin/MenuItems.h"
#include "wintk/CDialog.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vespera {

inline constexpr UINT kMenuClickNotice = 0x501;
inline constexpr UINT kMenuDoubleClickNotice = 0x5401;
inline constexpr UINT kMenuThirdNotice = 0x5402;
inline constexpr UINT WM_MENU_SCROLLED = 0x5403;
inline constexpr UINT WM_MENU_HOVER = 0x5404;
inline constexpr UINT kRowDropFirst = 1425;  // the rows' drop messages, passed on unchanged
inline constexpr UINT kRowDropLast = 1427;
inline constexpr std::int32_t kSubMenuPictureCode = 0x2100;  // items from here open with the sub-menu pictures
inline constexpr int kDefaultScrollBarBitmap = 131;
inline constexpr COLORREF kDisabledItemColour = RGB(128, 128, 128);
// A tree's entries are indented by level; deep trees stop indenting so names stay readable.
inline constexpr int kTreeIndentPixels = 16;
inline constexpr int kTreeIndentLevels = 6;

// How a list looks and behaves; set by the owner before the window is created.
struct MenuStyle {
  int visibleRows = -1;  // -1: as many as items
  int itemHeight = -1;   // -1: the picture's height
  int scrollBarBitmapId = kDefaultScrollBarBitmap;
  std::u16string fontFace;
  int fontSize = -1;
  int textFlags = 1;
  int textOffset = 0;
  COLORREF textColour = RGB(86, 86, 86);
  COLORREF highlightColour = RGB(255, 255, 254);
  bool rowBorder = false;
  bool focusOnHover = false;
  bool stretch = false;
  int marginX = 0;
  int marginY = 0;
  std::optional<RECT> customTextRectangle;
  bool numbering = false;
  int numberingBase = 0;
  bool notifyOnScroll = false;
  bool setCaptions = true;
  bool iconWithoutPlacement = false;
  int iconInset = 2;  // between a row's icon and its right edge
  bool alwaysShowScrollBar = false;
  UINT clickNotice = kMenuClickNotice;
  UINT doubleClickNotice = kMenuDoubleClickNotice;
  UINT thirdNotice = kMenuThirdNotice;
  POINT position{0, 0};
  bool fixedList = false;        // a list on its page rather than a popup menu
  bool allRows = false;          // all visibleRows rows however few items there are (a page's list)
  std::u16string accessibleName;  // what a screen reader calls the list
};

class CBtnMenu : public CDialog, private win32::AccessibleSource {
 public:
  // The window that receives the notifications; none: the parent window.
  explicit CBtnMenu(HWND owner = nullptr);
  ~CBtnMenu() override;

  MenuStyle& Style() { return style_; }
  const MenuStyle& Style() const { return style_; }
  void SetParentItemIndex(int index) { parentItemIndex_ = index; }
  int ParentItemIndex() const { return parentItemIndex_; }
  void SetSourceItems(std::shared_ptr<MenuItemList> items) { sourceItems_ = std::move(items); }

  // Pictures: cut from the sources at the rectangle, or loaded from files (with the mask
  // when its file is named); the five files a sub-menu of macro items loads.
  void SetMenuPictures(HBITMAP normal, HBITMAP over, HBITMAP down, HBITMAP disabled, const RECT& cut);
  // The outline of the window, as a mask picture (copied).
  void SetMenuMask(HBITMAP mask);
  void LoadMenuPictures(const std::array<std::u16string, 5>& files, bool local);
  void SetSubMenuPictures(const std::array<std::u16string, 5>& files, bool local);
  void SetMenuFont(std::u16string_view face) { style_.fontFace = face; }
  void SetFocusOnHover(bool on);

  // Items.
  const MenuItemList& Items() const { return items_; }
  void AppendItem(const BMPMENUINFO& item) { items_.push_back(item); }
  MenuItemList& ItemsToFill() { return items_; }
  void InsertItem(int index, std::u16string_view text, std::int32_t code, std::int32_t iconId, bool enabled);
  void InsertItem(int index, const BMPMENUINFO& item);
  void RemoveItem(int index);
  void RemoveAllItems();
  void SetItemText(int index, std::u16string_view text);

  // The view.
  void RefreshList(int index);
  void ScrollTo(int top);
  void SelectItem(int index, bool makeVisible);
  void EnableRows(bool enable);
  void SetRedraw(bool on) { redraw_ = on; }
  int Top() const { return top_; }
  int Selected() const { return selected_; }
  int RowCount() const { return static_cast<int>(rows_.size()); }
  CBitmapListBtn* RowAt(int row) const;
  bool ScrollBarShown() const { return scrollBarShown_; }
  CSkinScrollBar& ScrollBar() { return scrollBar_; }
  CBtnMenu* OpenSubMenu() const { return subMenu_.get(); }

  // Opens the menu as a popup of the parent with the items it holds now: the first time
  // its windows are made; afterwards the windows a close kept are filled and shown again.
  bool Open(HWND parent);
  // Closes the open sub-menu (and its own), then the window: a menu opened with Open hides
  // its windows and empties its items for the next opening; any other is destroyed. The
  // menu is then no longer the current popup menu.
  void CloseMenu();

  // For the rows.
  bool IsTabStopRow(int row) const;
  bool IsPopupMenu() const { return !style_.fixedList; }
  bool IsRowItemEnabled(int row) const;

 protected:
  // Makes one row object; a list of its own row class overrides it.
  virtual std::unique_ptr<CBitmapListBtn> MakeRow();
  // What a screen reader hears of an item: its text; a list whose rows draw their text in
  // their own way says it in words.
  virtual std::u16string SpokenItemText(int index) const;
  std::vector<std::unique_ptr<CBitmapListBtn>>& Rows() { return rows_; }

  BOOL OnInitDialog() override;
  bool OnPaint() override;
  bool OnEraseBackground(HDC) override { return true; }
  bool OnMouse(const win32::MouseInput& input) override;
  bool OnScroll(const win32::ScrollInput& scroll) override;
  bool OnMouseWheel(const win32::WheelInput& wheel) override;
  bool OnCommand(UINT code, UINT id, HWND control) override;
  bool OnDestroy() override;
  std::optional<LRESULT> OnAppMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  std::optional<LRESULT> OnGetObject(WPARAM flags, LONG objectId) override;
  // The list's keys on a focused row, before the row sees them.
  bool PreTranslateMessage(MSG& message) override;

 private:
  // A key on a focused row: true when the list took it.
  bool OnListKey(UINT key);
  // Screen readers.
  win32::AccessibleDescription Describe() const override;
  int ItemCount() const override { return static_cast<int>(items_.size()); }
  win32::AccessibleDescription DescribeItem(int index) const override;
  RECT ItemRectangle(int index) const override;
  void DoItemDefaultAction(int index) override;

  // The row geometry a layout used; rows are placed again when it changes.
  struct RowGeometry {
    int width = 0;
    int height = 0;
    int marginX = 0;
    int marginY = 0;
    bool operator==(const RowGeometry&) const = default;
  };

  void DestroyForOtherParent();
  void LayOut();
  void ShowAtPosition();
  void HideForNextOpening();
  HBITMAP FaceAt(std::size_t face) const;
  void FitFaces(int height);
  void LayOutRows(int rowCount);
  void AddRow();
  RECT RowPlace(int row) const;
  void StyleRow(CBitmapListBtn& row, const RECT& place);
  void ApplyMask(int height);
  void PlaceScrollBar(const RECT& place);
  void FillRow(int row);
  void DrawRowInto(HDC surface, CBitmapListBtn& row, bool pressed);
  void RepaintRows();
  void PlaceRowIcon(CBitmapListBtn& row, std::int32_t id);
  void ShowScrollBar(bool show);
  void UpdateScrollRange();
  void OnRowCommand(int row, UINT code);
  void Choose(int index);
  void Notify(UINT message, const PackedNotice& notice) const;
  HWND Receiver() const;
  void FollowPointer(POINT clientPoint);
  void OpenSubMenuFor(int row, int index);
  void GiveSubMenuPictures(CBtnMenu& sub, bool fromFiles);
  void CloseSubMenu();
  bool PointerOverSubMenuOrScrollBar(POINT screenPoint) const;
  void MoveSelection(int index);
  CBtnMenu* ParentMenu() const;

  HWND owner_;
  MenuStyle style_;
  int parentItemIndex_ = -1;
  std::shared_ptr<MenuItemList> sourceItems_;
  std::array<UniqueBitmap, 4> pictures_;  // normal, over, down, disabled, as given
  // The pictures stretched to the window's height, when it differs from theirs; kept while
  // the height and the row height stay.
  std::array<UniqueBitmap, 4> stretched_;
  std::pair<int, int> stretchedFor_{-1, -1};  // window height, row height
  UniqueBitmap mask_;  // as given; the outline is made from a copy of the window's height
  // The outline for each window height and row height met so far, and the one the window has.
  std::map<std::pair<int, int>, UniqueRegion> outlines_;
  std::pair<int, int> appliedOutline_{-1, -1};
  std::array<std::u16string, 5> subMenuFiles_;
  bool localPictures_ = false;
  UniqueBitmap scrollBarBitmap_;

  MenuItemList items_;
  int top_ = 0;
  int selected_ = kNoItem;
  int highlightedRow_ = -1;
  bool redraw_ = true;
  int itemHeight_ = 0;
  int rowWidth_ = 0;
  int windowWidth_ = 0;
  int windowHeight_ = 0;
  bool keepWindows_ = false;  // opened with Open: closing hides the windows
  RowGeometry rowGeometry_;
  std::vector<std::unique_ptr<CBitmapListBtn>> rows_;
  std::vector<std::unique_ptr<CBitmapListBtn>> spareRows_;  // hidden, for a longer list
  CSkinScrollBar scrollBar_;
  RECT scrollBarPlace_{};
  bool scrollBarShown_ = false;
  bool rowsEnabled_ = true;
  bool rowsShown_ = false;
  std::unique_ptr<CBtnMenu> subMenu_;       // the open sub-menu
  std::unique_ptr<CBtnMenu> spareSubMenu_;  // the last one closed, its windows hidden
  int subMenuItem_ = kNoItem;
  // Which pictures the sub-menu object holds: none yet, this menu's, or the macro files.
  enum class SubMenuPictures { None, Parent, Files } subMenuPictures_ = SubMenuPictures::None;
  PictureSource background_;
  BackBuffer buffer_;
  win32::AccessibleAnswer accessible_;
};

// The popup menu an owner has created and not yet closed; AddMenuItem and AddSubMenuItem
// act on it.
CBtnMenu*& CurrentPopupMenu();
void AddMenuItem(std::u16string_view text, std::int32_t code, std::int32_t iconId = 0, std::int32_t iconMask = 0,
                 bool enabled = true);
// Adds a sub-item to item `parentIndex` of the current popup menu; nothing when there is
// no such item.
void AddSubMenuItem(int parentIndex, std::u16string_view text, std::int32_t code, std::int32_t iconId = 0,
                    std::int32_t iconMask = 0, bool enabled = true);

// Makes the picture `height` tall, keeping its first and last `border` rows.
void StretchMenuPicture(UniqueBitmap& picture, int border, int height);

}  // namespace vespera

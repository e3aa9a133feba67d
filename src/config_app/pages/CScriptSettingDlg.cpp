/*
 * The macro page holds three lists: a numbered slot list of the mouse's stored macros with a usage
 * gauge, an event list showing the macro being edited in edit_, and a folder list (tree_) of macro
 * files under DataFolder()'s Macros folder. Tool buttons add steps, and record/stop run recorder_,
 * which feeds hook input into the editor while ApplyEnableRules locks the rest of the page. Drags
 * by mouse and by keyboard (keyDrag_) both end in OnDrop, which classifies the target, takes the
 * source's macro with TakeSourceRecord and saves it to a slot, a file or the editor, or deletes it
 * on the trash. usedSlotSet_ backs the gauge, and slotsToResend_ remembers slots stored while the
 * mouse was not answering so that they are stored again once it is back. The in-place editors
 * report through WM_EDIT_DONE, and editedItem_ holds their item until then.
 */
#include "config_app/pages/CScriptSettingDlg.h"

#include "common/DebugLog.h"
#include "common/FileUtilities.h"
#include "common/Folders.h"
#include "common/FormatText.h"
#include "common/SkinResources.h"
#include "config_app/core/ConfigMessages.h"
#include "macro/core/MacroDrops.h"
#include "macro/core/SlotNaming.h"
#include "macro_lists/ListFill.h"
#include "macro_lists/MacroImages.h"
#include "macro_lists/core/EventRowText.h"
#include "macro_lists/core/SlotRowText.h"
#include "platform/win32/FileDialog.h"
#include "platform/win32/WideText.h"
#include "recording/CHookDlg.h"
#include "recording/CKeyboardDlg.h"
#include "recording/LoadHookLibrary.h"
#include "recording/PointerOnButtons.h"
#include "settings/MacroFiles.h"
#include "settings/SlotStore.h"
#include "skin/SkinText.h"

#include <commdlg.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vespera {

namespace {

constexpr std::u16string_view kSection = u"SCRIPT_SETTING";
constexpr COLORREF kCaptionColour = RGB(214, 219, 228);
constexpr COLORREF kDisabledCaptionColour = RGB(82, 88, 100);
constexpr COLORREF kGaugeColour = RGB(150, 250, 0);
constexpr COLORREF kFieldText = RGB(255, 255, 255);
constexpr COLORREF kFieldBackground = RGB(17, 19, 23);
// The folder picture's left offset within a row, in pixels.
constexpr int kFolderPictureLeft = 10;
// The description and the pattern, each ending in a null. The array's own final null ends the
// list, as the common dialog expects.
constexpr wchar_t kMacroFilter[] = L"Macro File(*.mcm)\0*.mcm\0";

// Describes one tool button: its skin key, tooltip key, drag picture and the drag ID that also
// identifies the tool.
struct ToolKey {
  std::u16string_view key;
  std::u16string_view tip;
  std::u16string_view image;  // key of the drag picture in skin section MACRO
  int dragId;
};

// Entry t describes tools_[t].
constexpr std::array<ToolKey, 6> kTools = {{
    {u"BUTTON_WAIT", u"STR_TIP_WAIT", u"TIME", kWaitToolDragId},
    {u"BUTTON_KEY_PRESS", u"STR_TIP_KEY_PRESS", u"PRESS", kKeyPressToolDragId},
    {u"BUTTON_KEY_RELEASE", u"STR_TIP_KEY_RELEASE", u"RELEASE", kKeyReleaseToolDragId},
    {u"BUTTON_MOUSE_PRESS", u"STR_TIP_MOUSE_PRESS", u"MOUSE_PRESS", kMousePressToolDragId},
    {u"BUTTON_MOUSE_RELEASE", u"STR_TIP_MOUSE_RELEASE", u"MOUSE_RELEASE", kMouseReleaseToolDragId},
    {u"BUTTON_SCROLL", u"STR_TIP_SCROLL", u"WHEEL", kWheelToolDragId},
}};

// Slot list, folder list, event list, trash.
constexpr std::array<std::u16string_view, 4> kHintKeys = {u"BUTTON_IMPORT_FW", u"BUTTON_IMPORT_HD", u"BUTTON_IMPORT_EVT",
                                                          u"BUTTON_IMPORT_TRASH"};

// List notices carry the item index in the high word of wParam.
int ItemOf(WPARAM wParam) { return static_cast<int>(HIWORD(wParam)); }

void CloseOpenPopupMenuIfAny() {
  if (CBtnMenu* menu = CurrentPopupMenu()) menu->CloseMenu();
}

void SetVisible(const CBitmapBtn& button, bool visible) {
  if (button.Handle() == nullptr) return;
  ShowWindow(button.Handle(), visible ? SW_SHOWNA : SW_HIDE);
}

void Enable(HWND window, bool enabled) {
  if (window != nullptr) EnableWindow(window, enabled ? TRUE : FALSE);
}

// A step's event code is a keyboard code unless it names a mouse button or the wheel.
InputKind CaptureKindOf(const MacroEvent& event) {
  if (event.code == kWheelEvent) return InputKind::Wheel;
  if (event.code >= kLeftButtonEvent && event.code <= kSideButton5Event) return InputKind::MouseButton;
  return InputKind::Keyboard;
}

std::u16string_view PromptSectionOf(InputKind kind) {
  switch (kind) {
    case InputKind::MouseButton: return u"HOOK_MOUSE";
    case InputKind::Wheel: return u"HOOK_WHEEL";
    // Everything that is neither a mouse button nor the wheel is prompted as a keyboard step.
    default: return u"HOOK_KB";
  }
}

// "%02.02f" and a percent sign.
std::u16string Percentage(double value) {
  // 37.5 becomes "37.50%" and 5 becomes "5.00%". The ASCII output is widened byte by byte to
  // UTF-16.
  char text[32] = {};
  std::snprintf(text, sizeof text, "%02.02f%%", value);
  return std::u16string(text, text + std::strlen(text));
}

}  // namespace

// HTTRANSPARENT hands the pointer to the window below, so a hint over a list never catches a drop
// meant for that list.
std::optional<LRESULT> CDropHint::OnHitTest(POINT) { return HTTRANSPARENT; }

// The lists start without a parent. The gauge brush is created once and used on every paint.
CScriptSettingDlg::CScriptSettingDlg(std::u16string_view skinFolder)
    : CSettingPage(skinFolder, kSection),
      slots_(nullptr),
      events_(nullptr),
      files_(nullptr),
      gaugeBrush_(CreateSolidBrush(kGaugeColour)) {}

CScriptSettingDlg::~CScriptSettingDlg() = default;

std::u16string CScriptSettingDlg::PageText(std::u16string_view key) const {
  return Skin().language.LookupText(kSection, key);
}

void CScriptSettingDlg::Attach(const SettingsSession& session) {
  // The session is copied, so later lookups go through session_ and not the caller's object.
  session_.emplace(session);
  macroText_ = session.macroText;
  UpdateFileButtons();
  // The file buttons and slot list only change once their windows exist, because both return early
  // before LoadSkin.
  RefreshSlotList();
}

// --- set-up ---

void CScriptSettingDlg::LoadSkin() {
  CSettingPage::LoadSkin();
  // Texts from the session win. The skin's STR_MACRO is used only when none came.
  if (macroText_.empty()) macroText_ = PageText(u"STR_MACRO");
  folder_ = std::make_unique<MacroFolder>(
      DataFolder() + u"Macros" + kPathSeparator,
      MacroFolderTexts{.newMacro = PageText(u"STR_SCRIPT"), .newFolder = PageText(u"STR_SCRIPT_PATH")});
  // The result is ignored: a folder that already exists makes this call fail harmlessly.
  CreateDirectoryW(win32::Wide(folder_->Root()), nullptr);
  // recorder_ must exist before CreateButtons, which sets its delay mode.
  recorder_ = std::make_unique<MacroRecorder>(static_cast<RecorderHost&>(*this), Skin().language,
                                              [] { return static_cast<std::uint32_t>(GetTickCount()); });
  recorder_->SetHookApi(LoadHookLibrary());
  DrawHeadings();
  // The lists come before the buttons, because the new-folder button's drag ID counts the folder
  // list's rows.
  CreateLists();
  CreateButtons();
  CreateTools();
  // An empty path selects nothing after the build.
  RebuildFolderList({});
  SetRecording(false);
  RefreshEventList();
  if (DebugFlag()) DebugLogText(SkinSectionName() + u"Skin Finish ");
}

// The lists' headings and the event list's column pictures are part of the page's picture.
void CScriptSettingDlg::DrawHeadings() {
  if (NormalPicture() == nullptr) return;
  const win32::PictureSurface surface(nullptr, NormalPicture());
  SetBkMode(surface.get(), TRANSPARENT);
  SkinDocuments& documents = Skin();
  // The headings are drawn into the page picture, so they cost no windows.
  for (std::u16string_view key : {u"STR_SLOTS", u"STR_MACRO_EDITOR", u"STR_FOLDER"}) {
    DrawSkinString(documents.layout, documents.language, kSection, key, surface.get(),
                   DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  }
}

void CScriptSettingDlg::CreateLists() {
  CreateList(slots_, u"LIST_NAME", kSlotClickNotice, PageText(u"STR_SLOTS"));
  // The event list's images must be loaded before the list and its column pictures are created.
  events_.LoadImages();
  CreateList(events_, u"LIST_MACRO", kEventClickNotice, PageText(u"STR_MACRO_EDITOR"));
  CreateList(files_, u"LIST_SCRIPT_NAME", kMenuClickNotice, PageText(u"STR_FOLDER"));
  MakeRowsDraggable(slots_, kSlotRowDragBase, DragPlace::SlotRow);
  MakeRowsDraggable(events_, kEventRowDragBase, DragPlace::EventRow);
  MakeRowsDraggable(files_, kFolderRowDragBase, DragPlace::FolderRow);
  GiveFolderRowsTheirPictures();
  // The column headings stand above the event list.
  const Placement place = ParsePlacement(Skin().layout.LookupText(kSection, u"LIST_MACRO"));
  // The columns are drawn just above the list: a list at top 120 with columns 20 high gets them at
  // y 100.
  const SIZE columns = events_.Images().ColumnSize(ColumnPicture::Item);
  if (NormalPicture() != nullptr && columns.cy > 0) {
    const win32::PictureSurface surface(nullptr, NormalPicture());
    events_.Images().DrawColumns(surface.get(), place.left, place.top - columns.cy);
  }
}

void CScriptSettingDlg::CreateList(CBtnMenu& list, std::u16string_view key, UINT firstNotice,
                                   std::u16string_view name) {
  MenuSkin skin;
  skin.Load({SkinFolder(), key, kSection, key});
  skin.Apply(list);
  MenuStyle& style = list.Style();
  style.fixedList = true;
  style.allRows = true;
  style.accessibleName = name;
  const Placement place = ParsePlacement(Skin().layout.LookupText(kSection, key));
  style.position = {place.left, place.top};
  // Each list with a notice of its own gets three consecutive codes: click, double-click and a
  // third action. The folder list passes kMenuClickNotice and keeps whatever notices its loaded
  // style holds.
  if (firstNotice != kMenuClickNotice) {
    style.clickNotice = firstNotice;
    style.doubleClickNotice = firstNotice + 1;
    style.thirdNotice = firstNotice + 2;
  }
  // Only the slot list numbers its rows.
  if (&list == &slots_) style.numbering = true;
  list.CreateFromTemplate(Handle(), kChildTemplate);
}

// A folder's row shows an open or a closed folder at its left, inside the text offset.
void CScriptSettingDlg::GiveFolderRowsTheirPictures() {
  // Both pictures are loaded even when there are no rows, since later fills need them.
  const std::u16string pictures = MacroPictureFolder(Skin().programFolder);
  LoadPicture(pictures + Skin().skin.LookupText(u"MACRO", u"FOLDER_OPEN"), folderOpen_);
  LoadPicture(pictures + Skin().skin.LookupText(u"MACRO", u"FOLDER_CLOSED"), folderClosed_);
  const SIZE icon = PictureSize(folderOpen_.get());
  // With no picture, or no rows to measure, the rows get no icons.
  if (icon.cx <= 0 || files_.RowCount() == 0) return;
  RECT row{};
  // The first row's height is used for all rows. A 24-pixel row with a 16-pixel icon places it 4
  // pixels down.
  GetClientRect(files_.RowAt(0)->Handle(), &row);
  for (int r = 0; r < files_.RowCount(); ++r) {
    files_.RowAt(r)->SetRowIcons(folderOpen_.get(), folderClosed_.get(), {0, 0, icon.cx, icon.cy}, kFolderPictureLeft,
                                 (row.bottom - icon.cy) / 2);
  }
}

// The rows take what the keyboard's drops take (AcceptsDrop): their place's range.
void CScriptSettingDlg::MakeRowsDraggable(CBtnMenu& list, int dragBase, DragPlace place) {
  // A place without a drop range gets an empty DropRange{}.
  const DropRange accepted = DropRangeOf(place).value_or(DropRange{});
  for (int r = 0; r < list.RowCount(); ++r) {
    CBitmapListBtn* row = list.RowAt(r);
    row->SetDragSource(true);
    // IDs count visible rows, not items. That is why OnDrop and TakeSourceRecord add the list's
    // Top() to the row.
    row->SetDragId(dragBase + r);
    row->SetDropRange(accepted.minimum, accepted.maximum);
  }
}

void CScriptSettingDlg::CreateButtons() {
  const auto create = [this](CBitmapBtn& button, std::u16string_view key, bool hasText) {
    CreateSkinButton(button, {.section = kSection, .key = key, .pictures = &Section(), .parent = Handle(),
                              .hasText = hasText});
    button.SetTextColour(ButtonFace::Normal, kCaptionColour);
    button.SetTextColour(ButtonFace::Disabled, kDisabledCaptionColour);
  };
  create(record_, u"BUTTON_REC", true);
  // The stop button takes the record button's place with pictures of its own.
  create(stop_, u"BUTTON_REC", false);
  LoadPicture(PictureFolder() + u"StopNormal.jpg", stop_.Face(ButtonFace::Normal));
  LoadPicture(PictureFolder() + u"StopOver.jpg", stop_.Face(ButtonFace::Over));
  // The down face reuses the over picture.
  LoadPicture(PictureFolder() + u"StopOver.jpg", stop_.Face(ButtonFace::Down));
  SetWindowTextW(stop_.Handle(), win32::Wide(PageText(u"STR_STOP")));
  create(clear_, u"BUTTON_CLEAR", true);
  create(recordDelays_, u"BUTTON_REC_DELAY", true);
  // The toggle starts checked, which matches the MeasureWaits mode set next. OnCommand keeps the
  // two in step afterwards.
  recordDelays_.SetToggle(1);
  recordDelays_.SetChecked(true);
  recorder_->SetDelayMode(DelayMode::MeasureWaits);
  create(trash_, u"BUTTON_TRASH", false);
  // The trash is a drop target with its own ID and the range DropRangeOf gives it.
  trash_.SetDragId(kTrashDragId);
  const DropRange trashAccepts = DropRangeOf(DragPlace::Trash).value_or(DropRange{});
  trash_.SetDropRange(trashAccepts.minimum, trashAccepts.maximum);
  trash_.SetTooltip(PageText(u"STR_TIP_TRASH"));
  SetWindowTextW(trash_.Handle(), win32::Wide(PageText(u"STR_TIP_TRASH")));
  create(export_, u"BUTTON_EXPORT", true);
  create(import_, u"BUTTON_IMPORT", true);
  create(newFolder_, u"BUTTON_SCRIPT_NEW", true);
  // Its drag ID is one past the folder list's last row. A drop that arrives as that row reaches
  // SaveToFolder with row equal to RowCount(), finds no entry, and saves into a new folder.
  newFolder_.SetDragId(kFolderRowDragBase + files_.RowCount());
  newFolder_.SetDropRange(kTrashAcceptsFirst, kTrashAcceptsLast);
  // The hints start hidden and disabled. ShowHints shows them only during a drag.
  for (std::size_t h = 0; h < hints_.size(); ++h) {
    create(hints_[h], kHintKeys[h], true);
    SetVisible(hints_[h], false);
    Enable(hints_[h].Handle(), false);
  }
}

void CScriptSettingDlg::CreateTools() {
  const std::u16string pictures = MacroPictureFolder(Skin().programFolder);
  for (std::size_t t = 0; t < tools_.size(); ++t) {
    CBitmapBtn& tool = tools_[t];
    CreateSkinButton(tool, {.section = kSection, .key = kTools[t].key, .pictures = &Section(), .parent = Handle()});
    tool.SetDragSource(true);
    tool.SetDragId(kTools[t].dragId);
    // The picture shown while the tool is dragged is named in skin section MACRO.
    tool.SetDragImageFile(pictures + Skin().skin.LookupText(u"MACRO", kTools[t].image));
    tool.SetTooltip(PageText(kTools[t].tip));
    // The window text repeats the tooltip for readers that use window text.
    SetWindowTextW(tool.Handle(), win32::Wide(PageText(kTools[t].tip)));
  }
}

// --- enable rules ---

// Without a mouse the controls make way for the page's card that says so.
void CScriptSettingDlg::EnableControls(bool enabled) const {
  // With no window there are no children to show or hide.
  if (Handle() == nullptr) return;
  for (HWND child = GetWindow(Handle(), GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    // Disabling hides every child. Enabling shows only the controls listed below, so record, stop
    // and the hints are left to their own rules.
    if (!enabled) ShowWindow(child, SW_HIDE);
  }
  if (!enabled) return;
  const auto show = [](const CBitmapBtn& button) { SetVisible(button, true); };
  for (const CBtnMenu* list : {static_cast<const CBtnMenu*>(&slots_), static_cast<const CBtnMenu*>(&events_), &files_}) {
    if (list->Handle() != nullptr) ShowWindow(list->Handle(), SW_SHOWNA);
  }
  for (const CBitmapBtn* button : {&clear_, &recordDelays_, &trash_, &export_, &import_, &newFolder_}) show(*button);
  for (const CBitmapBtn& tool : tools_) show(tool);
  ApplyEnableRules();
  // Posting lets ResendSlots run after the page has finished enabling, from the message loop.
  if (slotsToResend_.any()) PostMessageW(Handle(), WM_RESEND_SLOTS, 0, 0);
}

// While recording only the stop and clear buttons work; the slot list needs the mouse.
void CScriptSettingDlg::ApplyEnableRules() const {
  // Record and stop trade places only while connected. Otherwise EnableControls has hidden both.
  const bool recording = Recording();
  const bool connected = Connected();
  if (connected) {
    SetVisible(record_, !recording);
    SetVisible(stop_, recording);
  }
  // The slot list needs no recording, a connected mouse and an open driver.
  Enable(slots_.Handle(), !recording && connected && session_ && session_->driver.IsOpen());
  Enable(events_.Handle(), !recording);
  Enable(files_.Handle(), !recording);
  for (const CBitmapBtn& tool : tools_) Enable(tool.Handle(), !recording);
  // The trash stays as it is: nothing can be dragged while recording, and its disabled face
  // is the drop hint's.
  for (const CBitmapBtn* button : {&recordDelays_, &newFolder_}) Enable(button->Handle(), !recording);
  Enable(record_.Handle(), !recording);
  Enable(stop_.Handle(), recording);
  Enable(clear_.Handle(), true);
  // Export and import are only switched off here. Once recording stops, UpdateFileButtons sets
  // them again from the selection.
  if (recording) {
    Enable(export_.Handle(), false);
    Enable(import_.Handle(), false);
  }
}

void CScriptSettingDlg::SetRecording(bool on) {
  if (!recorder_) return;
  if (on) {
    // The page window's handle goes to the recorder as it starts.
    recorder_->Start(reinterpret_cast<WindowHandle>(Handle()));
  } else {
    recorder_->Stop();
    // Runs after Stop, so Recording() is false and UpdateFileButtons does not return early.
    UpdateFileButtons();
  }
  ApplyEnableRules();
  // The stop button takes the focus, so the keyboard can end the recording it started.
  if (on && IsWindowVisible(stop_.Handle())) SetFocus(stop_.Handle());
  // The main window learns the new state as 1 or 0 in wParam.
  PostMessageW(MainWindow(), WM_RECORDING_STATE, on ? 1 : 0, 0);
}

void CScriptSettingDlg::UpdateFileButtons() {
  // While recording the buttons stay as ApplyEnableRules left them.
  if (files_.Handle() == nullptr || Recording()) return;
  bool isFolder = false;
  // Export needs a selected file. Import is offered when nothing or a folder is selected, matching
  // what Import itself accepts.
  const bool selectedFile = FolderEntry(files_.Selected(), &isFolder).has_value() && !isFolder;
  Enable(export_.Handle(), selectedFile);
  Enable(import_.Handle(), !selectedFile);
}

// --- lists ---

void CScriptSettingDlg::RefreshSlotList() {
  if (!session_ || slots_.Handle() == nullptr) return;
  const int selected = slots_.Selected();
  // The gauge is counted from the files the list has just read.
  usedSlotSet_ = FillSlotList(slots_, Skin().language, session_->profiles, macroText_);
  // The previous selection is kept, or row 0 when there was none.
  slots_.SelectItem(selected >= 0 ? selected : 0, false);
  InvalidateGauge();
}

void CScriptSettingDlg::UpdateSlotRow(int slot) {
  // Slots outside the list's items are ignored.
  if (!session_ || slot < 0 || slot >= static_cast<int>(slots_.Items().size())) return;
  MacroRecord record;
  LoadSlot(slot, record, macroText_);
  const int events = CountDeviceEvents(record);
  slots_.SetItemText(slot, SlotRowText(Skin().language, record.name, slot, events,
                                       SlotProfileMask(session_->profiles, slot)));
  // A slot counts as used when its file holds at least one event for the device.
  usedSlotSet_[static_cast<std::size_t>(slot)] = events > 0;
  InvalidateGauge();
}

// Every slot file read again, as the gauge's count after a click on the slot list.
void CScriptSettingDlg::CountUsedSlots() {
  MacroRecord record;
  // Reads all kSlotCount files, unlike UpdateSlotRow, which reads one.
  for (int slot = 0; slot < kSlotCount; ++slot) {
    LoadSlot(slot, record, macroText_);
    usedSlotSet_[static_cast<std::size_t>(slot)] = CountDeviceEvents(record) > 0;
  }
  InvalidateGauge();
}

void CScriptSettingDlg::InvalidateGauge() const {
  if (Handle() == nullptr) return;
  const Placement place = ParsePlacement(Skin().layout.LookupText(kSection, u"MEMORY_RECT"));
  RECT area{place.left, place.top, place.right, place.bottom};
  // An empty MEMORY_RECT starts the union at zero, so only the gauge's parts decide the area.
  if (IsRectEmpty(&area)) area = {0, 0, 0, 0};
  for (std::u16string_view key : {u"MEMORY_USED", u"MEMORY_USED_TIP", u"MEMORY_FREE_TIP"}) {
    const Placement part = ParsePlacement(Skin().layout.LookupText(kSection, key));
    const RECT partArea{part.left, part.top, part.right, part.bottom};
    UnionRect(&area, &area, &partArea);
  }
  // FALSE leaves the background unerased. The overlay repaints over it.
  InvalidateRect(Handle(), &area, FALSE);
}

void CScriptSettingDlg::RefreshEventList() {
  if (events_.Handle() == nullptr) return;
  const int selected = events_.Selected();
  // The count is taken again before the fill, so the list matches the record after any edit.
  edit_.Recount();
  FillEventList(events_, Skin().language, edit_.Record(), edit_.Count());
  const int count = static_cast<int>(events_.Items().size());
  // The old selection is kept only while it is still in range; otherwise the list keeps its scroll
  // position.
  const bool keep = selected >= 0 && selected < count;
  events_.RefreshList(keep ? selected : events_.Top());
  if (keep) events_.SelectItem(selected, false);
}

// Rebuilds the tree from the disk, keeping the first row in view, and selects the entry
// with the path when there is one.
void CScriptSettingDlg::RebuildFolderList(const std::u16string& select) {
  if (!folder_ || files_.Handle() == nullptr) return;
  // A rebuild changes what each row names, so a keyboard pick-up from this list is dropped first.
  ForgetFolderPickUp();
  const int top = files_.Top();
  // Redraw stays off during the build, so the list is not painted half-filled.
  files_.SetRedraw(false);
  tree_.BuildFileTree(folder_->Root(), &filesView_);
  tree_.FillFileList(-1, &filesView_);
  files_.SetRedraw(true);
  // Scrolling back to the old top keeps the first row in view across the rebuild.
  files_.ScrollTo(top);
  files_.RefreshList(top);
  if (!select.empty()) tree_.SelectPath(select);
  UpdateFileButtons();
}

std::optional<std::u16string> CScriptSettingDlg::FolderEntry(int item, bool* isFolder) const {
  // Returns nullopt for a negative item, or for an item that has no path. isFolder is written only
  // when a path is found.
  if (item < 0) return std::nullopt;
  std::u16string path;
  const bool folder = tree_.FindEntry(item, true, path);
  if (path.empty()) return std::nullopt;
  if (isFolder != nullptr) *isFolder = folder;
  return path;
}

// --- the gauge ---

void CScriptSettingDlg::DrawOverlay(HDC surface) {
  // The gauge is drawn only while the mouse is connected, under the base overlay.
  if (Connected()) DrawGauge(surface);
  CSettingPage::DrawOverlay(surface);
}

void CScriptSettingDlg::DrawGauge(HDC surface) const {
  MarkupDoc& layout = Skin().layout;
  const int usedSlots = static_cast<int>(usedSlotSet_.count());
  const Placement bar = ParsePlacement(layout.LookupText(kSection, u"MEMORY_USED"));
  if (bar.Width() > 0) {
    // Integer division rounds the fill down: a 200-pixel bar with a quarter of the slots used
    // fills 50 pixels.
    const RECT used{bar.left, bar.top, bar.left + bar.Width() * usedSlots / kSlotCount, bar.bottom};
    FillRect(surface, &used, gaugeBrush_.get());
  }
  const double usedShare = usedSlots * 100.0 / kSlotCount;
  const struct {
    std::u16string_view key;
    double percent;
  } texts[] = {{u"MEMORY_USED_TIP", usedShare}, {u"MEMORY_FREE_TIP", 100.0 - usedShare}};
  SetBkMode(surface, TRANSPARENT);
  for (const auto& text : texts) {
    const std::u16string label = PageText(text.key) + u" " + Percentage(text.percent);
    DrawSkinText(layout, kSection, text.key, label, surface, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
}

// --- commands ---

bool CScriptSettingDlg::OnCommand(UINT code, UINT id, HWND control) {
  // Commands without a control go to the base class.
  if (control == nullptr) return CSettingPage::OnCommand(code, id, control);
  if (control == record_.Handle() && code == BN_CLICKED) {
    SetRecording(true);
  } else if (control == stop_.Handle() && code == BN_CLICKED) {
    SetRecording(false);
  } else if (control == clear_.Handle() && code == BN_CLICKED) {
    ClearMacro();
  } else if (control == recordDelays_.Handle()) {
    // Checked measures the waits between inputs. Unchecked records none. The toggle is handled for
    // any code.
    if (recorder_) {
      recorder_->SetDelayMode(recordDelays_.IsChecked() ? DelayMode::MeasureWaits : DelayMode::NoWaits);
    }
  } else if (const int tool = ToolOf(control); tool != 0) {
    // By keyboard (or a click without a drag) a tool's step goes in after the selected
    // row, at the end when none is selected.
    if (code == BN_CLICKED) InsertToolStep(tool, kMacroEventCount);
  } else if (control == export_.Handle() && code == BN_CLICKED) {
    Export();
  } else if (control == import_.Handle() && code == BN_CLICKED) {
    Import();
  } else if (control == newFolder_.Handle() && code == BN_CLICKED) {
    NewFolder();
  } else {
    return CSettingPage::OnCommand(code, id, control);
  }
  return true;
}

// A tool's drag ID is also its identity. 0 means the control is not a tool.
int CScriptSettingDlg::ToolOf(HWND control) const {
  for (const CBitmapBtn& tool : tools_) {
    if (tool.Handle() == control) return tool.DragId();
  }
  return 0;
}

void CScriptSettingDlg::ClearMacro() {
  edit_.Clear();
  RefreshEventList();
  // Keys held on the on-screen keyboard are released, since the steps that pressed them are gone.
  if (keyboard_ != nullptr) keyboard_->ReleaseAllKeys();
}

// --- messages ---

std::optional<LRESULT> CScriptSettingDlg::OnAppMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Hook input is checked before the switch, because its messages are recognised by
  // IsHookInputMessage rather than by fixed values.
  if (IsHookInputMessage(message)) {
    OnHookInput(wParam, lParam);
    return 0;
  }
  switch (message) {
    case WM_MACRO_DRAG_START: OnDragStart(static_cast<int>(lParam)); return 0;
    // The end of a drag only starts the hint timer, so the hints stay up briefly and then go.
    case WM_MACRO_DRAG_END: SetTimer(Handle(), kDropHintTimer, kDropHintMilliseconds, nullptr); return 0;
    case WM_MACRO_DROP: OnDrop(static_cast<int>(wParam), static_cast<int>(lParam)); return 0;
    case WM_KEYBOARD_KEY: OnKeyboardKey(wParam, lParam); return 0;
    case WM_RESEND_SLOTS: ResendSlots(); return 0;
    case WM_EDIT_DONE: OnEditDone(wParam, lParam); return 0;
    // A click on the folder list closes any open popup menu and sets the file buttons from the new
    // selection.
    case kMenuClickNotice:
      CloseOpenPopupMenuIfAny();
      UpdateFileButtons();
      return 0;
    case kMenuDoubleClickNotice: OpenFileRename(ItemOf(wParam)); return 0;
    // The third notice opens or closes a folder, which changes what the rows name.
    case kMenuThirdNotice:
      CloseOpenPopupMenuIfAny();
      ForgetFolderPickUp();
      tree_.ToggleFolder(ItemOf(wParam));
      UpdateFileButtons();
      return 0;
    // A slot click re-reads every slot file for the gauge.
    case kSlotClickNotice:
      CloseOpenPopupMenuIfAny();
      CountUsedSlots();
      return 0;
    case kSlotDoubleClickNotice: OpenSlotRename(ItemOf(wParam)); return 0;
    case kEventDoubleClickNotice: OnEventDoubleClick(ItemOf(wParam)); return 0;
    // These notices need no action, but are taken so the base class does not see them.
    case kEventClickNotice:
    case kSlotThirdNotice:
    case kEventThirdNotice: return 0;
    default: return CSettingPage::OnAppMessage(message, wParam, lParam);
  }
}

bool CScriptSettingDlg::OnTimer(UINT_PTR id) {
  if (id != kDropHintTimer) return CSettingPage::OnTimer(id);
  // The hint timer fires once: it is killed before the hints hide.
  KillTimer(Handle(), kDropHintTimer);
  ShowHints(false, false);
  return true;
}

bool CScriptSettingDlg::PreTranslateMessage(MSG& message) {
  // Drop keys are tried before the base class, so Delete and the Ctrl keys act on rows and tools
  // before dialog navigation sees them.
  if (message.message == WM_KEYDOWN && OnDropKey(static_cast<unsigned>(message.wParam))) return true;
  return CSettingPage::PreTranslateMessage(message);
}

bool CScriptSettingDlg::OnDestroy() {
  // The hint timer and the recorder stop, and the open editors go, before the base class destroys
  // the page.
  KillTimer(Handle(), kDropHintTimer);
  if (recorder_) recorder_->Stop();
  fileRename_.reset();
  slotRename_.reset();
  waitEditor_.reset();
  return CSettingPage::OnDestroy();
}

void CScriptSettingDlg::OnHookInput(WPARAM wParam, LPARAM lParam) {
  if (!recorder_) return;
  // The list is refilled only when the recorder reports that it recorded the input.
  if (recorder_->OnHookInput({wParam, lParam}) == RecordOutcome::Recorded) RefreshEventList();
}

void CScriptSettingDlg::AppendStep(const MacroEvent& step, std::uint32_t waitBefore) {
  // Position -1 appends the step at the end.
  edit_.InsertEvent(-1, step, waitBefore);
}

bool CScriptSettingDlg::PointerOnEditorButtons() {
  // The recorder asks whether the pointer is over record, stop or clear.
  return PointerOnButtons(MainWindow(), {record_.Handle(), stop_.Handle(), clear_.Handle()});
}

// A key of the on-screen keyboard goes in after the selected step (at the end when none is).
void CScriptSettingDlg::OnKeyboardKey(WPARAM code, LPARAM down) {
  MacroEvent step;
  // Only the low byte of wParam is the key code.
  step.code = static_cast<std::uint8_t>(code & 0xFF);
  // lParam 0 means key up, giving flag 1 (release); any other value gives flag 0 (press), the same
  // flags the tools use.
  step.flag = down == 0 ? 1 : 0;
  // The position is the selected row, or -1 for the end when none is selected.
  const int item = edit_.InsertEvent(events_.Selected(), step, 0);
  RefreshEventList();
  events_.SelectItem(item, true);
}

// --- drag and drop ---

// A drag by mouse takes the place of a pick-up by keyboard.
void CScriptSettingDlg::OnDragStart(int source) {
  // Any keyboard pick-up is put down, so the two kinds of drag never overlap.
  keyDrag_.PutDown();
  ShowHintsFor(source);
}

void CScriptSettingDlg::ShowHintsFor(int source) {
  switch (HintsForDragStart(source)) {
    case DropHints::EventList: ShowHints(true, false); break;
    case DropHints::StoresAndTrash: ShowHints(false, true); break;
    case DropHints::None: break;
  }
}

void CScriptSettingDlg::ShowHints(bool eventList, bool stores) {
  // hints_ follows kHintKeys: slot list, folder list, event list, trash. A drag toward the stores
  // shows three hints, a drag toward the editor shows one.
  const bool shown[] = {stores, stores, eventList, stores};
  for (std::size_t h = 0; h < hints_.size(); ++h) {
    SetVisible(hints_[h], shown[h]);
    // Painted at once, since a drag can be running while the hints appear.
    if (shown[h]) UpdateWindow(hints_[h].Handle());
  }
}

void CScriptSettingDlg::OnDrop(int source, int target) {
  // A drop on itself does nothing, and nothing is dropped without a session.
  if (source == target || !session_) return;
  const DragEnd to = ClassifyDragId(target);
  // The trash is checked first because it needs no record from the source.
  if (to.place == DragPlace::Trash) {
    DropOnTrash(source);
    return;
  }
  MacroRecord record;
  if (!TakeSourceRecord(source, record)) return;
  switch (to.place) {
    // Rows are visible rows: the list's Top() turns a row into its slot.
    case DragPlace::SlotRow: SaveToSlot(record, slots_.Top() + to.row); break;
    case DragPlace::FolderRow: SaveToFolder(record, to.row); break;
    case DragPlace::EventRow: DropOnEventList(source, to.row, record); break;
    default: break;
  }
}

// The macro a drop carries: a slot's, a copy of the one being edited, a file's; a tool
// carries none. False when there is nothing to carry.
bool CScriptSettingDlg::TakeSourceRecord(int source, MacroRecord& record) const {
  const DragEnd from = ClassifyDragId(source);
  switch (from.place) {
    // The drop fails if the slot file cannot be read.
    case DragPlace::SlotRow: return LoadSlot(slots_.Top() + from.row, record, macroText_);
    case DragPlace::EventRow:
      // Dragging the editor carries a copy of its macro, named STR_SCRIPT.
      record = edit_.Record();
      record.name = PageText(u"STR_SCRIPT");
      return true;
    case DragPlace::FolderRow: {
      bool isFolder = false;
      const std::optional<std::u16string> path = FolderEntry(files_.Top() + from.row, &isFolder);
      // A folder carries nothing. Only a file is loaded.
      if (!path || isFolder) return false;
      return LoadMacroFile(record, *path, true, u"");
    }
    // A tool carries an empty record. Its step is made later by InsertToolStep.
    case DragPlace::Tool: return true;
    default: return false;
  }
}

void CScriptSettingDlg::DropOnTrash(int source) {
  const DragEnd from = ClassifyDragId(source);
  switch (from.place) {
    // Storing an empty record empties the slot.
    case DragPlace::SlotRow: StoreIntoSlot(MacroRecord{}, slots_.Top() + from.row); break;
    case DragPlace::EventRow:
      if (edit_.RemoveItem(events_.Top() + from.row)) RefreshEventList();
      break;
    // DeleteEntry asks first.
    case DragPlace::FolderRow: DeleteEntry(files_.Top() + from.row); break;
    default: break;
  }
}

void CScriptSettingDlg::DropOnEventList(int source, int row, const MacroRecord& record) {
  const DragEnd from = ClassifyDragId(source);
  // A tool becomes a step at the drop row. A slot's or a file's macro replaces or extends the
  // edited one. A drop from the event list itself does nothing here.
  if (from.place == DragPlace::Tool) {
    InsertToolStep(source, row);
  } else if (from.place == DragPlace::SlotRow || from.place == DragPlace::FolderRow) {
    edit_.TakeOrAppend(record);
    RefreshEventList();
  }
}

void CScriptSettingDlg::InsertToolStep(int tool, int row) {
  // The position is worked out from the selection, the scroll and the drop row before any prompt
  // runs.
  const int position = edit_.InsertionPosition(events_.Selected(), events_.Top(), row);
  // Nothing is inserted while the edited macro cannot take another tool step.
  if (!edit_.CanInsertToolStep()) return;
  std::optional<MacroEvent> step;
  switch (tool) {
    // A wait step needs no capture and takes kToolWaitMilliseconds.
    case kWaitToolDragId: step = MacroEvent{0, kWaitEvent, 0, kToolWaitMilliseconds, 0}; break;
    case kKeyPressToolDragId:
    case kKeyReleaseToolDragId:
      step = CaptureStep(InputKind::Keyboard, u"HOOK_KB");
      // Press tools give flag 0, release tools flag 1.
      if (step) step->flag = tool == kKeyPressToolDragId ? 0 : 1;
      break;
    case kMousePressToolDragId:
    case kMouseReleaseToolDragId:
      step = CaptureStep(InputKind::MouseButton, u"HOOK_MOUSE");
      if (step) step->flag = tool == kMousePressToolDragId ? 0 : 1;
      break;
    case kWheelToolDragId: step = CaptureStep(InputKind::Wheel, u"HOOK_WHEEL"); break;
    default: break;
  }
  if (step) {
    const int item = edit_.InsertEvent(position, *step, 0);
    RefreshEventList();
    events_.SelectItem(item, true);
    return;
  }
  // A cancelled capture still refreshes the list.
  RefreshEventList();
}

// --- drag and drop by keyboard ---

// Delete, Ctrl+C, Ctrl+V and Escape on a focused row or tool: the drops a mouse makes,
// through the same handler. Other keys, and these elsewhere, go on as before.
bool CScriptSettingDlg::OnDropKey(unsigned key) {
  // The Control and Alt states go with the key. Keys during recording are left to the base class.
  const std::optional<DropKey> dropKey = DropKeyOf(key, GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_MENU) < 0);
  if (!dropKey || Recording()) return false;
  const KeyDrop drop = keyDrag_.OnKey(*dropKey, FocusedDragId(), Tops());
  switch (drop.action) {
    case KeyDrop::Action::PickUp:
      // The hints of a mouse drag that has just ended are cleared, so that its timer does not hide
      // the new ones.
      KillTimer(Handle(), kDropHintTimer);  // a mouse drag's hints would go in a moment
      ShowHints(false, false);
      ShowHintsFor(drop.source);
      return true;
    case KeyDrop::Action::Cancel: ShowHints(false, false); return true;
    case KeyDrop::Action::Drop:
      // The hints stay while the pick-up is still held after the drop.
      if (!keyDrag_.Holding()) ShowHints(false, false);
      OnDrop(drop.source, drop.target);
      return true;
    default: return false;
  }
}

// The drag ID of the focused row of one of the three lists or of the focused tool.
int CScriptSettingDlg::FocusedDragId() const {
  const HWND focus = GetFocus();
  // Returns 0 when nothing has the focus or the focus is neither a tool nor a list row.
  if (focus == nullptr) return 0;
  if (const int tool = ToolOf(focus); tool != 0) return tool;
  for (const CBtnMenu* list : {static_cast<const CBtnMenu*>(&slots_), static_cast<const CBtnMenu*>(&events_),
                               static_cast<const CBtnMenu*>(&files_)}) {
    // Only a row whose parent is the list's window counts.
    if (list->Handle() == nullptr || GetParent(focus) != list->Handle()) continue;
    for (int r = 0; r < list->RowCount(); ++r) {
      if (list->RowAt(r)->Handle() == focus) return list->RowAt(r)->DragId();
    }
  }
  return 0;
}

// The folder list's rows name other entries after a refill or a toggle: a file picked up
// from it is put down rather than taken for another.
void CScriptSettingDlg::ForgetFolderPickUp() {
  // Hints go only when there was a folder pick-up to forget.
  if (keyDrag_.Forget(DragPlace::FolderRow)) ShowHints(false, false);
}

std::optional<MacroEvent> CScriptSettingDlg::CaptureStep(InputKind kind, std::u16string_view section) {
  CHookDlg dialog;
  dialog.SetExpectedKind(kind);
  dialog.SetPromptSection(section);
  // Anything but OK, or a capture with code 0, counts as nothing captured.
  if (dialog.DoModal(MainWindow()) != IDOK) return std::nullopt;
  const MacroEvent& captured = dialog.CapturedEvent();
  if (captured.code == 0) return std::nullopt;
  return captured;
}

// --- slots ---

// A name too long for a slot is cut after a warning; a name another slot holds gets a
// number. An empty name stays empty.
void CScriptSettingDlg::SaveToSlot(MacroRecord record, int slot) {
  // Slots outside 0 to kSlotCount - 1 are ignored.
  if (slot < 0 || slot >= kSlotCount) return;
  if (SlotNameTooLong(record.name)) {
    Warn(u"WRAN_NAME_LEN");
    record.name = CutSlotName(record.name);
  }
  // Other slots' names are read from their files through the callback, so that UniqueSlotName can
  // number a name that is already taken.
  record.name = UniqueSlotName(record.name, slot, [this](int other) {
    MacroRecord held;
    LoadSlot(other, held, macroText_);
    return held.name;
  });
  StoreIntoSlot(record, slot);
}

// The slot file is written whatever the mouse does; a mouse pulled out during the store
// may hold half the macro, so the slot is sent again from its file when the mouse is back.
void CScriptSettingDlg::StoreIntoSlot(const MacroRecord& record, int slot) {
  if (!session_ || slot < 0 || slot >= kSlotCount) return;
  // The file is written first. The result only decides the warning.
  const bool fileWritten = StoreSlot(*session_, record, slot, true);
  // A store while the mouse answers clears the slot's resend mark, and one while it does not sets
  // it.
  slotsToResend_[static_cast<std::size_t>(slot)] = !MouseAnswering();
  UpdateSlotRow(slot);
  if (!fileWritten) Warn(u"STR_SLOT_SAVE_FAILED");
}

void CScriptSettingDlg::ResendSlots() {
  // A store dispatches pending messages, a second notice among them.
  if (resending_ || !session_ || !Connected() || Recording()) return;
  resending_ = true;
  // The loop ends as soon as the mouse stops answering, and the remaining marks wait for the next
  // pass.
  for (int slot = 0; slot < kSlotCount && MouseAnswering(); ++slot) {
    if (!slotsToResend_[static_cast<std::size_t>(slot)]) continue;
    MacroRecord record;
    LoadSlot(slot, record, macroText_);
    // The slot is stored from its own file, which clears its mark if the mouse answers.
    StoreIntoSlot(record, slot);
  }
  resending_ = false;
}

bool CScriptSettingDlg::MouseAnswering() const {
  // Requires a session whose driver is open and still answering.
  return session_ && session_->driver.IsOpen() && !session_->driver.StoppedAnswering();
}

// --- the macro folder ---

void CScriptSettingDlg::SaveToFolder(MacroRecord record, int row) {
  if (!folder_) return;
  MacroFolder::SaveTarget target;
  bool isFolder = false;
  const std::optional<std::u16string> entry =
      row < files_.RowCount() ? FolderEntry(files_.Top() + row, &isFolder) : std::nullopt;
  if (!entry) {
    // With no entry the macro goes into a new folder, and an empty result means none could be
    // made.
    target.folder = folder_->CreateNewFolder();
    if (target.folder.empty()) return;
  } else if (isFolder) {
    target.folder = *entry;
  } else if (!record.name.empty()) {
    // A named macro dropped on a file overwrites that file, but only after a Yes.
    if (!Ask(PageText(u"WRAN_OVERWRITE_SCRIPT"))) return;
    target.overwrite = *entry;
  } else {
    // An unnamed macro goes beside the file: for "A\b.mcm" the folder is "A\".
    target.folder = entry->substr(0, entry->find_last_of(kPathSeparator) + 1);
  }
  bool nameTooLong = false;
  const std::u16string file = folder_->FileForSave(target, record.name, &nameTooLong);
  if (nameTooLong) Warn(u"WRAN_NAME_LEN");
  // The saved file's path is selected after the rebuild.
  RebuildFolderList(folder_->SaveRecord(file, record));
}

void CScriptSettingDlg::NewFolder() {
  if (!folder_) return;
  const std::u16string made = folder_->CreateNewFolder();
  if (made.empty()) return;
  RebuildFolderList(made);
  // The new folder, selected by the rebuild, opens for renaming at once.
  OpenFileRename(files_.Selected());
}

void CScriptSettingDlg::DeleteEntry(int item) {
  const std::optional<std::u16string> entry = FolderEntry(item, nullptr);
  if (!entry || !folder_) return;
  // The question begins with the entry's name, and only a Yes deletes.
  if (!Ask(MacroFolder::EntryName(*entry) + PageText(u"WRAN_DEL_SCRIPT"))) return;
  folder_->Delete(*entry);
  Sleep(10);
  RebuildFolderList({});
}

void CScriptSettingDlg::Import() {
  if (!folder_) return;
  bool isFolder = false;
  const std::optional<std::u16string> selected = FolderEntry(files_.Selected(), &isFolder);
  // A selected file blocks import, the same rule UpdateFileButtons applies.
  if (selected && !isFolder) return;
  const std::optional<std::u16string> chosen = RunFileDialog({
      .save = false,
      .filter = kMacroFilter,
      .extension = L"mcm",
      .initialName = u"*.mcm",
      .folder = DesktopFolder(),
      .title = PageText(u"BUTTON_IMPORT"),
      .flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR | OFN_FILEMUSTEXIST,
      .owner = MainWindow(),
  });
  if (!chosen) return;
  // The import goes into the selected folder, or into a new one when nothing is selected.
  const std::u16string destination = selected ? *selected : folder_->CreateNewFolder();
  if (destination.empty()) return;
  RebuildFolderList(folder_->Import(*chosen, destination));
}

void CScriptSettingDlg::Export() {
  if (!folder_) return;
  bool isFolder = false;
  const std::optional<std::u16string> selected = FolderEntry(files_.Selected(), &isFolder);
  // Only a file can be exported.
  if (!selected || isFolder) return;
  const std::optional<std::u16string> chosen = RunFileDialog({
      .save = true,
      .filter = kMacroFilter,
      .extension = L"mcm",
      .initialName = folder_->ExportName(*selected),
      .folder = DesktopFolder(),
      .title = PageText(u"BUTTON_EXPORT"),
      .flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR,
      .owner = MainWindow(),
  });
  DebugLogText(FormatText(u"iRet:%d\n", chosen ? 1 : 0));
  // A cancelled dialog does nothing. A failed copy warns that the file is in use.
  if (chosen && !MacroFolder::Export(*selected, *chosen)) Warn(u"WRAN_FILE_USED");
}

// --- double-clicks and the in-place editors ---

void CScriptSettingDlg::OnEventDoubleClick(int item) {
  // Item 0 is the loop row: a double-click steps its loop type and updates its text in place.
  if (item == 0) {
    edit_.CycleLoopType();
    events_.SetItemText(0, LoopRowText(edit_.Record().loopType));
    return;
  }
  const MacroEvent* event = edit_.EventOfItem(item);
  if (event == nullptr) return;
  // A step with a code is captured again with the same kind of input. One without a code but with
  // a delay is a wait and gets the wait editor.
  if (event->code != 0) {
    const InputKind kind = CaptureKindOf(*event);
    const std::optional<MacroEvent> captured = CaptureStep(kind, PromptSectionOf(kind));
    if (captured && edit_.ReplaceCode(item, *captured)) RefreshEventList();
    return;
  }
  if (event->delay != 0) OpenWaitEditor(item);
}

RECT CScriptSettingDlg::RowArea(const CBtnMenu& list, int item) const {
  RECT area{};
  // Items scrolled out of view give an empty rectangle, which MakeEditor refuses.
  const int row = item - list.Top();
  if (row < 0 || row >= list.RowCount()) return area;
  GetWindowRect(list.RowAt(row)->Handle(), &area);
  MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&area), 2);
  return area;
}

std::unique_ptr<CRename> CScriptSettingDlg::MakeEditor(const RECT& area, std::u16string_view listKey,
                                                       std::u16string_view text, int maxLength) {
  MarkupDoc& layout = Skin().layout;
  auto editor = std::make_unique<CRename>();
  editor->SetOwner(Handle());
  editor->SetText(text);
  editor->SetMaxLength(maxLength);
  editor->SetFont(FontSpec{.face = layout.LookupAttribute(kSection, listKey, u"FONT"),
                           .height = ParseDecimal(layout.LookupAttribute(kSection, listKey, u"SIZE")),
                           .weight = FW_MEDIUM});
  editor->SetColours(kFieldText, kFieldBackground);
  // The delay editor gets the accessible name VK/DELAY, and the name editors get STR_NAME.
  editor->SetAccessibleName(listKey == u"LIST_MACRO" ? Skin().language.LookupText(u"VK", u"DELAY")
                                                     : PageText(u"STR_NAME"));
  // Returns null when the area is empty or the field cannot be created, and the callers then open
  // nothing.
  if (IsRectEmpty(&area) || !editor->Create(Handle(), area)) return nullptr;
  return editor;
}

void CScriptSettingDlg::OpenWaitEditor(int item) {
  // The field covers the delay column of the row.
  RECT area = RowArea(events_, item);
  area.left += 97;
  area.right -= 15;
  InflateRect(&area, 0, -4);
  const MacroEvent* event = edit_.EventOfItem(item);
  if (event == nullptr) return;
  // At most 8 characters, starting from the step's current delay.
  waitEditor_ = MakeEditor(area, u"LIST_MACRO", FormatText(u"%d", static_cast<int>(event->delay)), 8);
  if (!waitEditor_) return;
  waitEditor_->SetNumeric(true, false);
  // The field keeps the value between kMinimumWait and kMaxMacroDelay.
  waitEditor_->SetLimits({.minimum = static_cast<int>(kMinimumWait), .maximum = static_cast<int>(kMaxMacroDelay)});
  editedItem_ = item;
  waitEditor_->StartEditing();
}

void CScriptSettingDlg::OpenSlotRename(int item) {
  // Only one slot rename runs at a time, and only for items inside the slot range.
  if (item < 0 || item >= kSlotCount || slotRename_) return;
  slots_.SelectItem(item, true);
  RECT area = RowArea(slots_, item);
  area.left += 8;
  // The name is parsed back out of the row's text, without reading the slot file.
  const SlotRowView row = ParseSlotRow(slots_.Items()[static_cast<std::size_t>(item)].text);
  slotRename_ = MakeEditor(area, u"LIST_NAME", row.name, static_cast<int>(kSlotNameCharacters));
  if (!slotRename_) return;
  editedItem_ = item;
  slotRename_->StartEditing();
}

void CScriptSettingDlg::OpenFileRename(int item) {
  // Only one file rename runs at a time.
  if (fileRename_ || item < 0) return;
  files_.SelectItem(item, true);
  std::u16string name;
  tree_.FindEntry(item, false, name);
  if (name.empty()) return;
  RECT area = RowArea(files_, item);
  // OFFSETX moves the field past the folder picture to the text.
  area.left += ParseDecimal(Skin().layout.LookupAttribute(kSection, u"LIST_SCRIPT_NAME", u"OFFSETX"));
  area.right -= 5;
  fileRename_ = MakeEditor(area, u"LIST_SCRIPT_NAME", name, static_cast<int>(kMacroFileNameCharacters));
  if (!fileRename_) return;
  editedItem_ = item;
  fileRename_->StartEditing();
}

void CScriptSettingDlg::OnEditDone(WPARAM editor, LPARAM result) {
  const bool committed = result != kEditCancelled;
  // wParam identifies the editor. A notice from an editor that has already been reset matches none
  // and is ignored.
  if (fileRename_ && editor == reinterpret_cast<WPARAM>(fileRename_.get())) {
    FinishFileRename(committed);
  } else if (slotRename_ && editor == reinterpret_cast<WPARAM>(slotRename_.get())) {
    FinishSlotRename(committed);
  } else if (waitEditor_ && editor == reinterpret_cast<WPARAM>(waitEditor_.get())) {
    FinishWaitEdit(committed);
  }
}

void CScriptSettingDlg::FinishSlotRename(bool committed) {
  // The text is read before the editor is destroyed.
  const std::u16string text = slotRename_->Text();
  slotRename_.reset();
  const int slot = editedItem_;
  editedItem_ = -1;
  MacroRecord record;
  // Cancelled, empty and unchanged names, and unreadable slots, store nothing.
  if (!committed || text.empty() || !LoadSlot(slot, record, macroText_) || record.name == text) return;
  // The name is cut to the slot's length without a warning, and no number is added here.
  record.name = CutSlotName(text);
  StoreIntoSlot(record, slot);
}

void CScriptSettingDlg::FinishFileRename(bool committed) {
  const std::u16string text = fileRename_->Text();
  fileRename_.reset();
  // The entry is looked up before editedItem_ is cleared.
  const std::optional<std::u16string> entry = FolderEntry(editedItem_, nullptr);
  editedItem_ = -1;
  if (!committed || !entry || !folder_) return;
  std::u16string renamed;
  switch (folder_->Rename(*entry, text, &renamed)) {
    case MacroFolder::RenameResult::Renamed: RebuildFolderList(renamed); break;
    case MacroFolder::RenameResult::Taken: Warn(u"WRAN_FILE_USED"); break;
    case MacroFolder::RenameResult::ForbiddenCharacter: Warn(u"NAME_ERROR_WARN"); break;
    // A failed rename still rebuilds, so the list shows what is on disk.
    case MacroFolder::RenameResult::Failed: RebuildFolderList({}); break;
    default: break;
  }
}

void CScriptSettingDlg::FinishWaitEdit(bool committed) {
  const std::u16string text = waitEditor_->Text();
  waitEditor_.reset();
  const int item = editedItem_;
  editedItem_ = -1;
  // SetWait reads the text, and the list changes only when it accepts it.
  if (committed && edit_.SetWait(item, text)) RefreshEventList();
}

// --- asking the user ---

void CScriptSettingDlg::Warn(std::u16string_view key) const {
  // Every warning has the caption STR_WARN_TIP and only an OK button.
  MessageBoxW(MainWindow(), win32::Wide(PageText(key)), win32::Wide(PageText(u"STR_WARN_TIP")),
              MB_OK | MB_ICONWARNING);
}

bool CScriptSettingDlg::Ask(const std::u16string& text) const {
  // Only Yes answers true, and closing the box counts as No.
  return MessageBoxW(MainWindow(), win32::Wide(text), win32::Wide(PageText(u"STR_WARN_TIP")),
                     MB_YESNO | MB_ICONQUESTION) == IDYES;
}

}  // namespace vespera

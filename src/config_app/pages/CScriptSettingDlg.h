#pragma once
// The main window's page of skin section "SCRIPT_SETTING": the macro editor. Three lists
// side by side (the mouse's 55 macro slots, the steps of the macro being edited, and the
// macro folder's files), six tools dragged into the steps, a trash, recording, and the
// gauge of used slots. Macros move between the lists by drag and drop, with the mouse or
// the keyboard (Delete, Ctrl+C, Ctrl+V, Escape). What an edit, a drop or a name means lives
// in src/macro/core; the page unpacks its messages and keys, asks the user and draws.

#include "config_app/pages/CSettingPage.h"
#include "macro/core/KeyboardDrag.h"
#include "macro/core/MacroEdit.h"
#include "macro/core/MacroFolder.h"
#include "macro_lists/CBtnNameMenu.h"
#include "macro_lists/CEventBtnMenu.h"
#include "macro_lists/ListFill.h"
#include "recording/core/MacroRecorder.h"
#include "settings/SettingsHost.h"
#include "skin/CBitmapBtn.h"
#include "skin/CFileList.h"
#include "skin/CRename.h"
#include "skin/FileListMenu.h"
#include "skin/MenuSkin.h"

#include <array>
#include <memory>
#include <optional>

namespace vespera {

class CKeyboardDlg;

// A drop hint lies over a list while a drag runs; the pointer passes through it, so the
// rows under it still take the drop.
class CDropHint : public CBitmapBtn {
 protected:
  std::optional<LRESULT> OnHitTest(POINT screen) override;
};

// The notices of the slot list (click, double-click, third) and of the event list.
inline constexpr UINT kSlotClickNotice = 0x1415;
inline constexpr UINT kSlotDoubleClickNotice = 0x1416;
inline constexpr UINT kSlotThirdNotice = 0x1417;
inline constexpr UINT kEventClickNotice = 0x1412;
inline constexpr UINT kEventDoubleClickNotice = 0x1413;
inline constexpr UINT kEventThirdNotice = 0x1414;
inline constexpr UINT_PTR kDropHintTimer = 4096;
inline constexpr UINT kDropHintMilliseconds = 100;

class CScriptSettingDlg : public CSettingPage, private RecorderHost {
 public:
  explicit CScriptSettingDlg(std::u16string_view skinFolder);
  ~CScriptSettingDlg() override;

  // The main window's driver, profiles and window; then the slot list shows the slots.
  void Attach(const SettingsSession& session);
  // The on-screen keyboard whose latched keys BUTTON_CLEAR releases.
  void SetKeyboard(CKeyboardDlg* keyboard) { keyboard_ = keyboard; }

  void SetRecording(bool on);
  bool Recording() const { return recorder_ && recorder_->Recording(); }
  void RefreshSlotList();
  void RefreshEventList();
  void UpdateFileButtons();
  const MacroEdit& Macro() const { return edit_; }

 protected:
  void LoadSkin() override;
  void DrawOverlay(HDC surface) override;
  void EnableControls(bool enabled) const override;
  bool OnCommand(UINT code, UINT id, HWND control) override;
  bool OnTimer(UINT_PTR id) override;
  bool OnDestroy() override;
  bool PreTranslateMessage(MSG& message) override;
  std::optional<LRESULT> OnAppMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  static constexpr int kToolCount = 6;
  static constexpr int kHintCount = 4;  // slot list, folder list, event list, trash

  // Set-up.
  void DrawHeadings();
  void CreateButtons();
  void CreateTools();
  void CreateLists();
  void CreateList(CBtnMenu& list, std::u16string_view key, UINT firstNotice, std::u16string_view name);
  void MakeRowsDraggable(CBtnMenu& list, int dragBase, DragPlace place);
  void GiveFolderRowsTheirPictures();
  void ApplyEnableRules() const;

  // Lists.
  void RebuildFolderList(const std::u16string& select);
  std::optional<std::u16string> FolderEntry(int item, bool* isFolder) const;
  void UpdateSlotRow(int slot);
  void CountUsedSlots();
  void InvalidateGauge() const;
  void DrawGauge(HDC surface) const;

  // Drag and drop.
  void OnDragStart(int source);
  void ShowHintsFor(int source);
  void ShowHints(bool eventList, bool stores);
  void OnDrop(int source, int target);
  void DropOnTrash(int source);
  bool TakeSourceRecord(int source, MacroRecord& record) const;
  void DropOnEventList(int source, int row, const MacroRecord& record);
  void InsertToolStep(int tool, int row);
  std::optional<MacroEvent> CaptureStep(InputKind kind, std::u16string_view section);

  // Drag and drop by keyboard.
  bool OnDropKey(unsigned key);
  int FocusedDragId() const;
  ListTops Tops() const { return {slots_.Top(), events_.Top(), files_.Top()}; }
  void ForgetFolderPickUp();

  // Slots and files.
  void SaveToSlot(MacroRecord record, int slot);
  void StoreIntoSlot(const MacroRecord& record, int slot);
  void ResendSlots();
  bool MouseAnswering() const;
  void SaveToFolder(MacroRecord record, int row);
  void NewFolder();
  void DeleteEntry(int item);
  void Import();
  void Export();

  // Double-clicks and the in-place editors.
  void OnEventDoubleClick(int item);
  void OpenWaitEditor(int item);
  void OpenSlotRename(int item);
  void OpenFileRename(int item);
  std::unique_ptr<CRename> MakeEditor(const RECT& area, std::u16string_view listKey, std::u16string_view text,
                                      int maxLength);
  void OnEditDone(WPARAM editor, LPARAM result);
  void FinishSlotRename(bool committed);
  void FinishFileRename(bool committed);
  void FinishWaitEdit(bool committed);
  RECT RowArea(const CBtnMenu& list, int item) const;

  void OnKeyboardKey(WPARAM code, LPARAM down);
  void OnHookInput(WPARAM wParam, LPARAM lParam);
  void ClearMacro();
  int ToolOf(HWND control) const;

  // Messages and texts.
  std::u16string PageText(std::u16string_view key) const;
  void Warn(std::u16string_view key) const;
  bool Ask(const std::u16string& text) const;
  HWND MainWindow() const { return GetAncestor(Handle(), GA_ROOT); }

  // RecorderHost
  bool PointerOnEditorButtons() override;
  int CurrentDeviceEvents() override { return edit_.DeviceEvents(); }
  void RenameCurrentMacro(std::u16string_view name) override { edit_.Rename(name); }
  void AppendStep(const MacroEvent& step, std::uint32_t waitBefore) override;

  std::optional<SettingsSession> session_;
  CKeyboardDlg* keyboard_ = nullptr;
  MacroEdit edit_;
  KeyboardDrag keyDrag_;
  std::unique_ptr<MacroFolder> folder_;
  std::unique_ptr<MacroRecorder> recorder_;
  std::u16string macroText_;
  UsedSlots usedSlotSet_;
  // Slots whose store the mouse left before it had taken them; sent again when it returns.
  UsedSlots slotsToResend_;
  bool resending_ = false;

  CBtnNameMenu slots_;
  CEventBtnMenu events_;
  CBtnMenu files_;
  FileListMenu filesView_{files_};
  CFileList tree_;

  CBitmapBtn record_;
  CBitmapBtn stop_;
  CBitmapBtn clear_;
  CBitmapBtn recordDelays_;
  CBitmapBtn trash_;
  std::array<CBitmapBtn, kToolCount> tools_;
  CBitmapBtn export_;
  CBitmapBtn import_;
  CBitmapBtn newFolder_;
  std::array<CDropHint, kHintCount> hints_;

  std::unique_ptr<CRename> fileRename_;
  std::unique_ptr<CRename> slotRename_;
  std::unique_ptr<CRename> waitEditor_;
  int editedItem_ = -1;
  UniqueBitmap folderOpen_;
  UniqueBitmap folderClosed_;
  win32::UniqueBrush gaugeBrush_;
};

}  // namespace vespera

#pragma once
// The macro folder as a tree of its files and folders, shown in a list: the expanded part
// of the tree, depth first, one item per entry, whose code is its place in the list.
// Expanded folders survive a rescan when an entry of the same full path (compared exactly)
// is found again. A folder that cannot be read shows no entries. Paths use the platform's
// separator; a folder's full path ends with one. Links to folders are listed as files and
// never followed, so a link back up the tree cannot make the scan endless.
//
// One object is one node; the tree's operations are called on its root.

#include "common/FileUtilities.h"
#include "skin/FileListView.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vespera {

inline constexpr std::int32_t kExpandedFolderIcon = 1;   // icon picture 0
inline constexpr std::int32_t kCollapsedFolderIcon = 2;  // icon picture 1

class CFileList {
 public:
  // How a folder's entries are read: the platform's, or a test's stand-in. Without an
  // answer the folder cannot be read.
  using FolderLister = std::optional<std::vector<platform::FolderEntry>> (*)(const std::u16string& folder);

  explicit CFileList(FolderLister lister = &platform::ListFolder) : lister_(lister) {}
  // A folder is scanned at once.
  CFileList(std::u16string path, bool isFolder, FileListView* list, FolderLister lister = &platform::ListFolder);
  CFileList(const CFileList&) = delete;
  CFileList& operator=(const CFileList&) = delete;

  // Scans the folder and everything below it; the list is emptied for the next fill. A
  // separator is added to a folder path without one.
  void BuildFileTree(std::u16string_view folder, FileListView* list);
  // Puts this node's item at `first` (the root, at -1, empties the list instead) and, for
  // an expanded folder, its shown descendants after it. The number of items put.
  int FillFileList(int first, FileListView* list);
  // Shows the entry with exactly this full path, its folders expanded, and selects it.
  // Its list index, or -1 when there is no such entry.
  int SelectPath(std::u16string_view path);
  // Expands or collapses the folder at the list index and fills the list again, keeping
  // the first item in view and selecting the folder. A file changes nothing.
  void ToggleFolder(int listIndex);
  // The entry at the list index: true for a folder; its full path or its shown name in
  // `text` (emptied when no entry is there, with false).
  bool FindEntry(int listIndex, bool fullPathWanted, std::u16string& text) const;

  bool IsFolder() const { return isFolder_; }
  bool IsExpanded() const { return expanded_; }
  int ListIndex() const { return listIndex_; }
  const std::u16string& FullPath() const { return fullPath_; }
  const std::vector<std::unique_ptr<CFileList>>& Children() const { return children_; }
  // The name a list shows: no folder and no extension.
  std::u16string DisplayName() const;

 private:
  void Scan();
  void TakeExpandedStates(const std::vector<std::unique_ptr<CFileList>>& earlier);
  void ForgetListIndexes();
  int FillAt(int first, FileListView* list, int depth);
  int FillChildren(int first, int depth);
  BMPMENUINFO ItemAt(int index, int depth) const;
  void FillAgain();
  void SelectIfListed(int listIndex);
  CFileList* NodeAt(int listIndex);
  const CFileList* NodeAt(int listIndex) const;
  // The nodes from this one down to the one with the path; empty when there is none.
  bool PathTo(std::u16string_view path, std::vector<CFileList*>& chain);

  bool expanded_ = false;
  int listIndex_ = -1;
  bool isFolder_ = false;
  std::u16string fullPath_;
  std::vector<std::unique_ptr<CFileList>> children_;
  FileListView* list_ = nullptr;  // the root's
  FolderLister lister_;
};

}  // namespace vespera

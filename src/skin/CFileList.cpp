/*
 * Builds a tree with one node per folder entry, shows the expanded part of it in a list, and maps
 * list indexes back to nodes. Every folder node scans its entries in its constructor, so building
 * the root reads the whole tree below it. A rebuild copies expanded flags across by full path.
 * Filling walks the tree depth first, gives each shown node its list index and clears the indexes
 * of nodes hidden under collapsed folders. NodeAt depends on that numbering. ToggleFolder and
 * SelectPath change flags and then refill the whole list.
 */
#include "skin/CFileList.h"

#include "common/Folders.h"

#include <algorithm>
#include <unordered_set>

namespace vespera {

namespace {

bool IsDotEntry(std::u16string_view name) { return name == u"." || name == u".."; }

// Walks the whole earlier tree, including nodes under collapsed folders, so a folder that was
// expanded inside a collapsed one keeps its flag.
void CollectExpanded(const std::vector<std::unique_ptr<CFileList>>& nodes, std::unordered_set<std::u16string>& paths) {
  for (const auto& node : nodes) {
    if (node->IsExpanded()) paths.insert(node->FullPath());
    CollectExpanded(node->Children(), paths);
  }
}

}  // namespace

CFileList::CFileList(std::u16string path, bool isFolder, FileListView* list, FolderLister lister)
    : isFolder_(isFolder), fullPath_(std::move(path)), list_(list), lister_(lister) {
  // Child nodes are made with no list; FillAt gives them the root's list when they are filled.
  if (isFolder_) Scan();
}

void CFileList::BuildFileTree(std::u16string_view folder, FileListView* list) {
  fullPath_ = folder;
  // For example "C:\Macros" becomes "C:\Macros\"; an empty path gets no separator.
  if (!fullPath_.empty() && !IsPathSeparator(fullPath_.back())) fullPath_ += kPathSeparator;
  list_ = list;
  isFolder_ = true;
  expanded_ = true;
  listIndex_ = -1;
  // The earlier tree is kept only to read its flags; clear() empties the moved-from vector so Scan
  // appends to an empty one.
  const std::vector<std::unique_ptr<CFileList>> earlier = std::move(children_);
  children_.clear();
  Scan();
  if (list_ != nullptr) list_->RemoveAllItems();
  // On a first build no earlier nodes exist, so every node below the root stays collapsed.
  if (!earlier.empty()) TakeExpandedStates(earlier);
}

void CFileList::Scan() {
  const std::optional<std::vector<platform::FolderEntry>> entries = lister_(fullPath_);
  // A folder that cannot be listed keeps no children.
  if (!entries) return;
  children_.reserve(entries->size());
  for (const platform::FolderEntry& entry : *entries) {
    if (entry.isFolder) {
      if (IsDotEntry(entry.name)) continue;
      children_.push_back(std::make_unique<CFileList>(fullPath_ + entry.name + kPathSeparator, true, nullptr, lister_));
    } else {
      children_.push_back(std::make_unique<CFileList>(fullPath_ + entry.name, false, nullptr, lister_));
    }
  }
}

void CFileList::TakeExpandedStates(const std::vector<std::unique_ptr<CFileList>>& earlier) {
  std::unordered_set<std::u16string> expanded;
  CollectExpanded(earlier, expanded);
  // An explicit stack visits every new node; the order does not matter because each node's flag is
  // set on its own.
  std::vector<CFileList*> pending;
  for (const auto& child : children_) pending.push_back(child.get());
  while (!pending.empty()) {
    CFileList* node = pending.back();
    pending.pop_back();
    // Every new node is set, so a folder with no matching earlier path comes up collapsed.
    node->expanded_ = expanded.contains(node->fullPath_);
    for (const auto& child : node->children_) pending.push_back(child.get());
  }
}

// --- the list ---

std::u16string CFileList::DisplayName() const {
  std::u16string_view path = fullPath_;
  while (!path.empty() && IsPathSeparator(path.back())) path.remove_suffix(1);
  std::size_t start = path.size();
  while (start > 0 && !IsPathSeparator(path[start - 1])) --start;
  std::u16string_view name = path.substr(start);
  // Only the last dot counts, and folders lose it too: "run.mac" shows as "run" and a folder
  // "v1.2\" shows as "v1".
  if (const std::size_t dot = name.rfind(u'.'); dot != std::u16string_view::npos) name = name.substr(0, dot);
  return std::u16string(name);
}

BMPMENUINFO CFileList::ItemAt(int index, int depth) const {
  // A file gets no icon; a folder gets 1 or 2 depending on its expanded flag.
  const std::int32_t icons = !isFolder_ ? 0 : expanded_ ? kExpandedFolderIcon : kCollapsedFolderIcon;
  BMPMENUINFO item = MakeMenuItem(DisplayName(), index, 0, icons, true);
  item.tooltip = item.text;
  item.depth = depth;
  return item;
}

int CFileList::FillFileList(int first, FileListView* list) { return FillAt(first, list, 0); }

int CFileList::FillAt(int first, FileListView* list, int depth) {
  list_ = list;
  listIndex_ = first;
  // At -1 the root puts no item of its own and keeps index -1; its children are numbered from 0 at
  // depth 0.
  if (first < 0) {
    list->RemoveAllItems();
    return FillChildren(0, 0);
  }
  list->InsertItem(first, ItemAt(first, depth));
  if (!isFolder_) return 1;
  if (!expanded_) {
    for (const auto& child : children_) child->ForgetListIndexes();
    return 1;
  }
  // Example: an expanded folder A holding a1 and a2, followed by a file B, gives A=0, a1=1, a2=2,
  // B=3, and the root returns 4.
  return 1 + FillChildren(first + 1, depth + 1);
}

int CFileList::FillChildren(int first, int depth) {
  int placed = 0;
  // Each child starts after all the items its earlier siblings placed.
  for (const auto& child : children_) placed += child->FillAt(first + placed, list_, depth);
  return placed;
}

// Entries under a collapsed folder are in no list; an index from an earlier fill would
// name another entry now.
void CFileList::ForgetListIndexes() {
  listIndex_ = -1;
  for (const auto& child : children_) child->ForgetListIndexes();
}

// The list is filled again with its drawing held, then shown from the same first item.
void CFileList::FillAgain() {
  // The top item is read before the refill empties the list, so the view can return to it.
  const int top = list_->Top();
  list_->SetRedraw(false);
  FillFileList(-1, list_);
  list_->SetRedraw(true);
  list_->RefreshList(top);
}

void CFileList::SelectIfListed(int listIndex) {
  if (listIndex < list_->ItemCount()) list_->SelectItem(listIndex, true);
}

void CFileList::ToggleFolder(int listIndex) {
  CFileList* node = NodeAt(listIndex);
  if (node == nullptr || !node->isFolder_ || list_ == nullptr) return;
  node->expanded_ = !node->expanded_;
  FillAgain();
  // The toggled folder keeps its index, because only the entries after it move.
  SelectIfListed(listIndex);
}

int CFileList::SelectPath(std::u16string_view path) {
  std::vector<CFileList*> chain;
  // any_of stops at the first child whose subtree holds the path; PathTo removes the nodes of any
  // branch that failed, so on success the chain holds exactly the route.
  const bool found = std::any_of(children_.begin(), children_.end(),
                                 [&](const auto& child) { return child->PathTo(path, chain); });
  // Every node on the route except the entry itself is expanded; a folder that is the entry keeps
  // its own flag.
  for (std::size_t i = 0; found && i + 1 < chain.size(); ++i) chain[i]->expanded_ = true;
  // Without a list the flags still change, and -1 is returned.
  if (list_ == nullptr) return -1;
  FillAgain();
  // The index comes from the fill just done, so it matches the list as it is now shown.
  const int index = found ? chain.back()->listIndex_ : -1;
  SelectIfListed(index);
  return index;
}

bool CFileList::PathTo(std::u16string_view path, std::vector<CFileList*>& chain) {
  chain.push_back(this);
  if (fullPath_ == path) return true;
  // Only a folder whose path begins the wanted one can hold it.
  if (isFolder_ && path.starts_with(fullPath_)) {
    for (const auto& child : children_) {
      if (child->PathTo(path, chain)) return true;
    }
  }
  chain.pop_back();
  return false;
}

bool CFileList::FindEntry(int listIndex, bool fullPathWanted, std::u16string& text) const {
  const CFileList* node = NodeAt(listIndex);
  if (node == nullptr) {
    text.clear();
    return false;
  }
  text = fullPathWanted ? node->fullPath_ : node->DisplayName();
  return node->isFolder_;
}

// Shown entries hold their list index, in order, depth first: the search goes down only
// where the index can lie.
const CFileList* CFileList::NodeAt(int listIndex) const {
  if (listIndex < 0) return nullptr;
  const CFileList* node = this;
  while (true) {
    const CFileList* next = nullptr;
    for (const auto& child : node->children_) {
      // Siblings are numbered in rising order, so the scan stops at the first one past the wanted
      // index; an index of -1 means this level was not filled.
      if (child->listIndex_ < 0 || child->listIndex_ > listIndex) break;
      if (child->listIndex_ == listIndex) return child.get();
      // The wanted entry can only lie under the last sibling numbered below it. Example with A=0
      // (a1=1, a2=2) and B=3: NodeAt(2) stops at B, goes into A and finds a2.
      next = child.get();
    }
    // A file or a collapsed folder has nothing shown below it, so the search ends there.
    if (next == nullptr || !next->isFolder_ || !next->expanded_) return nullptr;
    node = next;
  }
}

CFileList* CFileList::NodeAt(int listIndex) {
  // The const_cast is valid here because this overload is reached only through a non-const object.
  return const_cast<CFileList*>(static_cast<const CFileList&>(*this).NodeAt(listIndex));
}

}  // namespace vespera

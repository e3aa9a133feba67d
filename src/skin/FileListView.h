#pragma once
// The list a folder tree shows itself in: the few list operations the tree needs, so the
// tree is plain C++ and a skinned list (FileListMenu) or a test's recording list stands
// behind it.

#include "skin/MenuItems.h"

namespace vespera {

class FileListView {
 public:
  virtual ~FileListView() = default;

  virtual int ItemCount() const = 0;
  virtual void RemoveAllItems() = 0;
  // Before the item at index; appended when index is negative or past the end.
  virtual void InsertItem(int index, const BMPMENUINFO& item) = 0;
  // The first item in view.
  virtual int Top() const = 0;
  // While off, changes to the items show nothing until RefreshList.
  virtual void SetRedraw(bool on) = 0;
  // Shows the items again, the first in view kept when `index` is in view, else `index`.
  virtual void RefreshList(int index) = 0;
  virtual void SelectItem(int index, bool makeVisible) = 0;
};

}  // namespace vespera

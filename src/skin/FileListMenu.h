#pragma once
// The folder tree's list on screen: a skinned list (CBtnMenu) seen through the operations
// the tree fills it with.

#include "skin/CBtnMenu.h"
#include "skin/FileListView.h"

namespace vespera {

class FileListMenu : public FileListView {
 public:
  explicit FileListMenu(CBtnMenu& menu) : menu_(menu) {}

  int ItemCount() const override { return static_cast<int>(menu_.Items().size()); }
  void RemoveAllItems() override { menu_.RemoveAllItems(); }
  void InsertItem(int index, const BMPMENUINFO& item) override { menu_.InsertItem(index, item); }
  int Top() const override { return menu_.Top(); }
  void SetRedraw(bool on) override { menu_.SetRedraw(on); }
  void RefreshList(int index) override { menu_.RefreshList(index); }
  void SelectItem(int index, bool makeVisible) override { menu_.SelectItem(index, makeVisible); }

 private:
  CBtnMenu& menu_;
};

}  // namespace vespera

#pragma once
// A list for the folder tree that keeps its items in memory and records how it was asked
// to show them: the first item in view, the selection, whether drawing was held.

#include "skin/FileListView.h"

#include <algorithm>
#include <vector>

namespace vespera::test {

class RecordingFileList : public FileListView {
 public:
  std::vector<BMPMENUINFO> items;
  int top = 0;
  int selected = -1;
  bool redraw = true;
  int insertsWhileDrawing = 0;  // each would repaint a real list

  int ItemCount() const override { return static_cast<int>(items.size()); }
  void RemoveAllItems() override {
    items.clear();
    top = 0;
  }
  void InsertItem(int index, const BMPMENUINFO& item) override {
    if (redraw) ++insertsWhileDrawing;
    if (index < 0 || index >= ItemCount()) {
      items.push_back(item);
    } else {
      items.insert(items.begin() + index, item);
    }
  }
  int Top() const override { return top; }
  void SetRedraw(bool on) override { redraw = on; }
  void RefreshList(int index) override { top = std::clamp(index, 0, std::max(ItemCount() - 1, 0)); }
  void SelectItem(int index, bool) override { selected = index < ItemCount() ? index : -1; }

  // The texts shown, in order.
  std::vector<std::u16string> Texts() const {
    std::vector<std::u16string> texts;
    for (const BMPMENUINFO& item : items) texts.push_back(item.text);
    return texts;
  }
  // The index of the item showing the text, -1 when none does.
  int IndexOf(std::u16string_view text) const {
    for (int i = 0; i < ItemCount(); ++i) {
      if (items[static_cast<std::size_t>(i)].text == text) return i;
    }
    return -1;
  }
};

}  // namespace vespera::test

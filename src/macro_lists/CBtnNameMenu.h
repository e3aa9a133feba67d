#pragma once
// The macro editor's slot list: a fixed skinned list (CBtnMenu) whose rows are
// CBitmapNameListBtn, numbered from 1; a screen reader hears its items in words.

#include "skin/CBtnMenu.h"

namespace vespera {

class CBtnNameMenu : public CBtnMenu {
 public:
  explicit CBtnNameMenu(HWND owner = nullptr) : CBtnMenu(owner) {}

 protected:
  std::unique_ptr<CBitmapListBtn> MakeRow() override;
  std::u16string SpokenItemText(int index) const override;
};

}  // namespace vespera

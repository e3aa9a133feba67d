#pragma once
// The macro editor's event list: a fixed skinned list (CBtnMenu) whose rows are
// CBitmapEventListBtn. It loads the pictures of skin section MACRO that its rows draw and
// that its owner shows over it as column headings, and a screen reader hears its items
// in words.

#include "macro_lists/MacroImages.h"
#include "skin/CBtnMenu.h"

namespace vespera {

class CBitmapEventListBtn;

class CEventBtnMenu : public CBtnMenu {
 public:
  explicit CEventBtnMenu(HWND owner = nullptr) : CBtnMenu(owner) {}

  // The pictures of section MACRO in the folder; the program's own ("Skins\1920x1080\Macro\")
  // when none is given. Before the window is made.
  void LoadImages(const std::u16string& folder = {});
  const MacroImages& Images() const { return images_; }
  CBitmapEventListBtn* EventRowAt(int row) const;

 protected:
  std::unique_ptr<CBitmapListBtn> MakeRow() override;
  std::u16string SpokenItemText(int index) const override;

 private:
  MacroImages images_;
};

}  // namespace vespera

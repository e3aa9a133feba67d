#pragma once
// Every window of the configuration program: a dialog without caption or frame whose face
// is a picture, whose outline follows a mask picture, that is dragged by pressing anywhere
// on it, and that ignores Esc and Enter. Its four state pictures are the source from which
// its image buttons cut their faces.

#include "skin/CDialog.h"
#include "skin/Pictures.h"
#include "skin/SkinDocuments.h"

#include <string>

namespace vespera {

class CBaseDlg : public CDialog {
 public:
  CBaseDlg();
  ~CBaseDlg() override;

  const SkinSection& Section() const { return section_; }
  HBITMAP NormalPicture() const { return static_cast<HBITMAP>(normal_.get()); }
  // Program folder + "Skins\" + the skin folder + "\".
  std::u16string PictureFolder() const;

 protected:
  // Loads the mask, normal, over, down and disabled pictures of the skin section; a
  // derived dialog calls it first, then creates its controls and draws its fixed texts.
  virtual void LoadSkin();
  virtual void ReleaseStatePictures();
  // Draws over the normal picture on the off-screen surface of each paint.
  virtual void DrawOverlay(HDC surface);

  BOOL OnInitDialog() override;
  std::optional<INT_PTR> OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool PreTranslateMessage(MSG& message) override;

  std::u16string skinFolder_;
  std::u16string skinSection_ = u"MAIN";
  UniqueBitmap normal_;
  UniqueBitmap over_;
  UniqueBitmap down_;
  UniqueBitmap disabled_;
  SkinSection section_;

 private:
  void ApplyMask(const std::u16string& folder);
  void LoadStatePicture(std::u16string_view key, UniqueBitmap& picture, const std::u16string& folder);
  void Paint();
  void StartDrag(LPARAM position);

  win32::UniqueIcon icon_;
};

}  // namespace vespera

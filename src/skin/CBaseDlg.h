#pragma once
// Every window of the configuration program: a dialog without caption or frame whose face
// is a picture, whose outline follows a mask picture, that is dragged by pressing anywhere
// on it, and that ignores Esc and Enter (Enter presses the focused control once the user
// moves by keyboard). Its four state pictures are the source from which its image buttons
// cut their faces.

#include "skin/BackBuffer.h"
#include "skin/Pictures.h"
#include "skin/SkinDocuments.h"
#include "wintk/CDialog.h"

#include <string>

namespace vespera {

class CBaseDlg : public CDialog {
 public:
  // The sub-folder of "Skins\" with the dialog's pictures, and its section of the skin document.
  explicit CBaseDlg(std::u16string_view skinFolder = u"", std::u16string_view skinSection = u"MAIN");
  ~CBaseDlg() override;

  const SkinSection& Section() const { return section_; }
  HBITMAP NormalPicture() const { return normal_.get(); }
  const std::u16string& SkinFolder() const { return skinFolder_; }
  const std::u16string& SkinSectionName() const { return skinSection_; }
  // Program folder + "Skins\" + the skin folder + "\".
  std::u16string PictureFolder() const;

 protected:
  // Loads the mask, normal, over, down and disabled pictures of the skin section; a
  // derived dialog calls it first, then creates its controls and draws its fixed texts.
  virtual void LoadSkin();
  virtual void ReleaseStatePictures();
  // Draws over the normal picture on the off-screen surface of each paint.
  virtual void DrawOverlay(HDC surface);
  // Before the window exists: another section of the skin document.
  void SetSkinSection(std::u16string_view section) { skinSection_ = section; }
  // Before the window exists: the dialog gives itself its outline, so the section's mask
  // is neither loaded nor applied.
  void LeaveOutlineToDialog() { outlineFromMask_ = false; }
  // Before the window exists: LoadSkin loads only the normal picture, and the dialog calls
  // LoadStatePictures itself when it makes its image buttons.
  void LoadStatePicturesLater() { statePicturesLater_ = true; }
  // The over, down and disabled pictures of the skin section.
  void LoadStatePictures();

  BOOL OnInitDialog() override;
  bool OnPaint() override;
  bool OnEraseBackground(HDC) override { return true; }
  bool OnMouse(const win32::MouseInput& input) override;
  bool OnDestroy() override;
  bool PreTranslateMessage(MSG& message) override;

 private:
  void ApplyMask(const std::u16string& folder);
  void LoadStatePicture(std::u16string_view key, UniqueBitmap& picture, const std::u16string& folder);
  void StartDrag(POINT point);

  std::u16string skinFolder_;
  std::u16string skinSection_;
  UniqueBitmap normal_;
  UniqueBitmap over_;
  UniqueBitmap down_;
  UniqueBitmap disabled_;
  SkinSection section_;
  bool outlineFromMask_ = true;
  bool statePicturesLater_ = false;
  win32::UniqueIcon icon_;
  BackBuffer buffer_;
  PictureSource background_;
};

}  // namespace vespera

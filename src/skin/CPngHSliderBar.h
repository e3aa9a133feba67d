#pragma once
// The horizontal slider of the performance page: a track cut from its dialog's pictures,
// filled up to the thumb, and a thumb drawn from PNG pictures with transparency (normal,
// disabled, and while hovered or dragged). The slider never moves by itself: the pointer
// and the arrow keys ask for a value with WM_SLIDER_CHANGED, and its parent sets the value
// with SetSliderPos. A screen reader hears it as a slider named from the language's list
// of names for controls without text, with its value.

#include "skin/BackBuffer.h"
#include "skin/PngPicture.h"
#include "skin/Pictures.h"
#include "skin/SkinDocuments.h"
#include "skin/SliderTrack.h"
#include "wintk/Control.h"

#include <array>
#include <string>

namespace vespera {

// Posted to the parent: wParam the value asked for, lParam the slider's control id.
inline constexpr UINT WM_SLIDER_CHANGED = 1136;

enum class ThumbState { Normal, Disabled, Over };

class CPngHSliderBar : public win32::Control {
 public:
  CPngHSliderBar() = default;

  bool Create(HWND parent, const RECT& rectangle, int controlId);
  // The thumb's pictures; the normal one gives the thumb's size.
  void LoadThumb(ThumbState state, const std::u16string& file);
  void SetThumbAtTop(bool atTop) { thumbAtTop_ = atTop; }
  // The track's pictures, cut at the slider's place from its dialog's pictures.
  void CutTrack(const SkinSection& pictures);

  // Redraws when the range changes and brings the value into it; a reversed range is
  // taken in order.
  void SetSliderRange(int minimum, int maximum);
  // Shows the value as given, even outside the range (the thumb then stays at that end).
  void SetSliderPos(int value);
  int Value() const { return value_; }
  int Minimum() const { return minimum_; }
  int Maximum() const { return maximum_; }
  bool IsHovered() const { return hover_; }
  bool IsDragging() const { return dragging_; }
  SIZE ThumbSize() const { return {thumbWidth_, thumbHeight_}; }
  // The thumb's rectangle in client coordinates.
  RECT ThumbRectangle() const;

 protected:
  bool OnPaint() override;
  bool OnEraseBackground(HDC) override { return true; }
  bool OnMouse(const win32::MouseInput& input) override;
  bool OnCaptureChanged(HWND newCapture) override;
  bool OnKeyDown(const win32::KeyInput& key) override;
  bool OnEnable(bool enabled) override;
  bool OnDestroy() override;
  win32::AccessibleDescription Describe() const override;
  std::wstring AccessibleValue() const override { return std::to_wstring(value_); }

 private:
  SliderTrack Track() const;
  void Draw(HDC surface, const RECT& client) const;
  const PngPicture& ThumbPicture() const;
  void UpdateHover(POINT point);
  void FollowPointer(POINT point);
  void Report(int value) const;
  void Redraw();

  int controlId_ = 0;
  UniqueBitmap track_;
  UniqueBitmap filledTrack_;
  UniqueBitmap disabledTrack_;
  std::array<PngPicture, 3> thumbs_;  // by ThumbState
  bool thumbAtTop_ = false;
  bool enabled_ = true;
  int thumbWidth_ = 0;
  int thumbHeight_ = 0;
  bool hover_ = false;
  int value_ = 0;
  int minimum_ = 0;
  int maximum_ = 10;
  bool dragging_ = false;
  BackBuffer buffer_;
  mutable PictureSource trackSource_;
};

// Where a skinned slider comes from: its place in the layout document (the section's
// offsets are not applied), its track from the section's normal (track), down (filled
// track) and disabled pictures, its thumb files and its range.
struct SkinSliderSpec {
  int controlId = 0;
  std::u16string_view section;
  std::u16string_view key;
  const SkinSection* pictures = nullptr;
  HWND parent = nullptr;
  std::u16string thumbFile;
  std::u16string disabledThumbFile;
  std::u16string overThumbFile;
  bool thumbAtTop = false;
  int minimum = 0;
  int maximum = 10;
};

bool CreateSkinSlider(CPngHSliderBar& slider, const SkinSliderSpec& spec);

// The performance page's thumb files in the skin folder (with its trailing backslash).
SkinSliderSpec WithSkinThumbs(SkinSliderSpec spec, const std::u16string& skinFolder);

}  // namespace vespera

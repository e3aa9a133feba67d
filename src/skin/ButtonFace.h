#pragma once
// Which face and caption colour an image button shows: a table over its three modes and
// its states, tested in order. Plain C++ so the table is checked in both builds.

namespace vespera {

enum class ButtonFace { Normal, Over, Down, Disabled };

enum class ButtonMode { Plain, Toggle, Inverse };

struct ButtonState {
  bool disabled = false;
  bool latched = false;
  bool hover = false;
  bool pressed = false;
};

struct FaceChoice {
  ButtonFace face;
  ButtonFace colour;  // the caption colour of that face's entry
  bool operator==(const FaceChoice&) const = default;
};

constexpr FaceChoice ChooseFace(ButtonMode mode, const ButtonState& state) {
  using enum ButtonFace;
  switch (mode) {
    case ButtonMode::Toggle:
      if (state.disabled) return {Disabled, Disabled};
      if (state.latched) return {Down, Down};
      if (state.hover) return {Over, Over};
      if (state.pressed) return {Down, Down};
      return {Normal, Normal};
    case ButtonMode::Inverse:
      if (state.hover || state.latched || state.pressed) return {Normal, Normal};
      if (state.disabled) return {Disabled, Disabled};
      return {Over, Over};
    case ButtonMode::Plain:
      break;
  }
  if (state.disabled) return {Disabled, Disabled};
  if (state.latched) return {Down, Over};
  if (state.pressed) return {Down, Down};
  if (state.hover) return {Over, Over};
  return {Normal, Normal};
}

}  // namespace vespera

// Which face and caption colour an image button shows, over its modes and states.
#include "skin/ButtonFace.h"

#include <gtest/gtest.h>

namespace vespera {
namespace {

// Each row gives a button mode, the four state flags in the order noted on the state field, and
// the ButtonFace pair expected back. In Toggle and Plain a set disabled flag wins over every other
// flag. In Inverse, disabled alone gives Disabled, but disabled with hover gives Normal.
TEST(ButtonFace, TableOverModesAndStates) {
  using enum ButtonFace;
  const struct {
    ButtonMode mode;
    ButtonState state;  // disabled, latched, hover, pressed
    // Two ButtonFace values: one for the face and one for the caption colour. Only the Plain
    // latched-and-hovered row has them differ.
    FaceChoice expected;
  } cases[] = {
      {ButtonMode::Toggle, {true, true, true, true}, {Disabled, Disabled}},
      {ButtonMode::Toggle, {false, true, true, false}, {Down, Down}},
      {ButtonMode::Toggle, {false, false, true, true}, {Over, Over}},
      {ButtonMode::Toggle, {false, false, false, true}, {Down, Down}},
      {ButtonMode::Toggle, {}, {Normal, Normal}},
      {ButtonMode::Inverse, {true, false, true, false}, {Normal, Normal}},
      {ButtonMode::Inverse, {false, true, false, false}, {Normal, Normal}},
      {ButtonMode::Inverse, {false, false, false, true}, {Normal, Normal}},
      {ButtonMode::Inverse, {true, false, false, false}, {Disabled, Disabled}},
      {ButtonMode::Inverse, {}, {Over, Over}},
      {ButtonMode::Plain, {true, true, true, true}, {Disabled, Disabled}},
      {ButtonMode::Plain, {false, true, true, false}, {Down, Over}},  // latched and hovered
      {ButtonMode::Plain, {false, false, true, true}, {Down, Down}},
      {ButtonMode::Plain, {false, false, true, false}, {Over, Over}},
      {ButtonMode::Plain, {}, {Normal, Normal}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // The row index is streamed so that a failure inside the single loop names its table row.
    EXPECT_EQ(ChooseFace(cases[i].mode, cases[i].state), cases[i].expected) << "row " << i;
  }
}

}  // namespace
}  // namespace vespera

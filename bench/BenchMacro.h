#pragma once
// The macro the device benchmarks send: what a recorded macro holds.

#include "settings/MacroModel.h"

#include <string>
#include <utility>

namespace vespera::bench {

// 40 key strokes with delays, as a recorded macro has them.
inline MacroRecord Macro40(int variant) {
  MacroRecord record;
  record.name = u"Bench";
  for (int i = 0; i < 40; ++i)
    record.events[i] = {static_cast<std::uint8_t>(i % 2), static_cast<std::uint8_t>(0x04 + (i / 2 + variant) % 26), 0,
                        static_cast<std::uint32_t>(5 + i % 7), 0};
  return record;
}

// A macro of `steps` steps: key strokes of A to Z, each a press and a release.
inline MacroRecord KeyStrokes(std::u16string name, int steps) {
  MacroRecord record;
  record.name = std::move(name);
  for (int i = 0; i < steps; ++i) {
    record.events[i] = {static_cast<std::uint8_t>(i % 2), static_cast<std::uint8_t>(0x04 + (i / 2) % 26), 0, 10, 0};
  }
  return record;
}

}  // namespace vespera::bench

#include "CommandFloor.h"

namespace vespera::bench {

namespace {

// The pause after each command, by command class and sub-command, in milliseconds (the
// driver's delay unit is 1 ms). Selecting a profile also reads it back (one more exchange,
// logged on its own) and waits for it to settle.
double PauseAfter(std::uint8_t command, std::uint8_t sub) {
  if (command == 0x80) return 1;  // a key press
  switch (command << 8 | sub) {
    case 0x5100: return 4 + 20 + 1;
    case 0x4020: case 0x4063: case 0x4180: case 0x4200: case 0x4210:
    case 0x5101: case 0x5201: case 0x5102: case 0x5202: case 0x5110: case 0x5210:
    case 0x5119: case 0x5219: case 0x5055: case 0x5010:
    case 0x5140: case 0x5240: case 0x51F0: case 0x52F0: return 1;
    case 0x5120: case 0x5141: case 0x5300: case 0x5301: return 4;
    default: return 0;
  }
}

}  // namespace

double FloorOfRequests(const std::vector<vmouse::LoggedReport>& log, double exchangeMs) {
  double floor = 0;
  for (const vmouse::LoggedReport& entry : log) {
    if (entry.direction != vmouse::LoggedReport::Direction::Received) continue;
    floor += exchangeMs + PauseAfter(entry.bytes[0], entry.bytes[1]);
  }
  return floor;
}

}  // namespace vespera::bench

#pragma once
// The 64-byte command and reply report: byte 0 command class, byte 1 sub-command,
// bytes 2-3 a 16-bit little-endian index, bytes 4-63 data.

#include <array>
#include <cstddef>
#include <cstdint>

namespace vespera {

inline constexpr std::size_t kReportSize = 64;
inline constexpr std::size_t kReportDataOffset = 4;
inline constexpr std::size_t kReportDataSize = kReportSize - kReportDataOffset;

using DeviceReport = std::array<std::uint8_t, kReportSize>;

inline std::uint16_t ReadU16(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

inline std::uint32_t ReadU32(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
         (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

inline void WriteU16(std::uint8_t* bytes, std::uint16_t value) {
  bytes[0] = static_cast<std::uint8_t>(value);
  bytes[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void WriteU32(std::uint8_t* bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline std::uint16_t ReportIndex(const DeviceReport& report) { return ReadU16(&report[2]); }

// A request with its command class, sub-command and index; the data bytes are zero.
inline DeviceReport MakeRequest(std::uint8_t commandClass, std::uint8_t subCommand,
                                std::uint16_t index = 0) {
  DeviceReport report{};
  report[0] = commandClass;
  report[1] = subCommand;
  WriteU16(&report[2], index);
  return report;
}

}  // namespace vespera

#pragma once
// Reading and building the mouse's 64-byte reports: bytes 0-1 command class and
// sub-command, 2-3 the index (little-endian), data from byte 4.

#include "device/WireCommands.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace vespera::vmouse {

using Report = std::array<std::uint8_t, 64>;  // the same type as DeviceModel.h's

inline constexpr int kDataStart = 4;
inline constexpr int kDataSize = 60;
inline constexpr std::uint8_t kErasedFlash = 0xFF;

inline std::uint16_t ReadU16(const Report& report, int at) {
  return static_cast<std::uint16_t>(report[at] | report[at + 1] << 8);
}

inline std::uint32_t ReadU32(const Report& report, int at) {
  return ReadU16(report, at) | static_cast<std::uint32_t>(ReadU16(report, at + 2)) << 16;
}

inline void WriteU16(Report& report, int at, std::uint16_t value) {
  report[at] = static_cast<std::uint8_t>(value);
  report[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

inline std::uint16_t IndexOf(const Report& report) { return ReadU16(report, 2); }

// A notice the mouse sends by itself, at this index of the event class; data 0.
inline Report EventNotice(std::uint16_t index) {
  Report notice{kEventClass, kNoticeSub};
  WriteU16(notice, 2, index);
  return notice;
}

// A reply that repeats the request's bytes 0-3 (the key the host matches it by), data 0.
inline Report ReplyTo(const Report& request) {
  Report reply{};
  std::copy_n(request.begin(), kDataStart, reply.begin());
  return reply;
}

// The reply to a read of something the mouse does not have: its data read as erased flash.
inline Report ErasedReplyTo(const Report& request) {
  Report reply = ReplyTo(request);
  std::fill(reply.begin() + kDataStart, reply.end(), kErasedFlash);
  return reply;
}

// Copies the first count of bytes (all of them by default) into the reply's data.
template <typename Bytes>
void PutData(Report& reply, const Bytes& bytes, int count = kDataSize) {
  const int n = std::min({count, static_cast<int>(bytes.size()), kDataSize});
  std::copy_n(bytes.begin(), n, reply.begin() + kDataStart);
}

// Copies the first count of the request's data bytes (as many as bytes holds by default)
// into bytes.
template <typename Bytes>
void TakeData(Bytes& bytes, const Report& request, int count = kDataSize) {
  const int n = std::min({count, static_cast<int>(bytes.size()), kDataSize});
  std::copy_n(request.begin() + kDataStart, n, bytes.begin());
}

}  // namespace vespera::vmouse

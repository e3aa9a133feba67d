/*
 * Encodes and decodes the frames of the loopback protocol. A frame is two magic bytes, the
 * version, the type byte and the payload length as four bytes, low byte first, followed by the
 * payload. Multi-byte payload fields are little-endian too. Each Decode function checks the type
 * and the payload size and returns nullopt on any mismatch. FrameReader collects received bytes
 * and cuts whole frames out of them. It stops for good at the first header whose magic, version,
 * type or length is wrong.
 */
#include "vmouse/wire/WireFormat.h"

#include <algorithm>

namespace vespera::vmouse::wire {

namespace {

// One arrived byte, then five 16-bit fields: 1 + 5 * 2 = 11.
constexpr std::size_t kInterfacePayload = 11;
// The 16-bit interface id, followed by the report bytes.
constexpr std::size_t kReportPayload = 2 + kReportBytes;
// A control command may be empty but no longer than 64 KiB, while a reply may use up to
// kMaxPayload.
constexpr std::size_t kMaxControlCommand = 64 * 1024;

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Low half first, so 0x01020304 goes out as 04 03 02 01.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  PutU16(out, static_cast<std::uint16_t>(value));
  PutU16(out, static_cast<std::uint16_t>(value >> 16));
}

std::uint16_t GetU16(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

std::uint32_t GetU32(const std::uint8_t* bytes) {
  // Reverses PutU32: the bytes 04 03 02 01 give 0x01020304.
  return GetU16(bytes) | static_cast<std::uint32_t>(GetU16(bytes + 2)) << 16;
}

// The payload lengths each type may have: [minimum, maximum].
bool LengthFits(FrameType type, std::uint32_t length) {
  switch (type) {
    case FrameType::Hello:
    case FrameType::OutputResult: return length == 1;
    case FrameType::InterfaceChange: return length == kInterfacePayload;
    case FrameType::InterfacesListed: return length == 0;
    case FrameType::Output:
    case FrameType::Input: return length == kReportPayload;
    case FrameType::Sync:
    case FrameType::SyncDone: return length == 4;
    case FrameType::Control: return length <= kMaxControlCommand;
    // A reply needs at least its status byte.
    case FrameType::ControlReply: return length >= 1 && length <= kMaxPayload;
  }
  // An unknown type byte, like any bad length, makes FrameReader mark the stream broken.
  return false;  // an unknown type
}

}  // namespace

std::vector<std::uint8_t> Encode(FrameType type, std::span<const std::uint8_t> payload) {
  std::vector<std::uint8_t> frame{kMagic0, kMagic1, kVersion, static_cast<std::uint8_t>(type)};
  frame.reserve(kHeaderSize + payload.size());
  PutU32(frame, static_cast<std::uint32_t>(payload.size()));
  frame.insert(frame.end(), payload.begin(), payload.end());
  return frame;
}

std::vector<std::uint8_t> EncodeHello(Role role) {
  const std::uint8_t payload[] = {static_cast<std::uint8_t>(role)};
  return Encode(FrameType::Hello, payload);
}

std::vector<std::uint8_t> EncodeInterface(const InterfaceRecord& record) {
  // Arrived is 1 and removed is 0; DecodeInterface refuses any other value.
  std::vector<std::uint8_t> payload{static_cast<std::uint8_t>(record.arrived ? 1 : 0)};
  // The field order is fixed: id, vendorId, productId, usage and usagePage, at payload offsets 1,
  // 3, 5, 7 and 9.
  for (std::uint16_t value :
       {record.id, record.vendorId, record.productId, record.usage, record.usagePage}) {
    PutU16(payload, value);
  }
  return Encode(FrameType::InterfaceChange, payload);
}

std::vector<std::uint8_t> EncodeInterfacesListed() { return Encode(FrameType::InterfacesListed, {}); }

std::vector<std::uint8_t> EncodeReport(FrameType type, const ReportMessage& message) {
  std::vector<std::uint8_t> payload;
  payload.reserve(kReportPayload);
  PutU16(payload, message.interfaceId);
  payload.insert(payload.end(), message.report.begin(), message.report.end());
  return Encode(type, payload);
}

std::vector<std::uint8_t> EncodeOutputResult(bool written) {
  const std::uint8_t payload[] = {static_cast<std::uint8_t>(written ? 1 : 0)};
  return Encode(FrameType::OutputResult, payload);
}

std::vector<std::uint8_t> EncodeToken(FrameType type, std::uint32_t token) {
  std::vector<std::uint8_t> payload;
  PutU32(payload, token);
  return Encode(type, payload);
}

std::vector<std::uint8_t> EncodeControl(std::string_view command) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(command.data());
  return Encode(FrameType::Control, {bytes, command.size()});
}

std::vector<std::uint8_t> EncodeControlReply(const ControlResult& result) {
  // Success is 0 and failure is 1, the opposite sense to OutputResult; the decoder below takes any
  // non-zero status as failure.
  std::vector<std::uint8_t> payload{static_cast<std::uint8_t>(result.ok ? 0 : 1)};
  payload.insert(payload.end(), result.text.begin(), result.text.end());
  return Encode(FrameType::ControlReply, payload);
}

std::optional<Role> DecodeHello(const Frame& frame) {
  if (frame.type != FrameType::Hello || frame.payload.size() != 1) return std::nullopt;
  const auto role = static_cast<Role>(frame.payload[0]);
  // Only the three known roles are accepted; any other byte is refused.
  if (role != Role::Device && role != Role::Control && role != Role::Writer) return std::nullopt;
  return role;
}

std::optional<InterfaceRecord> DecodeInterface(const Frame& frame) {
  if (frame.type != FrameType::InterfaceChange || frame.payload.size() != kInterfacePayload) {
    return std::nullopt;
  }
  const std::uint8_t* p = frame.payload.data();
  if (p[0] > 1) return std::nullopt;
  return InterfaceRecord{p[0] == 1, GetU16(p + 1), GetU16(p + 3), GetU16(p + 5), GetU16(p + 7),
                         GetU16(p + 9)};
}

std::optional<ReportMessage> DecodeReport(const Frame& frame) {
  if ((frame.type != FrameType::Input && frame.type != FrameType::Output) ||
      frame.payload.size() != kReportPayload) {
    return std::nullopt;
  }
  // The interface id is in the first two bytes, and the report follows at offset 2.
  ReportMessage message{GetU16(frame.payload.data()), {}};
  std::copy_n(frame.payload.begin() + 2, kReportBytes, message.report.begin());
  return message;
}

std::optional<bool> DecodeOutputResult(const Frame& frame) {
  if (frame.type != FrameType::OutputResult || frame.payload.size() != 1 || frame.payload[0] > 1) {
    return std::nullopt;
  }
  return frame.payload[0] == 1;
}

std::optional<std::uint32_t> DecodeToken(const Frame& frame) {
  if ((frame.type != FrameType::Sync && frame.type != FrameType::SyncDone) ||
      frame.payload.size() != 4) {
    return std::nullopt;
  }
  return GetU32(frame.payload.data());
}

std::optional<ControlResult> DecodeControlReply(const Frame& frame) {
  if (frame.type != FrameType::ControlReply || frame.payload.empty()) return std::nullopt;
  return ControlResult{frame.payload[0] == 0,
                       std::string(frame.payload.begin() + 1, frame.payload.end())};
}

// Copies the payload as it is, whatever the frame's type.
std::string DecodeText(const Frame& frame) {
  return std::string(frame.payload.begin(), frame.payload.end());
}

// --- FrameReader ---

void FrameReader::Feed(std::span<const std::uint8_t> bytes) {
  if (broken_) return;
  // When every buffered byte has already been handed out, the buffer is emptied first so it does
  // not keep growing.
  if (consumed_ > 0 && consumed_ == buffer_.size()) {
    buffer_.clear();
    consumed_ = 0;
  }
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

bool FrameReader::HeaderIsValid(const std::uint8_t* header, std::uint32_t length) const {
  return header[0] == kMagic0 && header[1] == kMagic1 && header[2] == kVersion &&
         LengthFits(static_cast<FrameType>(header[3]), length);
}

std::optional<Frame> FrameReader::Next() {
  // With fewer bytes than a header, Next waits for more.
  if (broken_ || Pending() < kHeaderSize) return std::nullopt;
  const std::uint8_t* header = buffer_.data() + consumed_;
  const std::uint32_t length = GetU32(header + 4);
  // The reader does not search for a later header: it drops its bytes and stays broken, and Feed
  // ignores anything that comes after.
  if (!HeaderIsValid(header, length)) {
    broken_ = true;
    buffer_.clear();
    consumed_ = 0;
    return std::nullopt;
  }
  // When the header is valid but the payload has not fully arrived, the bytes stay in the buffer
  // for the next call.
  if (Pending() < kHeaderSize + length) return std::nullopt;
  Frame frame{static_cast<FrameType>(header[3]),
              std::vector<std::uint8_t>(header + kHeaderSize, header + kHeaderSize + length)};
  consumed_ += kHeaderSize + length;
  if (consumed_ == buffer_.size()) {
    buffer_.clear();
    consumed_ = 0;
  } else if (consumed_ > 64 * 1024) {
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(consumed_));
    consumed_ = 0;
  }
  return frame;
}

}  // namespace vespera::vmouse::wire

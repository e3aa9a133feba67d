#pragma once
// The frames that travel between the virtual mouse server, HidDevice.dll and the control
// tool. Every frame is an 8-byte header and a payload:
//   bytes 0-1 magic 'V' 'M', byte 2 version, byte 3 frame type, bytes 4-7 payload length
//   (little-endian), then the payload. Numbers in payloads are little-endian.
// A peer that sends anything else (wrong magic or version, an unknown type, a length its
// type never has) is cut off; a frame cut short by a disconnect is dropped whole.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vespera::vmouse::wire {

inline constexpr std::uint8_t kMagic0 = 'V';
inline constexpr std::uint8_t kMagic1 = 'M';
inline constexpr std::uint8_t kVersion = 1;
inline constexpr std::size_t kHeaderSize = 8;
inline constexpr std::size_t kReportBytes = 64;
// Control replies carry the whole state as JSON; nothing else comes near this.
inline constexpr std::size_t kMaxPayload = 16u << 20;

enum class FrameType : std::uint8_t {
  Hello = 0x01,         // client -> server: role (1 byte)
  InterfaceChange = 0x10,  // server -> device client: an interface arrived or was removed
  InterfacesListed = 0x11, // server -> device client: the interfaces present at hello are all sent
  Output = 0x20,        // writer -> server: interface id (2), report (64)
  OutputResult = 0x21,  // server -> writer: 1 written, 0 refused (1 byte)
  Input = 0x30,         // server -> device client: interface id (2), report (64)
  Sync = 0x40,          // either way: token (4); answered once all before it is handled
  SyncDone = 0x41,      // the answer: the same token (4)
  Control = 0x50,       // control client -> server: command text (UTF-8)
  ControlReply = 0x51,  // server -> control client: status (1, 0 ok), text (UTF-8)
};

// Device clients receive the interfaces and every input report. A writer connection only
// carries output reports and their answers, so a write is answered at once, never behind
// a queue of input reports (as a real mouse's OUT endpoint is apart from its IN endpoint).
// Control clients send control commands.
enum class Role : std::uint8_t { Device = 1, Control = 2, Writer = 3 };

struct Frame {
  FrameType type;
  std::vector<std::uint8_t> payload;
};

struct InterfaceRecord {
  bool arrived;
  std::uint16_t id;
  std::uint16_t vendorId;
  std::uint16_t productId;
  std::uint16_t usage;
  std::uint16_t usagePage;
};

using ReportBytes = std::array<std::uint8_t, kReportBytes>;

struct ReportMessage {
  std::uint16_t interfaceId;
  ReportBytes report;
};

struct ControlResult {
  bool ok;
  std::string text;
};

// --- building frames ---
std::vector<std::uint8_t> Encode(FrameType type, std::span<const std::uint8_t> payload);
std::vector<std::uint8_t> EncodeHello(Role role);
std::vector<std::uint8_t> EncodeInterface(const InterfaceRecord& record);
std::vector<std::uint8_t> EncodeInterfacesListed();
std::vector<std::uint8_t> EncodeReport(FrameType type, const ReportMessage& message);
std::vector<std::uint8_t> EncodeOutputResult(bool written);
std::vector<std::uint8_t> EncodeToken(FrameType type, std::uint32_t token);
std::vector<std::uint8_t> EncodeControl(std::string_view command);
std::vector<std::uint8_t> EncodeControlReply(const ControlResult& result);

// --- reading payloads: nullopt when the payload does not fit its type ---
std::optional<Role> DecodeHello(const Frame& frame);
std::optional<InterfaceRecord> DecodeInterface(const Frame& frame);
std::optional<ReportMessage> DecodeReport(const Frame& frame);
std::optional<bool> DecodeOutputResult(const Frame& frame);
std::optional<std::uint32_t> DecodeToken(const Frame& frame);
std::optional<ControlResult> DecodeControlReply(const Frame& frame);
std::string DecodeText(const Frame& frame);

// Cuts a byte stream into frames. Feed it what arrives, then take frames until none is
// complete. Once the stream broke the rules, Broken() stays true and no frame comes out.
class FrameReader {
 public:
  void Feed(std::span<const std::uint8_t> bytes);
  std::optional<Frame> Next();
  bool Broken() const { return broken_; }
  // Bytes of an incomplete frame still waiting for the rest.
  std::size_t Pending() const { return buffer_.size() - consumed_; }

 private:
  bool HeaderIsValid(const std::uint8_t* header, std::uint32_t length) const;

  std::vector<std::uint8_t> buffer_;
  std::size_t consumed_ = 0;
  bool broken_ = false;
};

}  // namespace vespera::vmouse::wire

// The frames between the virtual mouse server, HidDevice.dll and the control tool: what
// goes in comes out, however the stream is cut, and a peer that breaks the format is
// recognised before any of its bytes are believed.
#include "vmouse/wire/WireFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace vespera::vmouse::wire {
namespace {

// Byte i holds i × 7 truncated to 8 bits, so byte 40 holds 280 − 256 = 24. Because 7 is odd, no
// two positions below 256 share a value, so a shifted or swapped byte shows.
ReportMessage SampleReport(std::uint16_t id) {
  ReportMessage message{id, {}};
  for (std::size_t i = 0; i < message.report.size(); ++i) message.report[i] = static_cast<std::uint8_t>(i * 7);
  return message;
}

std::vector<std::uint8_t> Concatenate(const std::vector<std::vector<std::uint8_t>>& frames) {
  std::vector<std::uint8_t> stream;
  // Joins the frames end to end, as a peer would send them on one stream.
  for (const auto& frame : frames) stream.insert(stream.end(), frame.begin(), frame.end());
  return stream;
}

std::vector<Frame> ReadAll(FrameReader& reader) {
  std::vector<Frame> frames;
  while (std::optional<Frame> frame = reader.Next()) frames.push_back(*frame);
  return frames;
}

TEST(WireFormat, EveryFrameReadsBackAsWritten) {
  // The six values are distinct, so a field read from the wrong offset would show.
  const InterfaceRecord record{true, 0x0102, 0x0566, 0x4228, 0x0001, 0xFF00};
  const ReportMessage report = SampleReport(0xBEEF);
  const std::string json(70000, 'x');  // past 16 bits of length
  FrameReader reader;
  reader.Feed(Concatenate({EncodeHello(Role::Control), EncodeInterface(record),
                           EncodeInterface({false, 7, 1, 2, 3, 4}), EncodeInterfacesListed(),
                           EncodeReport(FrameType::Output, report), EncodeReport(FrameType::Input, report),
                           EncodeOutputResult(false), EncodeToken(FrameType::Sync, 0xA1B2C3D4),
                           EncodeControl("fault drop 2"), EncodeControlReply({false, json})}));
  const std::vector<Frame> frames = ReadAll(reader);
  ASSERT_EQ(frames.size(), 10u);
  EXPECT_EQ(DecodeHello(frames[0]), Role::Control);
  const auto arrival = DecodeInterface(frames[1]);
  ASSERT_TRUE(arrival);
  EXPECT_TRUE(arrival->arrived);
  EXPECT_EQ(arrival->id, 0x0102);
  EXPECT_EQ(arrival->productId, 0x4228);
  EXPECT_EQ(arrival->usagePage, 0xFF00);
  EXPECT_FALSE(DecodeInterface(frames[2])->arrived);
  EXPECT_EQ(frames[3].type, FrameType::InterfacesListed);
  for (const Frame& frame : {frames[4], frames[5]}) {
    const auto decoded = DecodeReport(frame);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->interfaceId, 0xBEEF);
    EXPECT_EQ(decoded->report, report.report);
  }
  EXPECT_EQ(DecodeOutputResult(frames[6]), false);
  EXPECT_EQ(DecodeToken(frames[7]), 0xA1B2C3D4u);
  EXPECT_EQ(DecodeText(frames[8]), "fault drop 2");
  const auto reply = DecodeControlReply(frames[9]);
  ASSERT_TRUE(reply);
  EXPECT_FALSE(reply->ok);
  EXPECT_EQ(reply->text, json);
  // All bytes were used, so nothing is left waiting.
  EXPECT_EQ(reader.Pending(), 0u);
}

TEST(WireFormat, FramesCutAnywhereAreReassembled) {
  const std::vector<std::uint8_t> stream =
      Concatenate({EncodeReport(FrameType::Input, SampleReport(1)), EncodeToken(FrameType::Sync, 9),
                   EncodeControl("state")});
  // The header is at least eight bytes, with the length in bytes 4 to 7. Chunks of 7, 8 and 9 cut
  // just before it ends, exactly at its end, and just after.
  for (std::size_t chunk : {1u, 3u, 7u, 8u, 9u, 50u}) {
    FrameReader reader;
    std::vector<Frame> frames;
    for (std::size_t at = 0; at < stream.size(); at += chunk) {
      const std::size_t size = std::min(chunk, stream.size() - at);
      reader.Feed({stream.data() + at, size});
      // The reader is drained after every feed, so a frame completed in the middle of the stream
      // comes out at once.
      for (Frame& frame : ReadAll(reader)) frames.push_back(frame);
    }
    ASSERT_EQ(frames.size(), 3u) << "chunk " << chunk;
    EXPECT_EQ(DecodeReport(frames[0])->report, SampleReport(1).report) << "chunk " << chunk;
    EXPECT_EQ(DecodeToken(frames[1]), 9u) << "chunk " << chunk;
    EXPECT_EQ(DecodeText(frames[2]), "state") << "chunk " << chunk;
    EXPECT_FALSE(reader.Broken());
  }
}

TEST(WireFormat, AFrameCutShortYieldsNothing) {
  std::vector<std::uint8_t> frame = EncodeReport(FrameType::Input, SampleReport(1));
  frame.pop_back();
  FrameReader reader;
  reader.Feed(frame);
  EXPECT_FALSE(reader.Next());
  EXPECT_FALSE(reader.Broken());
  // The incomplete frame is kept whole in the buffer for the next feed, and the reader is not
  // marked broken.
  EXPECT_EQ(reader.Pending(), frame.size());
}

TEST(WireFormat, AStreamThatBreaksTheFormatIsRefusedForGood) {
  auto withByte = [](std::vector<std::uint8_t> frame, std::size_t at, std::uint8_t value) {
    frame[at] = value;
    return frame;
  };
  auto withLength = [](std::vector<std::uint8_t> frame, std::uint32_t length) {
    // Writes the length low byte first into bytes 4 to 7, the place the tests use for the frame
    // length.
    for (int i = 0; i < 4; ++i) frame[4 + i] = static_cast<std::uint8_t>(length >> (8 * i));
    return frame;
  };
  const std::vector<std::uint8_t> hello = EncodeHello(Role::Device);
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"text instead of a frame", {'G', 'E', 'T', ' ', '/', ' ', 'H', 'T', 'T', 'P'}},
      {"wrong magic", withByte(hello, 1, 'X')},
      {"another version", withByte(hello, 2, 2)},
      {"unknown type", withByte(hello, 3, 0x7F)},
      {"hello of two bytes", Encode(FrameType::Hello, std::vector<std::uint8_t>{1, 2})},
      {"input report one byte short", withLength(EncodeReport(FrameType::Input, SampleReport(1)), 65)},
      {"sync with no token", Encode(FrameType::Sync, {})},
      {"a length of 4 GiB", withLength(EncodeControlReply({true, "x"}), 0xFFFFFFFF)},
      {"control command of 1 MiB", withLength(EncodeControl("x"), 1u << 20)},
  };
  for (const auto& c : cases) {
    FrameReader reader;
    reader.Feed(c.bytes);
    EXPECT_FALSE(reader.Next()) << c.what;
    EXPECT_TRUE(reader.Broken()) << c.what;
    reader.Feed(hello);
    // The reader stays broken after a valid hello arrives; a peer that broke the format once is
    // never read again.
    EXPECT_FALSE(reader.Next()) << c.what << ": nothing after the break is believed";
  }
}

// Each payload here passes the reader but carries a value its decoder refuses: an unknown role, a
// flag byte of 2, an output result of 2, a report payload inside a Sync frame, or a control reply
// with no status byte.
TEST(WireFormat, PayloadsOutsideTheirValuesAreRejected) {
  EXPECT_FALSE(DecodeHello({FrameType::Hello, {4}}));
  EXPECT_FALSE(DecodeInterface({FrameType::InterfaceChange, std::vector<std::uint8_t>(11, 2)}));
  EXPECT_FALSE(DecodeOutputResult({FrameType::OutputResult, {2}}));
  EXPECT_FALSE(DecodeReport({FrameType::Sync, std::vector<std::uint8_t>(66, 0)}));
  EXPECT_FALSE(DecodeControlReply({FrameType::ControlReply, {}}));
}

}  // namespace
}  // namespace vespera::vmouse::wire

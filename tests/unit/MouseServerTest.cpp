// The virtual mouse server on the loopback network, reached by raw wire clients: what a
// device client learns and receives, what a control client can do, and that a client that
// misbehaves costs nobody else anything.
#include "vmouse/server/MouseServer.h"
#include "vmouse/wire/FrameLink.h"

#include <gtest/gtest.h>

#include <future>

namespace vespera::vmouse {
namespace {

using wire::FrameLink;
using wire::FrameType;
using wire::Role;

// Every Receive below waits this many milliseconds before giving up, so a loop that reads until
// silence ends at most this long after the last frame.
constexpr int kWait = 2000;

// Only the first two report bytes are set; the rest of the report is left as the {} initialiser
// leaves it.
wire::ReportMessage Request(std::uint16_t id, std::uint8_t commandClass, std::uint8_t sub) {
  wire::ReportMessage message{id, {}};
  message.report[0] = commandClass;
  message.report[1] = sub;
  return message;
}

class MouseServerTest : public ::testing::Test {
 protected:
  // The mouse is attached before any client connects, so the first device client's welcome already
  // lists its interface.
  MouseServerTest() { server_.Attach(mouse_); }

  // EXPECT_TRUE is used here because gtest's ASSERT macros only work in functions returning void.
  // An invalid link is still returned, and the test fails later on its reads.
  std::unique_ptr<FrameLink> Connect(Role role) {
    auto link = std::make_unique<FrameLink>("127.0.0.1", server_.Port(), role);
    EXPECT_TRUE(link->Valid());
    return link;
  }

  // A device client past its welcome: the interfaces present, then the end of the list.
  std::unique_ptr<FrameLink> ConnectDevice(std::vector<wire::InterfaceRecord>* present = nullptr) {
    // The welcome is read up to its InterfacesListed frame, or up to kWait of silence. With a null
    // present, the records are read and dropped.
    auto link = Connect(Role::Device);
    for (;;) {
      const std::optional<wire::Frame> frame = link->Receive(kWait);
      if (!frame || frame->type == FrameType::InterfacesListed) break;
      if (present != nullptr) present->push_back(*wire::DecodeInterface(*frame));
    }
    return link;
  }

  // Frames of other types are skipped and lost to later reads. The result is empty after kWait
  // with no frame of the wanted type.
  std::optional<wire::Frame> NextOfType(FrameLink& link, FrameType type) {
    while (std::optional<wire::Frame> frame = link.Receive(kWait)) {
      if (frame->type == type) return frame;
    }
    return std::nullopt;
  }

  // Both fields stay empty until their frame arrives, so a test can tell a missing answer from a
  // false one.
  struct Exchanged {
    std::optional<bool> written;
    std::optional<wire::ReportMessage> reply;
  };
  // Writes the request and waits for the write's answer and the mouse's reply, which travel
  // on different threads of the server: either may come first.
  Exchanged Exchange(FrameLink& link, const wire::ReportMessage& request) {
    Exchanged exchanged;
    link.Send(wire::EncodeReport(FrameType::Output, request));
    // The loop ends once both frames are in, or at the first kWait of silence. A repeated frame of
    // either kind overwrites the earlier one.
    while (!(exchanged.written && exchanged.reply)) {
      const std::optional<wire::Frame> frame = link.Receive(kWait);
      if (!frame) break;
      if (frame->type == FrameType::OutputResult) exchanged.written = wire::DecodeOutputResult(*frame);
      if (frame->type == FrameType::Input) exchanged.reply = wire::DecodeReport(*frame);
    }
    return exchanged;
  }

  // Each command opens its own control connection. A timeout becomes {false, "no reply"} and an
  // undecodable frame becomes {false, "bad reply"}, so callers only look at ok and text.
  wire::ControlResult Control(const std::string& command) {
    auto link = Connect(Role::Control);
    link->Send(wire::EncodeControl(command));
    const std::optional<wire::Frame> frame = link->Receive(kWait);
    if (!frame) return {false, "no reply"};
    return wire::DecodeControlReply(*frame).value_or(wire::ControlResult{false, "bad reply"});
  }

  VirtualMouse mouse_{std::chrono::microseconds(0)};
  // Declared after mouse_, so the server is built after the mouse and destroyed before it.
  MouseServer server_;
};

TEST_F(MouseServerTest, ADeviceClientLearnsThePresentInterfaceFirst) {
  ASSERT_TRUE(server_.Listening());
  EXPECT_NE(server_.Port(), 0);
  std::vector<wire::InterfaceRecord> present;
  ConnectDevice(&present);
  ASSERT_EQ(present.size(), 1u);
  EXPECT_TRUE(present[0].arrived);
  EXPECT_EQ(present[0].id, kNormalInterfaceId);
  EXPECT_EQ(present[0].vendorId, 0x0566);
  EXPECT_EQ(present[0].productId, 0x4227);
  EXPECT_EQ(present[0].usagePage, 0xFF00);

  // A client connecting after the unplug learns only the current state, and its welcome ends with
  // no records.
  mouse_.Unplug();
  std::vector<wire::InterfaceRecord> none;
  ConnectDevice(&none);
  EXPECT_TRUE(none.empty());
}

TEST_F(MouseServerTest, EveryDeviceClientReceivesEveryReply) {
  auto writer = ConnectDevice();
  auto listener = ConnectDevice();
  const wire::ReportMessage request = Request(kNormalInterfaceId, 0x52, 0x00);
  const Exchanged exchanged = Exchange(*writer, request);
  EXPECT_EQ(exchanged.written, true);
  const std::optional<wire::Frame> heard = NextOfType(*listener, FrameType::Input);
  ASSERT_TRUE(exchanged.reply && heard);
  for (const wire::ReportMessage& reply : {*exchanged.reply, *wire::DecodeReport(*heard)}) {
    EXPECT_EQ(reply.interfaceId, kNormalInterfaceId);
    // Only the first four bytes of each reply are compared with the request.
    EXPECT_TRUE(std::equal(reply.report.begin(), reply.report.begin() + 4, request.report.begin()));
  }
  // The log counts the single request and its single reply. The second client's copy adds nothing
  // to it.
  ASSERT_EQ(mouse_.Log().size(), 2u) << "one request, one reply";
}

TEST_F(MouseServerTest, AWriterIsAnsweredAtOnceAndHearsNoReports) {
  auto device = ConnectDevice();
  auto writer = Connect(Role::Writer);
  // The device client reads nothing until the end of the test, so these notices sit queued ahead
  // of the reply. The writer's answer must not wait behind them.
  mouse_.FloodNotices(500);  // queued for the device client, who does not read yet
  const wire::ReportMessage request = Request(kNormalInterfaceId, 0x52, 0x00);
  writer->Send(wire::EncodeReport(FrameType::Output, request));
  const std::optional<wire::Frame> answer = writer->Receive(kWait);
  ASSERT_TRUE(answer);
  EXPECT_EQ(wire::DecodeOutputResult(*answer), true);
  // A 50 ms wait is enough to show that nothing more follows the answer.
  EXPECT_FALSE(writer->Receive(50)) << "no interfaces, no input reports";
  const std::optional<wire::Frame> reply = NextOfType(*device, FrameType::Input);
  ASSERT_TRUE(reply);
  EXPECT_EQ(wire::DecodeReport(*reply)->report[0], 0x42) << "the notices came first";
}

TEST_F(MouseServerTest, WritesTheMouseRefusesAreAnsweredAsRefused) {
  auto client = ConnectDevice();
  mouse_.SetFaults(Faults{.refuseWrites = true});
  const auto refused = [&](std::uint16_t id) {
    client->Send(wire::EncodeReport(FrameType::Output, Request(id, 0x52, 0x00)));
    const std::optional<wire::Frame> result = NextOfType(*client, FrameType::OutputResult);
    // True only when an OutputResult arrives and decodes to false. A timeout does not count as a
    // refusal.
    return result && wire::DecodeOutputResult(*result) == false;
  };
  EXPECT_TRUE(refused(kNormalInterfaceId));
  // The faults are cleared first, so the second refusal can only come from the missing interface.
  mouse_.SetFaults(Faults{});
  EXPECT_TRUE(refused(kUpdateInterfaceId)) << "an interface that is not there";
}

TEST_F(MouseServerTest, ControlCommandsReachTheMouseAndItsChangesReachTheDeviceClients) {
  auto first = ConnectDevice();
  auto second = ConnectDevice();
  const wire::ControlResult unplugged = Control("unplug");
  EXPECT_TRUE(unplugged.ok) << unplugged.text;
  EXPECT_FALSE(mouse_.IsPlugged());
  // Both device clients must see the change, not just the first.
  for (FrameLink* link : {first.get(), second.get()}) {
    const auto change = NextOfType(*link, FrameType::InterfaceChange);
    ASSERT_TRUE(change);
    EXPECT_FALSE(wire::DecodeInterface(*change)->arrived);
  }
  EXPECT_TRUE(Control("plug").ok);
  EXPECT_TRUE(wire::DecodeInterface(*NextOfType(*first, FrameType::InterfaceChange))->arrived);

  const wire::ControlResult state = Control("state");
  EXPECT_TRUE(state.ok);
  // rfind with position 0 is a prefix test, so it matches only when the text begins with this
  // string.
  EXPECT_EQ(state.text.rfind("{\"plugged\":true,", 0), 0u) << state.text.substr(0, 40);
  const wire::ControlResult unknown = Control("jump");
  EXPECT_FALSE(unknown.ok);
  EXPECT_EQ(unknown.text, "unknown command: jump");
}

TEST_F(MouseServerTest, AClientThatMisbehavesIsCutOffAndTheOthersGoOn) {
  auto good = ConnectDevice();
  const std::vector<std::vector<std::uint8_t>> misdeeds = {
      {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n'},  // garbage
      wire::EncodeReport(FrameType::Input, {1, {}}),                // a frame only servers send
  };
  for (const auto& bytes : misdeeds) {
    auto bad = Connect(Role::Device);
    bad->Send(bytes);
    // The loop drains until Receive returns empty. Closed then tells a hang-up apart from mere
    // silence.
    while (bad->Receive(kWait)) {
    }
    EXPECT_TRUE(bad->Closed()) << "the server hangs up";
  }
  {
    // Half a frame, then the connection drops.
    auto quitter = Connect(Role::Device);
    const std::vector<std::uint8_t> frame = wire::EncodeReport(FrameType::Output, Request(kNormalInterfaceId, 0x52, 0));
    quitter->Send({frame.begin(), frame.begin() + 20});
  }
  const Exchanged exchanged = Exchange(*good, Request(kNormalInterfaceId, 0x52, 0x00));
  EXPECT_EQ(exchanged.written, true);
  EXPECT_TRUE(exchanged.reply);
  // The log holds only the good client's request and its reply.
  EXPECT_EQ(mouse_.Log().size(), 2u) << "the half frame never reached the mouse";
}

TEST_F(MouseServerTest, SyncWaitsForEveryDeviceClientsAnswer) {
  auto client = ConnectDevice();
  // Sync blocks until every device client answers, so it runs on its own thread;
  // std::launch::async guarantees that thread. The client then echoes the token from the main
  // thread.
  auto sync = std::async(std::launch::async, [this] { return server_.Sync(std::chrono::seconds(5)); });
  const auto frame = NextOfType(*client, FrameType::Sync);
  ASSERT_TRUE(frame);
  client->Send(wire::EncodeToken(FrameType::SyncDone, *wire::DecodeToken(*frame)));
  EXPECT_TRUE(sync.get());

  // With no reader echoing this time, the 100 ms limit runs out and Sync reports false.
  EXPECT_FALSE(server_.Sync(std::chrono::milliseconds(100))) << "an unanswered sync times out";
}

TEST_F(MouseServerTest, DetachingReportsTheMouseGone) {
  auto client = ConnectDevice();
  // Detaching must reach connected clients as a departure, just as an unplug does.
  server_.Detach();
  const auto change = NextOfType(*client, FrameType::InterfaceChange);
  ASSERT_TRUE(change);
  EXPECT_FALSE(wire::DecodeInterface(*change)->arrived);
  EXPECT_FALSE(Control("plug").ok) << "no mouse to control";
}

}  // namespace
}  // namespace vespera::vmouse

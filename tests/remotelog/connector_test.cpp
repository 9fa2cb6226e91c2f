// Tests of the log connector against a real server on the loopback address.
#include "remotelog/connector.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/remotelog/loopback_server.h"
#include "tests/support/log_capture.h"

namespace {

using BaseConnector::Connector;
using TestSupport::Frame;
using TestSupport::LoopbackServer;
using TestSupport::ParseFrames;
using TestSupport::ServerMode;
using TestSupport::WaitUntil;
using Bytes = std::vector<std::uint8_t>;

// Counts every callback the connector makes.
struct Calls {
  // The counters are atomic because the callbacks arrive while the test thread is merely sleeping
  // in WaitUntil or sleep_for, so another thread makes them.
  std::atomic<int> connectedTrue{0};
  std::atomic<int> connectedFalse{0};
  std::atomic<int> disconnected{0};
  std::atomic<int> receiveErrors{0};
};

// Registers a counting lambda for each of the three callbacks. They must be set before Connect, or
// an early result could be missed.
void Watch(Connector& c, Calls& calls) {
  c.SetOnConnectedCallback([&calls](Connector&, bool ok, const BaseConnector::UserObject&) {
    (ok ? calls.connectedTrue : calls.connectedFalse)++;
  }, nullptr);
  c.SetOnDisconnectedCallback([&calls](Connector&, const BaseConnector::UserObject&) { calls.disconnected++; },
                              nullptr);
  c.SetOnReceivedErrorCallback(
      [&calls](Connector&, const BaseConnector::UserObject&, std::error_code) { calls.receiveErrors++; }, nullptr);
}

// A true from Connect means just that the attempt has started; a refused port gives true as well.
// The wait for IsConnectedComplete covers the rest, including the connected callback, so a test
// may check connectedTrue straight afterwards.
bool ConnectTo(Connector& c, const LoopbackServer& server) {
  return c.Connect("127.0.0.1", server.Port()) && WaitUntil([&] { return c.IsConnectedComplete(); });
}

TEST(ConnectorFrameTest, FramesAreLittleEndianWithBothLengthsInUtf8Bytes) {
  struct Case {
    std::string text;
    std::uint32_t colour;
    Bytes expected;
  };
  // A frame is 18 header bytes and then the text. The first two bytes hold the whole frame's
  // length, the colour is at offset 10 and the text length n at offset 14. For "abc" that is 18 +
  // 3 = 21 = 0x15 with n = 3; an empty text still makes a frame, of 0x12 = 18 bytes.
  const std::vector<Case> cases = {
      {"abc", 0xFFFFFF,
       {0x15, 0x00, 0x05, 0x01, 0x02, 0x00, 0x05, 0x01, 0x02, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x03, 0x00, 0x00,
        0x00, 0x61, 0x62, 0x63}},
      {"", 0xFFFF00,
       {0x12, 0x00, 0x05, 0x01, 0x02, 0x00, 0x05, 0x01, 0x02, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00,
        0x00}},
      // "é" is two bytes, "€" three: n = 5.
      {"\xC3\xA9\xE2\x82\xAC", 0x12345678,
       {0x17, 0x00, 0x05, 0x01, 0x02, 0x00, 0x05, 0x01, 0x02, 0x00, 0x78, 0x56, 0x34, 0x12, 0x05, 0x00, 0x00,
        0x00, 0xC3, 0xA9, 0xE2, 0x82, 0xAC}},
  };
  // A new server and connector for each case, so the received bytes start empty and can be
  // compared whole with the expected frame.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Connector::BuildFrame(c.text, c.colour), c.expected);
    // And the same bytes reach a server.
    LoopbackServer server;
    Connector connector;
    ASSERT_TRUE(ConnectTo(connector, server));
    EXPECT_TRUE(connector.SendLog(c.text, c.colour));
    EXPECT_EQ(server.WaitForBytes(c.expected.size()), c.expected);
  }
}

TEST(ConnectorFrameTest, LongTextsAreSplitBetweenWholeCharactersInOneColour) {
  // The length field is 16 bits wide and counts the 18 header bytes too: 65535 - 18 = 65517.
  EXPECT_EQ(Connector::kMaxTextBytes, 65517u);
  // Exactly the most one frame holds: one frame, length field 0xFFFF.
  const std::string full(65517, 'a');
  const auto one = Connector::BuildFrames(full, 1);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0][0], 0xFF);
  EXPECT_EQ(one[0][1], 0xFF);
  // A two-byte character across the limit moves whole into the next frame.
  const std::string across = std::string(65516, 'a') + "\xC3\xA9" + "xyz";
  // The é would fill bytes 65517 and 65518, one past the limit, so the first piece stops at 65516
  // bytes and the second takes é and xyz.
  const auto pieces = Connector::SplitUtf8(across, Connector::kMaxTextBytes);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].size(), 65516u);
  EXPECT_EQ(pieces[1], "\xC3\xA9xyz");
  // Three-byte characters throughout: every piece ends on a character.
  std::string euros;
  // 50000 characters of three bytes make 150000 bytes, which need three frames.
  for (int i = 0; i < 50000; ++i) euros += "\xE2\x82\xAC";
  for (std::string_view piece : Connector::SplitUtf8(euros, Connector::kMaxTextBytes)) {
    // A piece cut inside a character would leave a remainder of 1 or 2.
    EXPECT_EQ(piece.size() % 3, 0u);
    EXPECT_LE(piece.size(), Connector::kMaxTextBytes);
  }

  LoopbackServer server;
  Connector connector;
  ASSERT_TRUE(ConnectTo(connector, server));
  ASSERT_TRUE(connector.SendLog(euros, 0xFFFF00));
  ASSERT_TRUE(connector.SendLog("after", 0xFFFFFF));
  // The division rounds up: (150000 + 65515) / 65516 = 3 frames for the long text, and one more
  // for "after", so 4. The bytes to wait for are then 150000 + 18 * 4 + 5 = 150077.
  const std::size_t frameCount = (euros.size() + 65516 - 1) / 65516 + 1;
  const Bytes bytes = server.WaitForBytes(euros.size() + 18 * frameCount + 5);
  const std::vector<Frame> frames = ParseFrames(bytes);
  ASSERT_EQ(frames.size(), frameCount);
  std::string joined;
  // Stops before the last frame, which is "after" in its own colour. Joining the others in order
  // shows that no byte was lost, repeated or moved at a cut.
  for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
    EXPECT_EQ(frames[i].colour, 0xFFFF00u);
    joined += frames[i].text;
  }
  EXPECT_EQ(joined, euros);
  EXPECT_EQ(frames.back(), (Frame{0xFFFFFF, "after"}));
  // Every length field agrees with its text length.
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t length = bytes[at] | (bytes[at + 1] << 8);
    // Three of the four length bytes are enough here, since n is at most 65517.
    const std::size_t n = bytes[at + 14] | (bytes[at + 15] << 8) | (bytes[at + 16] << 16);
    EXPECT_EQ(length, 18 + n);
    at += 18 + n;
  }
  // Ending exactly on the size shows that no partial frame or stray byte follows the last one.
  EXPECT_EQ(at, bytes.size());
}

TEST(ConnectorTest, AddressIsUndefinedUntilConnectAndNotNumericIsRefused) {
  Connector connector;
  EXPECT_EQ(connector.GetRemoteIP(), "not defined");
  EXPECT_EQ(connector.GetRemotePort(), 0);
  EXPECT_FALSE(connector.IsConnected());
  EXPECT_FALSE(connector.IsConnectedComplete());
  EXPECT_FALSE(connector.SendLog("nobody listens", 0xFFFFFF));
  {
    // The capture starts after the failed SendLog above, so it counts just the two refusals: one
    // line for the host name and one for port 0.
    TestSupport::LogCapture log;
    EXPECT_FALSE(connector.Connect("localhost", 4000));
    EXPECT_FALSE(connector.Connect("127.0.0.1", 0));
    EXPECT_EQ(log.Lines().size(), 2u);
  }
  EXPECT_EQ(connector.GetRemoteIP(), "not defined");
  LoopbackServer server;
  Calls calls;
  Watch(connector, calls);
  // The refused calls leave the connector usable: the same object now connects and takes over the
  // new address.
  ASSERT_TRUE(ConnectTo(connector, server));
  EXPECT_EQ(connector.GetRemoteIP(), "127.0.0.1");
  EXPECT_EQ(connector.GetRemotePort(), server.Port());
  EXPECT_TRUE(connector.IsConnected());
  EXPECT_TRUE(connector.gs_bIsConnectedComplete());
  EXPECT_EQ(calls.connectedTrue, 1);
  EXPECT_EQ(calls.connectedFalse, 0);
}

// The refusal comes through the callback, not from Connect. As no connection ever existed, it must
// not count as a disconnect either.
TEST(ConnectorTest, RefusedConnectionCallsBackOnceWithFalse) {
  Connector connector;
  Calls calls;
  Watch(connector, calls);
  ASSERT_TRUE(connector.Connect("127.0.0.1", LoopbackServer::RefusingPort()));
  ASSERT_TRUE(WaitUntil([&] { return calls.connectedFalse > 0; }));
  // Leaves time for a wrong second callback to arrive before the counts are checked.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(calls.connectedFalse, 1);
  EXPECT_EQ(calls.connectedTrue, 0);
  EXPECT_EQ(calls.disconnected, 0);
  EXPECT_FALSE(connector.IsConnected());
  EXPECT_FALSE(connector.IsConnectedComplete());
}

TEST(ConnectorTest, ServerThatClosesIsOneDisconnectAndNoReceiveError) {
  LoopbackServer server(ServerMode::CloseAtOnce);
  Connector connector;
  Calls calls;
  Watch(connector, calls);
  // ConnectTo would not do here: the server closes at once, so the connected state may be gone
  // before a poll sees it. The disconnected counter stays and can be waited for.
  ASSERT_TRUE(connector.Connect("127.0.0.1", server.Port()));
  ASSERT_TRUE(WaitUntil([&] { return calls.disconnected > 0; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(calls.connectedTrue, 1);
  EXPECT_EQ(calls.disconnected, 1);
  // An orderly close by the server is the end of the stream, reported as a disconnect and not as a
  // failed read.
  EXPECT_EQ(calls.receiveErrors, 0);
  EXPECT_FALSE(connector.IsConnected());
  // Once lost, it stays lost; a send says so and does not throw.
  std::error_code error;
  EXPECT_FALSE(connector.SendLog("late", 0xFFFFFF, &error));
  EXPECT_TRUE(error);
}

TEST(ConnectorTest, OwnersDisconnectReportsNothing) {
  LoopbackServer server;
  Connector connector;
  Calls calls;
  Watch(connector, calls);
  ASSERT_TRUE(ConnectTo(connector, server));
  connector.Disconnect();
  EXPECT_TRUE(connector.IsEnded());
  EXPECT_FALSE(connector.IsConnected());
  // Silence can't be waited for, so the test gives a late callback 100 ms to show itself.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(calls.disconnected, 0);
  EXPECT_EQ(calls.receiveErrors, 0);
}

TEST(ConnectorTest, JunkFromTheServerIsReadAndDropped) {
  LoopbackServer server(ServerMode::SendJunk);
  Connector connector;
  Calls calls;
  Watch(connector, calls);
  ASSERT_TRUE(ConnectTo(connector, server));
  // Waits until some junk has been read, so the send below runs on a connection that has already
  // met it.
  ASSERT_TRUE(WaitUntil([&] { return connector.ReceivedBytes() > 0; }));
  EXPECT_TRUE(connector.IsConnected());
  ASSERT_TRUE(connector.SendLog("abc", 0xFFFFFF));
  EXPECT_EQ(ParseFrames(server.WaitForBytes(21)), (std::vector<Frame>{{0xFFFFFF, "abc"}}));
  EXPECT_EQ(calls.disconnected, 0);
  EXPECT_EQ(calls.receiveErrors, 0);
}

TEST(ConnectorTest, SendToAServerThatStopsReadingFailsWithinItsTimeout) {
  LoopbackServer server(ServerMode::StopReading);
  Connector connector;
  // Set before connecting, so it already holds for the first send.
  connector.SetSendTimeout(std::chrono::milliseconds(200));
  ASSERT_TRUE(ConnectTo(connector, server));
  // Below the 65517-byte limit, so one SendLog is one frame of 60018 bytes.
  const std::string big(60000, 'x');
  std::error_code error;
  // Early sends succeed while the socket buffers on both sides still have room. The cap of 10000
  // ends the loop if no send ever stalls.
  int sent = 0;
  const auto start = std::chrono::steady_clock::now();
  while (sent < 10000 && connector.SendLog(big, 0xFFFFFF, &error)) ++sent;
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(sent, 10000) << "the send never stalled";
  EXPECT_EQ(error, asio::error::timed_out);
  // Far above the 200 ms timeout, because the sends before the stall and a busy machine take time
  // too.
  EXPECT_LT(took, std::chrono::seconds(20));
  // The stream may hold half a frame: the connection is closed.
  EXPECT_FALSE(connector.IsConnected());
  EXPECT_FALSE(connector.SendLog("after", 0xFFFFFF));
}

// A throw from the callback with true makes the connector call it again with false and give up the
// connection. Both calls get the same user object, here a shared int of 7.
TEST(ConnectorTest, ConnectedCallbackThatThrowsCountsAsAFailedConnect) {
  LoopbackServer server;
  Connector connector;
  std::atomic<int> trueCalls{0}, falseCalls{0};
  connector.SetOnConnectedCallback([&](Connector&, bool ok, const BaseConnector::UserObject& obj) {
    EXPECT_EQ(*static_cast<int*>(obj.get()), 7);
    if (ok) {
      ++trueCalls;
      throw std::runtime_error("callback fault");
    }
    ++falseCalls;
  }, std::make_shared<int>(7));
  ASSERT_TRUE(connector.Connect("127.0.0.1", server.Port()));
  // Waits for the second call, which comes after the throw, so the state checked below is the
  // final one.
  ASSERT_TRUE(WaitUntil([&] { return falseCalls > 0; }));
  EXPECT_EQ(trueCalls, 1);
  EXPECT_FALSE(connector.IsConnectedComplete());
  EXPECT_FALSE(connector.IsConnected());
}

}  // namespace

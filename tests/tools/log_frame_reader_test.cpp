// The log server's frame reader and printable text: frames cut at every
// byte, frames that do not add up, and every kind of byte a game or a
// stranger may send.
#include "tools/log_frame_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "remotelog/connector.h"

namespace {

using BaseConnector::Connector;
using LogServer::LogFrameReader;

struct Seen {
  std::uint32_t colour;
  std::string text;
  bool operator==(const Seen&) const = default;
};

// The bytes come from the connector's own BuildFrame, so the sender and the reader are held to one
// layout.
std::vector<std::uint8_t> Frames(const std::vector<Seen>& frames) {
  std::vector<std::uint8_t> bytes;
  for (const Seen& f : frames) {
    const auto one = Connector::BuildFrame(f.text, f.colour);
    bytes.insert(bytes.end(), one.begin(), one.end());
  }
  return bytes;
}

TEST(LogFrameReader, TakesFramesInPiecesOfAnySize) {
  // The long text has 65517 bytes, which with the 18 bytes before it makes 65535, the most a
  // two-byte length can hold. The empty text makes a frame of just those 18 bytes.
  const std::vector<Seen> sent = {{0xFFFFFF, "abc"}, {0xFFFF00, ""}, {0x123456, std::string(70000, 'x').substr(0, 65517)},
                                  {0xFFFFFF, "caf\xC3\xA9"}};
  const std::vector<std::uint8_t> bytes = Frames(sent);
  // Running offsets at which a frame ends: 0, 21, 39, 65574 and 65597. The 0 is there to start the
  // sum.
  std::set<std::size_t> ends = {0};
  for (const Seen& f : sent) ends.insert(*ends.rbegin() + 18 + f.text.size());
  // Pieces of 17 and 18 bytes stop one short of the fixed part of a frame and exactly at its end.
  for (std::size_t piece : {std::size_t{1}, std::size_t{9}, std::size_t{17}, std::size_t{18}, std::size_t{4096},
                            bytes.size()}) {
    SCOPED_TRACE(piece);
    LogFrameReader reader;
    std::vector<Seen> got;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
      ASSERT_TRUE(reader.Feed(bytes.data() + at, std::min(piece, bytes.size() - at),
                              [&](std::uint32_t colour, std::string_view text) {
                                got.push_back({colour, std::string(text)});
                              }))
          << reader.Fault();
      // After each piece the reader is inside a frame unless the bytes fed so far stop at one of
      // the ends.
      EXPECT_EQ(reader.InsideFrame(), !ends.contains(std::min(at + piece, bytes.size())));
    }
    EXPECT_EQ(got, sent);
    EXPECT_FALSE(reader.InsideFrame());
    EXPECT_EQ(reader.Frames(), sent.size());
  }
}

TEST(LogFrameReader, RefusesAFrameThatDoesNotAddUpAndTakesNothingAfterIt) {
  struct Case {
    const char* name;
    std::size_t at;
    std::uint8_t value;
    const char* fault;
  };
  // Offsets count from the start of the frame, and numbers are stored low byte first. The length
  // takes bytes 0 and 1, the ids start at 2 and 6, and the text length ends at 17. Setting byte 17
  // to 0x80 turns 3 into 0x80000003, which is negative as a signed number.
  const Case cases[] = {
      {"length", 0, 30, "its length is 30 but its text length 3 needs 18 + 3"},
      {"first id", 2, 0x06, "message ids 131334 and 131333 are not 131333"},
      {"second id", 9, 0x01, "message ids 131333 and 16908549 are not 131333"},
      {"negative text length", 17, 0x80, "its length is 21 but its text length -2147483645 needs 18 + -2147483645"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> bytes = Frames({{1, "ok"}, {2, "abc"}, {3, "never"}});
    // The first frame, "ok", is 18 + 2 = 20 bytes long, so the change lands in the second.
    bytes[20 + c.at] = c.value;
    LogFrameReader reader;
    std::vector<std::string> got;
    const auto onFrame = [&](std::uint32_t, std::string_view text) { got.emplace_back(text); };
    EXPECT_FALSE(reader.Feed(bytes.data(), bytes.size(), onFrame));
    EXPECT_EQ(reader.Fault(), c.fault);
    EXPECT_EQ(got, std::vector<std::string>{"ok"});
    // The same bytes begin with a sound "ok" frame, yet nothing is delivered: a fault lasts for
    // the life of the reader.
    EXPECT_FALSE(reader.Feed(bytes.data(), bytes.size(), onFrame));
    EXPECT_EQ(got.size(), 1u);
  }
}

TEST(PrintableLogText, EscapesControlsDelC1AndEveryByteOfBrokenUtf8) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"plain text\twith a tab", "plain text\twith a tab"},
      {"Board.Move\nGame.Update\r", "Board.Move\\nGame.Update\\r"},
      {std::string("a\0b\x1b[2J", 7), "a\\x00b\\x1B[2J"},
      {"del\x7F", "del\\x7F"},
      {"c1 \xC2\x85 \xC2\x9B" "31m", "c1 \\u0085 \\u009B31m"},
      {"caf\xC3\xA9 \xC2\xA0 \xE2\x82\xAC \xF0\x9F\x9A\x97", "caf\xC3\xA9 \xC2\xA0 \xE2\x82\xAC \xF0\x9F\x9A\x97"},
      {"lone \x85 and \xFF", "lone \\x85 and \\xFF"},
      {"overlong \xC0\xAF \xE0\x80\xAF", "overlong \\xC0\\xAF \\xE0\\x80\\xAF"},
      {"surrogate \xED\xA0\x80", "surrogate \\xED\\xA0\\x80"},
      {"past U+10FFFF \xF4\x90\x80\x80", "past U+10FFFF \\xF4\\x90\\x80\\x80"},
      {"cut \xE2\x82", "cut \\xE2\\x82"},
      {"cut then ascii \xE2\x82" "A", "cut then ascii \\xE2\\x82A"},
  };
  for (const Case& c : cases) EXPECT_EQ(LogServer::PrintableLogText(c.in), c.out) << c.in;
}

}  // namespace

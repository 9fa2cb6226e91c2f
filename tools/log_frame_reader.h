// The log server's side of the remote log's wire format: frames taken from
// a byte stream in whatever pieces it arrives, and their text made safe to
// print on one line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace LogServer {

class LogFrameReader {
 public:
  static constexpr std::uint32_t kLogMessageId = 131333;
  // Length, the id twice, colour, text length.
  static constexpr std::size_t kHeaderBytes = 18;

  using OnFrame = std::function<void(std::uint32_t colour, std::string_view text)>;

  // Takes the next bytes of the stream and calls `onFrame` for each frame
  // they complete, in order. False at the first frame that does not add up
  // (Fault() says why); nothing after it is taken, then or later.
  bool Feed(const std::uint8_t* bytes, std::size_t size, const OnFrame& onFrame);
  // Some bytes of a frame are held, waiting for the rest of it.
  bool InsideFrame() const { return !pending_.empty(); }
  // Frames completed so far.
  std::uint64_t Frames() const { return frames_; }
  const std::string& Fault() const { return fault_; }

 private:
  // Bytes of the frame in progress: never more than one frame, and a
  // frame's length field holds 16 bits.
  std::vector<std::uint8_t> pending_;
  std::size_t wanted_ = kHeaderBytes;
  std::uint32_t colour_ = 0;
  std::uint64_t frames_ = 0;
  std::string fault_;
};

// The text on one line a terminal shows as it is: line breaks as \n and
// \r, other control bytes below 0x20 and DEL as \xNN, the C1 controls
// U+0080 to U+009F as \u0080 to \u009F, and every byte that is not part of
// well-formed UTF-8 as \xNN. Tabs and valid characters stay as they are.
std::string PrintableLogText(std::string_view text);

}  // namespace LogServer

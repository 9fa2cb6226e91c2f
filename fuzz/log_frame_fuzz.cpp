// Fuzz target: the log server's frame reader on any bytes, in any pieces,
// and the text it prints.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "tools/log_frame_reader.h"

namespace {

using LogServer::LogFrameReader;

struct Seen {
  std::uint32_t colour;
  std::string text;
  bool operator==(const Seen&) const = default;
};

struct Outcome {
  std::vector<Seen> frames;
  bool ok = true;
  std::string fault;
};

// The bytes after the first in pieces whose sizes the first byte picks.
Outcome Read(const std::uint8_t* data, std::size_t size, std::size_t piece) {
  LogFrameReader reader;
  Outcome out;
  const auto keep = [&](std::uint32_t colour, std::string_view text) { out.frames.push_back({colour, std::string(text)}); };
  for (std::size_t at = 0; at < size && out.ok; at += piece) {
    out.ok = reader.Feed(data + at, std::min(piece, size - at), keep);
  }
  out.fault = reader.Fault();
  FUZZ_CHECK(reader.Frames() == out.frames.size());
  return out;
}

// What the server prints is one line of valid UTF-8 with no control
// character, DEL or C1 control in it.
void CheckPrintable(const std::string& line) {
  std::size_t i = 0;
  while (i < line.size()) {
    const auto lead = static_cast<unsigned char>(line[i]);
    FUZZ_CHECK(lead >= 0x20 || lead == '\t');
    FUZZ_CHECK(lead != 0x7F);
    std::size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    FUZZ_CHECK(lead < 0x80 || lead >= 0xC2);
    FUZZ_CHECK(lead <= 0xF4);
    FUZZ_CHECK(i + n <= line.size());
    for (std::size_t k = 1; k < n; ++k) FUZZ_CHECK((static_cast<unsigned char>(line[i + k]) & 0xC0) == 0x80);
    if (lead == 0xC2) FUZZ_CHECK(static_cast<unsigned char>(line[i + 1]) >= 0xA0);
    i += n;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzSupport::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[0] % 32;
  ++data;
  --size;
  // However the stream is cut, it reads the same.
  const Outcome whole = Read(data, size, size == 0 ? 1 : size);
  const Outcome cut = Read(data, size, piece);
  FUZZ_CHECK(whole.frames == cut.frames);
  FUZZ_CHECK(whole.ok == cut.ok);
  FUZZ_CHECK(whole.fault == cut.fault);
  FUZZ_CHECK(whole.ok == whole.fault.empty());
  std::size_t consumed = 0;
  for (const Seen& frame : whole.frames) {
    consumed += LogFrameReader::kHeaderBytes + frame.text.size();
    CheckPrintable(LogServer::PrintableLogText(frame.text));
  }
  FUZZ_CHECK(consumed <= size);
  CheckPrintable(LogServer::PrintableLogText(std::string_view(reinterpret_cast<const char*>(data), size)));
  return 0;
}

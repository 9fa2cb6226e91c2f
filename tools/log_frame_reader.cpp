// Frame reading and printable text for gridlock-logserver.
#include "tools/log_frame_reader.h"

#include <algorithm>
#include <cstdio>

namespace LogServer {
namespace {

// Cuts a byte stream into log frames and turns their text into printable lines. Feed gathers bytes
// in pending_ until wanted_ of them are there: first a header's worth, then, once the header has
// been checked, the length it gives. A finished frame goes to the callback and the state returns
// to waiting for a header. Fields are read byte by byte, lowest first, so the host's byte order
// does not matter. PrintableLogText is separate from that state and relies on Utf8Sequence to tell
// characters from stray bytes.
std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void Hex(std::string& out, const char* format, unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, format, value);
  out += text;
}

// The length of the well-formed UTF-8 sequence at the start of `s` (its
// code point in `cp`), or 0 when the first byte starts none.
std::size_t Utf8Sequence(std::string_view s, char32_t& cp) {
  // Reads s[0] at once, so `s` must not be empty. The unsigned cast keeps bytes from 0x80 up from
  // turning negative.
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned lead = b(0);
  std::size_t n = 0;
  // The smallest code point that needs this many bytes; E0 80 80 decodes to 0, below 0x800, and is
  // refused as overlong.
  char32_t min = 0;
  if (lead < 0x80) {
    cp = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2, cp = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3, cp = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4, cp = lead & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (s.size() < n) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = cp << 6 | (b(i) & 0x3F);
  }
  // Overlong forms, UTF-16 surrogates and code points past U+10FFFF.
  if (cp < min || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0;
  return n;
}

}  // namespace

bool LogFrameReader::Feed(const std::uint8_t* bytes, std::size_t size, const OnFrame& onFrame) {
  if (!fault_.empty()) return false;
  while (size > 0) {
    // Never takes more than the current header or frame lacks, so bytes of the next frame stay in
    // the input for the next round.
    const std::size_t take = std::min(size, wanted_ - pending_.size());
    pending_.insert(pending_.end(), bytes, bytes + take);
    bytes += take;
    size -= take;
    if (pending_.size() < wanted_) break;
    if (wanted_ == kHeaderBytes) {
      const std::uint8_t* head = pending_.data();
      const std::uint32_t length = static_cast<std::uint32_t>(head[0]) | static_cast<std::uint32_t>(head[1]) << 8;
      const std::uint32_t id1 = U32(head + 2), id2 = U32(head + 6);
      const auto textLength = static_cast<std::int32_t>(U32(head + 14));
      if (id1 != kLogMessageId || id2 != kLogMessageId) {
        fault_ = "message ids " + std::to_string(id1) + " and " + std::to_string(id2) + " are not " +
                 std::to_string(kLogMessageId);
        return false;
      }
      // The sign is tested first because the unsigned sum wraps: a text length of -10 would give 8
      // and match a length field of 8. A 5-byte text needs a length of 23.
      if (textLength < 0 || length != kHeaderBytes + static_cast<std::uint32_t>(textLength)) {
        fault_ = "its length is " + std::to_string(length) + " but its text length " + std::to_string(textLength) +
                 " needs " + std::to_string(kHeaderBytes) + " + " + std::to_string(textLength);
        return false;
      }
      colour_ = U32(head + 10);
      wanted_ = length;
      // An empty text leaves wanted_ at 18 with 18 bytes held, so that frame is delivered now,
      // without waiting for more input.
      if (pending_.size() < wanted_) continue;
    }
    const std::string_view text(reinterpret_cast<const char*>(pending_.data()) + kHeaderBytes,
                                pending_.size() - kHeaderBytes);
    ++frames_;
    // The text points into pending_, which is cleared next; a callback that needs it later must
    // copy it.
    onFrame(colour_, text);
    pending_.clear();
    wanted_ = kHeaderBytes;
  }
  return true;
}

std::string PrintableLogText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    char32_t cp = 0;
    const std::size_t n = Utf8Sequence(text, cp);
    if (n == 0) {
      Hex(out, "\\x%02X", static_cast<unsigned char>(text.front()));
      // Only one byte is dropped, so decoding can pick up again at the next: E2 82 41 comes out as
      // \xE2\x82A.
      text.remove_prefix(1);
      continue;
    }
    if (cp == '\n') {
      out += "\\n";
    } else if (cp == '\r') {
      out += "\\r";
    } else if ((cp < 0x20 && cp != '\t') || cp == 0x7F) {
      Hex(out, "\\x%02X", static_cast<unsigned>(cp));
    } else if (cp >= 0x80 && cp <= 0x9F) {
      Hex(out, "\\u%04X", static_cast<unsigned>(cp));
    } else {
      out.append(text.substr(0, n));
    }
    text.remove_prefix(n);
  }
  return out;
}

}  // namespace LogServer

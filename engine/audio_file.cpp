// Reading clip lengths from Ogg and WAVE headers.
#include "engine/audio_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/log/log.h"

namespace Engine {

namespace {

std::uint64_t Little(std::span<const std::uint8_t> b, std::size_t at, std::size_t bytes) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(b[at + i]) << (8 * i);
  return v;
}

bool Has(std::span<const std::uint8_t> b, std::size_t at, const char* tag) {
  const std::size_t n = std::strlen(tag);
  return at + n <= b.size() && std::memcmp(b.data() + at, tag, n) == 0;
}

float OggSeconds(std::span<const std::uint8_t> b) {
  // The first page carries the identification header: "\x01vorbis",
  // version (4 bytes), channels (1), rate (4).
  const std::size_t segments = b.size() > 27 ? b[26] : 0;
  const std::size_t packet = 27 + segments;
  if (!Has(b, packet, "\x01vorbis") || packet + 16 > b.size()) return 0.f;
  const std::uint64_t rate = Little(b, packet + 12, 4);
  if (rate == 0) return 0.f;
  // The last page's granule position is the stream's sample count.
  for (std::size_t at = b.size() >= 27 ? b.size() - 27 : 0;; --at) {
    if (Has(b, at, "OggS")) {
      const std::uint64_t samples = Little(b, at + 6, 8);
      if (samples == ~0ull) return 0.f;
      return static_cast<float>(static_cast<double>(samples) / static_cast<double>(rate));
    }
    if (at == 0) return 0.f;
  }
}

float WavSeconds(std::span<const std::uint8_t> b) {
  std::uint64_t byteRate = 0;
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const std::uint64_t size = Little(b, at + 4, 4);
    if (Has(b, at, "fmt ") && at + 20 <= b.size()) byteRate = Little(b, at + 16, 4);
    if (Has(b, at, "data")) {
      if (byteRate == 0) return 0.f;
      const std::uint64_t bytes = std::min<std::uint64_t>(size, b.size() - at - 8);
      return static_cast<float>(static_cast<double>(bytes) / static_cast<double>(byteRate));
    }
    // In 64 bits: with the browser's 32-bit size_t a chunk claiming close
    // to 4 GiB would wrap `at` back onto itself and never end.
    const std::uint64_t next = static_cast<std::uint64_t>(at) + 8 + size + (size & 1);
    if (next > b.size()) break;
    at = static_cast<std::size_t>(next);
  }
  return 0.f;
}

}  // namespace

float ClipSeconds(std::span<const std::uint8_t> bytes) {
  if (Has(bytes, 0, "OggS")) return OggSeconds(bytes);
  if (Has(bytes, 0, "RIFF") && Has(bytes, 8, "WAVE")) return WavSeconds(bytes);
  return 0.f;
}

AudioClipRef ProbeClip(std::string name, std::string path) {
  float seconds = 0.f;
  std::string why;
  // The whole file: the length of an Ogg stream is on its last page. Even
  // the music is a few hundred KiB, read in well under a millisecond.
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    std::vector<std::uint8_t> bytes;
    std::uint8_t block[16384];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) bytes.insert(bytes.end(), block, block + got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    seconds = failed ? 0.f : ClipSeconds(bytes);
    if (failed) {
      why = "read error";
    } else if (!(seconds > 0.f)) {
      why = "not an Ogg Vorbis or WAVE file with samples";
    }
  } else {
    why = std::string("cannot open: ") + std::strerror(errno);
  }
  if (!why.empty()) {
    Log::Warning("AudioClip: cannot load " + path + " -> " + why);
    seconds = 0.f;
  }
  return MakeClip({.name = std::move(name), .length = seconds, .path = std::move(path)});
}

}  // namespace Engine

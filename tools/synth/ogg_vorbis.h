// Encodes sample buffers as Ogg Vorbis (libvorbisenc) and decodes them back (libvorbisfile).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/synth/audio.h"

namespace Synth {

struct OggOptions {
  float quality = 0.4f;                 // libvorbis VBR quality, -0.1 .. 1
  std::vector<std::string> comments;    // "KEY=value" tags, e.g. LOOPSTART and LOOPLENGTH
};

// The whole file in memory; empty when the encoder refuses the format. The stream serial is
// fixed, so the same samples always give the same bytes.
std::vector<unsigned char> EncodeOggVorbis(const Audio& audio, const OggOptions& options);

// Writes the encoded file; false (with one log line) when encoding or writing fails.
bool WriteOggVorbis(const Audio& audio, const OggOptions& options, const std::string& path);

struct OggFile {
  Audio audio;
  std::vector<std::string> comments;
};

// Decodes a whole file; nothing (with one log line) when it cannot be read as Ogg Vorbis.
std::optional<OggFile> ReadOggVorbis(const std::string& path);

}  // namespace Synth

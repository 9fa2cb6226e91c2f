// A sound file's length and kind read from its headers, so that a clip is
// known (and a bad file told) without decoding a sample of it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/audio_clip.h"

namespace Engine {

// Seconds of Ogg Vorbis (the last page's sample position over the stream's
// rate) or RIFF WAVE (the data chunk over the byte rate); 0 when the bytes
// are neither or broken.
float ClipSeconds(std::span<const std::uint8_t> bytes);

// The clip of a sound file with its length from the headers. A file that
// cannot be read, or is no Ogg Vorbis or WAVE with samples, is one warning
// ("AudioClip: cannot load PATH -> why") and a clip of length 0, which every
// mixer plays as silence.
AudioClipRef ProbeClip(std::string name, std::string path);

}  // namespace Engine

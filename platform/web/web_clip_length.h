// A sound file's length from its own header, for the clips the browser
// decodes in the background.
#pragma once

#include <cstdint>
#include <span>

namespace Platform {

// Seconds of Ogg Vorbis (the last page's sample position over the stream's
// rate) or RIFF WAVE (the data chunk over the byte rate); 0 when the bytes
// are neither or broken.
float ClipSeconds(std::span<const std::uint8_t> bytes);

}  // namespace Platform

// The game's own sounds, made from oscillators and envelopes: the music loop and the button click.
#pragma once

#include <cstddef>

#include "tools/synth/audio.h"

namespace Synth {

constexpr int kSampleRate = 44100;

// The music: 32 bars at 80 beats a minute (96 s), stereo. Every note and echo that rings past the end
// is folded back onto the start, so playing it in a loop has no seam.
constexpr int kBgmBeats = 128;
constexpr double kBgmBeatsPerMinute = 80.0;
constexpr std::size_t kBgmFrames =
    std::size_t(kBgmBeats * 60.0 / kBgmBeatsPerMinute * kSampleRate + 0.5);
Audio RenderMainBgm();

// The click: a short, soft wooden tap, mono.
constexpr std::size_t kClickFrames = std::size_t(0.09 * kSampleRate);
Audio RenderClick();

// Target levels: the music sits far under the click.
constexpr double kBgmRms = 0.04;     // about -28 dBFS
constexpr double kClickPeak = 0.7;   // about -3 dBFS

}  // namespace Synth

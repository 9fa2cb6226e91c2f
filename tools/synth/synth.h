// The game's own sounds, made from oscillators and envelopes: the music loop, the button click and
// the board's effects (a slide, a bump, the win, a new record).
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

// A car's slide to its new cell: a soft rolling swish that settles with a
// light tap, mono.
constexpr std::size_t kSlideFrames = std::size_t(0.16 * kSampleRate);
Audio RenderSlide();

// A push against a blocked cell: a dull, low thud, mono.
constexpr std::size_t kBumpFrames = std::size_t(0.14 * kSampleRate);
Audio RenderBump();

// The win: a short rising figure of bells as the main car leaves, mono.
constexpr std::size_t kWinFrames = std::size_t(1.1 * kSampleRate);
Audio RenderWin();

// A new record: a quick bright sparkle over a held chord, mono.
constexpr std::size_t kRecordFrames = std::size_t(1.3 * kSampleRate);
Audio RenderNewRecord();

// The effects by the names the game plays them by.
struct Effect {
  const char* name;
  Audio (*render)();
};
inline constexpr Effect kEffects[] = {
    {"carSlide", &RenderSlide}, {"carBump", &RenderBump}, {"mapCleared", &RenderWin}, {"newRecord", &RenderNewRecord}};

// Target levels: the music sits far under the effects.
constexpr double kBgmRms = 0.04;     // about -28 dBFS
constexpr double kClickPeak = 0.7;   // about -3 dBFS
constexpr double kSlidePeak = 0.5;   // about -6 dBFS: heard on every move, so under the click
constexpr double kBumpPeak = 0.7;
constexpr double kWinPeak = 0.7;

}  // namespace Synth

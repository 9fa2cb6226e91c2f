// Level measures: peak, RMS and the loop-seam report catch what they are there to catch.
#include "tools/synth/audio.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Synth::Audio;

constexpr double kPi = 3.14159265358979323846;

// A sine of `cycles` whole periods (a perfect loop), optionally cut short by `cutFrames`.
Audio Sine(std::size_t frames, double cycles, std::size_t cutFrames = 0, int channels = 1) {
  Audio audio;
  audio.channels = channels;
  const std::size_t kept = frames - cutFrames;
  for (std::size_t i = 0; i < kept; ++i) {
    const float s = float(0.5 * std::sin(2 * kPi * cycles * double(i) / double(frames)));
    for (int c = 0; c < channels; ++c) audio.samples.push_back(c == 0 ? s : -s);
  }
  return audio;
}

TEST(AudioMeasures, PeakAndRmsOfASine) {
  const Audio sine = Sine(44100, 441, 0, 2);
  EXPECT_NEAR(Synth::Peak(sine), 0.5, 1e-4);
  EXPECT_NEAR(Synth::Rms(sine), 0.5 / std::sqrt(2.0), 1e-4);
  EXPECT_NEAR(Synth::Decibels(0.5), -6.02, 0.01);
  EXPECT_EQ(Synth::Rms(sine, 44100, 10), 0.0);   // past the end
  EXPECT_TRUE(std::isfinite(Synth::Decibels(0.0)));
}

TEST(AudioMeasures, SeamOfAWholeLoopIsSmooth) {
  const Synth::SeamReport seam = Synth::MeasureSeam(Sine(44100, 441), 441);
  EXPECT_LE(seam.seamStep, seam.neighbourStep);
  EXPECT_LT(seam.levelChangeDb, 0.1);
}

TEST(AudioMeasures, SeamOfACutLoopJumps) {
  // a quarter period missing at the end: the loop jumps from -0.5 back to 0
  const Synth::SeamReport seam = Synth::MeasureSeam(Sine(44100, 441, 25), 441);
  EXPECT_GT(seam.seamStep, 5 * seam.neighbourStep);
}

TEST(AudioMeasures, SeamReportsALevelDrop) {
  Audio audio = Sine(44100, 441);
  for (std::size_t i = 0; i < 4410; ++i) audio.samples[i] *= 0.1f;   // quiet first 100 ms
  EXPECT_NEAR(Synth::MeasureSeam(audio, 441).levelChangeDb, 20.0, 0.5);
}

}  // namespace

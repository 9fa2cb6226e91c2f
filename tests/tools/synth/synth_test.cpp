// The synthesised sounds: reproducible, long enough, unclipped, seamless as a loop, click over music.
#include "tools/synth/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

using Synth::Audio;

const Audio& Music() {
  static const Audio audio = Synth::RenderMainBgm();
  return audio;
}

const Audio& Click() {
  static const Audio audio = Synth::RenderClick();
  return audio;
}

// The same loop started at another frame, as a player looping it would hear it from there.
Audio Rotated(const Audio& audio, std::size_t frame) {
  Audio out = audio;
  const std::size_t n = audio.Frames();
  for (std::size_t i = 0; i < n; ++i) {
    for (int c = 0; c < audio.channels; ++c) {
      out.samples[i * audio.channels + c] = audio.At((i + frame) % n, c);
    }
  }
  return out;
}

std::size_t Ms(double ms) { return std::size_t(ms * Synth::kSampleRate / 1000.0); }

TEST(Synth, EveryRunMakesTheSameSamples) {
  EXPECT_EQ(Synth::RenderMainBgm().samples, Music().samples);
  EXPECT_EQ(Synth::RenderClick().samples, Click().samples);
}

TEST(Synth, FormatAndLength) {
  EXPECT_EQ(Music().sampleRate, 44100);
  EXPECT_EQ(Music().channels, 2);
  EXPECT_EQ(Music().Frames(), Synth::kBgmFrames);
  EXPECT_GE(Music().Seconds(), 30.0);
  // a whole number of bars, so the loop keeps time when it starts again
  EXPECT_DOUBLE_EQ(Music().Seconds(), Synth::kBgmBeats * 60.0 / Synth::kBgmBeatsPerMinute);

  EXPECT_EQ(Click().sampleRate, 44100);
  EXPECT_EQ(Click().channels, 1);
  EXPECT_GE(Click().Seconds(), 0.03);
  EXPECT_LE(Click().Seconds(), 0.2);
}

TEST(Synth, LevelsStayInsideFullScaleWithoutOffset) {
  struct Case {
    const char* name;
    const Audio& audio;
  };
  for (const Case& c : {Case{"mainBGM", Music()}, Case{"btnClick1", Click()}}) {
    SCOPED_TRACE(c.name);
    double sum = 0;
    for (float s : c.audio.samples) {
      ASSERT_TRUE(std::isfinite(s));
      sum += s;
    }
    const double peak = Synth::Peak(c.audio);
    EXPECT_LE(peak, 0.9) << "less than 1 dB of headroom";
    EXPECT_GE(peak, 0.05) << "too quiet to hear";
    EXPECT_LT(std::fabs(sum / double(c.audio.samples.size())), 0.005) << "DC offset";
  }
}

TEST(Synth, MusicLoopsWithoutSeam) {
  // no jump: the step from the last frame to the first is no larger than the steps around it
  const Synth::SeamReport seam = Synth::MeasureSeam(Music(), Ms(10));
  EXPECT_LE(seam.seamStep, seam.neighbourStep);
  EXPECT_GT(seam.neighbourStep, 0.0);

  // no gap: what rings at the end goes on at the start, so the level changes over the seam no
  // more than over the bar line halfway through, where the same kind of chord change happens
  const Synth::SeamReport atSeam = Synth::MeasureSeam(Music(), Ms(250));
  const Synth::SeamReport halfway =
      Synth::MeasureSeam(Rotated(Music(), Synth::kBgmFrames / 2), Ms(250));
  EXPECT_LE(atSeam.levelChangeDb, halfway.levelChangeDb + 1.5);
  EXPECT_LE(atSeam.levelChangeDb, 6.0);
}

TEST(Synth, ClickStartsAndEndsInSilence) {
  // a one-shot that starts or stops on a non-zero sample pops
  EXPECT_LT(std::fabs(Click().samples.front()), 1e-3);
  EXPECT_LT(std::fabs(Click().samples.back()), 1e-3);
}

TEST(Synth, ClickIsFarLouderThanTheMusic) {
  const double clickRms = Synth::Rms(Click(), 0, Ms(30));
  const double musicRms = Synth::Rms(Music());
  EXPECT_GE(Synth::Decibels(clickRms) - Synth::Decibels(musicRms), 10.0);
  EXPECT_GE(Synth::Peak(Click()), 2.0 * Synth::Peak(Music()));
}

// The RMS of the loudest 50 ms of a sound, in 10 ms steps: what a player
// hears of an effect over the music.
double LoudestRms(const Audio& audio) {
  double best = 0;
  for (std::size_t at = 0; at + Ms(50) <= audio.Frames(); at += Ms(10)) {
    best = std::max(best, Synth::Rms(audio, at, Ms(50)));
  }
  return best;
}

// Each effect: made the same on every run, mono, of its length, inside full
// scale, silent at both ends, and its loudest 50 ms at least 10 dB over
// the music's RMS.
TEST(Synth, EveryEffectIsReproducibleShortUnclippedAndFarLouderThanTheMusic) {
  const double musicRms = Synth::Decibels(Synth::Rms(Music()));
  struct Bounds {
    const char* name;
    double minSeconds, maxSeconds;
  };
  const Bounds bounds[] = {{"carSlide", 0.08, 0.3}, {"carBump", 0.06, 0.3}, {"mapCleared", 0.5, 1.5},
                           {"newRecord", 0.5, 1.5}};
  ASSERT_EQ(std::size(Synth::kEffects), std::size(bounds));
  for (std::size_t i = 0; i < std::size(bounds); ++i) {
    const Synth::Effect& effect = Synth::kEffects[i];
    SCOPED_TRACE(effect.name);
    ASSERT_STREQ(effect.name, bounds[i].name);
    const Audio audio = effect.render();
    EXPECT_EQ(effect.render().samples, audio.samples);
    EXPECT_EQ(audio.sampleRate, 44100);
    EXPECT_EQ(audio.channels, 1);
    EXPECT_GE(audio.Seconds(), bounds[i].minSeconds);
    EXPECT_LE(audio.Seconds(), bounds[i].maxSeconds);
    double sum = 0;
    for (float v : audio.samples) {
      ASSERT_TRUE(std::isfinite(v));
      sum += v;
    }
    EXPECT_LT(std::fabs(sum / double(audio.samples.size())), 0.005) << "DC offset";
    EXPECT_LE(Synth::Peak(audio), 0.75) << "over 2.5 dB of headroom";
    EXPECT_GE(Synth::Peak(audio), 0.4);
    EXPECT_LT(std::fabs(audio.samples.front()), 1e-3);
    EXPECT_LT(std::fabs(audio.samples.back()), 1e-3);
    EXPECT_GE(Synth::Decibels(LoudestRms(audio)) - musicRms, 10.0);
    EXPECT_GE(Synth::Peak(audio), 2.0 * Synth::Peak(Music()));
  }
}

// The slide is heard on every move: it stays under the click it stands
// beside, and the win is no quieter than a slide.
TEST(Synth, TheSlideSitsUnderTheClickAndTheWinOverTheSlide) {
  const Audio slide = Synth::RenderSlide();
  EXPECT_LT(Synth::Peak(slide), Synth::Peak(Click()));
  EXPECT_GT(Synth::Peak(Synth::RenderWin()), Synth::Peak(slide));
}

}  // namespace

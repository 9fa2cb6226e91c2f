// Ogg Vorbis out and back in, and the shipped audio files checked against the synthesiser.
#include "tools/synth/ogg_vorbis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "tools/synth/synth.h"

namespace {

namespace fs = std::filesystem;
using Synth::Audio;

// Round-trips rendered sounds through the Vorbis encoder and decoder, then decodes the shipped
// files and holds them against fresh renders. Vorbis is lossy, so decoded samples are judged by
// signal-to-error ratio and only encoded bytes are compared for equality. SignalToError walks both
// sounds with one index, so its callers first assert equal frame counts. The fixture gives its
// tests an empty scratch directory; the shipped-file test needs none and reads from the source
// tree.
class OggVorbisTest : public testing::Test {
 protected:
  void SetUp() override {
    // The test name in the path keeps tests of this fixture apart when they run side by side.
    // Removing the directory first clears what a run that died before TearDown left behind.
    dir_ = fs::temp_directory_path() /
           ("gridlock_synth_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string File(const char* name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

// Signal-to-error ratio in dB of `decoded` against `reference`, over all samples.
double SignalToError(const Audio& reference, const Audio& decoded) {
  double signal = 0, error = 0;
  // The reference sets the length, so a shorter `decoded` would be read past its end.
  for (std::size_t i = 0; i < reference.samples.size(); ++i) {
    signal += double(reference.samples[i]) * reference.samples[i];
    const double d = double(decoded.samples[i]) - reference.samples[i];
    error += d * d;
  }
  // The floor keeps identical sounds from dividing by zero. These are energies, hence the factor
  // 10: 20 dB means the error holds a hundredth of the signal's energy.
  return 10.0 * std::log10(signal / std::max(error, 1e-30));
}

TEST_F(OggVorbisTest, RoundTripKeepsFormatLengthAndSound) {
  const Audio click = Synth::RenderClick();
  const std::string path = File("click.ogg");
  ASSERT_TRUE(Synth::WriteOggVorbis(click, {.quality = 0.6f, .comments = {"TITLE=tap"}}, path));
  const auto read = Synth::ReadOggVorbis(path);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->audio.sampleRate, click.sampleRate);
  EXPECT_EQ(read->audio.channels, click.channels);
  ASSERT_EQ(read->audio.Frames(), click.Frames());
  EXPECT_GE(SignalToError(click, read->audio), 20.0);
  EXPECT_NE(std::find(read->comments.begin(), read->comments.end(), "TITLE=tap"), read->comments.end());
}

TEST_F(OggVorbisTest, SameSamplesGiveSameBytes) {
  const Audio click = Synth::RenderClick();
  const auto first = Synth::EncodeOggVorbis(click, {});
  ASSERT_FALSE(first.empty());
  // An Ogg stream carries a serial number; one drawn at random for each call would already break
  // this equality.
  EXPECT_EQ(Synth::EncodeOggVorbis(click, {}), first);
}

TEST_F(OggVorbisTest, RefusesWhatItCannotEncodeOrRead) {
  Audio none;
  none.channels = 0;
  EXPECT_TRUE(Synth::EncodeOggVorbis(none, {}).empty());
  // SetUp made only the scratch directory itself, so the write has no parent directory to go to
  // and must report failure.
  EXPECT_FALSE(Synth::WriteOggVorbis(Synth::RenderClick(), {}, File("missing/dir/x.ogg")));

  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // next line reads it.
  std::ofstream(File("text.ogg")) << "not a sound";
  EXPECT_FALSE(Synth::ReadOggVorbis(File("text.ogg")).has_value());
  EXPECT_FALSE(Synth::ReadOggVorbis(File("absent.ogg")).has_value());
}

// The committed files must be what the synthesiser makes today: rerun gridlock-synth after
// changing a sound.
TEST(ShippedAudio, FilesMatchTheSynthesiser) {
  struct Case {
    const char* file;
    Audio (*render)();
    bool loops;
  };
  const Case cases[] = {{"mainBGM.ogg", &Synth::RenderMainBgm, true},
                        {"btnClick1.ogg", &Synth::RenderClick, false},
                        {"carSlide.ogg", &Synth::RenderSlide, false},
                        {"carBump.ogg", &Synth::RenderBump, false},
                        {"mapCleared.ogg", &Synth::RenderWin, false},
                        {"newRecord.ogg", &Synth::RenderNewRecord, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const auto read = Synth::ReadOggVorbis(std::string(GRIDLOCK_SOURCE_DIR) + "/assets/audio/" + c.file);
    ASSERT_TRUE(read.has_value());
    const Audio made = c.render();
    const Audio& shipped = read->audio;
    EXPECT_EQ(shipped.sampleRate, made.sampleRate);
    EXPECT_EQ(shipped.channels, made.channels);
    ASSERT_EQ(shipped.Frames(), made.Frames());
    EXPECT_GE(SignalToError(made, shipped), 15.0);
    // Lossy coding can push peaks above those of the render, so the decoded file is measured, not
    // `made`.
    EXPECT_LT(Synth::Peak(shipped), 0.95) << "the encoded file clips";
    if (c.loops) {
      // the player loops on these tags, so they must name the whole file
      const auto& tags = read->comments;
      EXPECT_NE(std::find(tags.begin(), tags.end(), "LOOPSTART=0"), tags.end());
      EXPECT_NE(std::find(tags.begin(), tags.end(), "LOOPLENGTH=" + std::to_string(made.Frames())),
                tags.end());
      // A hundredth of the sample rate is a 10 ms window, 441 frames at 44100 Hz.
      const Synth::SeamReport seam = Synth::MeasureSeam(shipped, std::size_t(shipped.sampleRate / 100));
      EXPECT_LE(seam.seamStep, 1.5 * seam.neighbourStep);
    }
  }
}

}  // namespace

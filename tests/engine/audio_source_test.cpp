// Audio sources through the headless recording mixer: play, stop, loops,
// volume, play on activation and silence while inactive.
#include <gtest/gtest.h>

#include "engine/audio_source.h"
#include "engine/headless_backend.h"
#include "engine/headless_runner.h"
#include "engine/scene.h"
#include "tests/support/log_capture.h"

namespace {

using Engine::AudioSource;
using Engine::RecordingMixer;

// Drives one source on one node and checks it from two sides: what the source says of itself, and
// what the recording mixer holds as playing, started or ended. Sound time moves only when the
// runner steps frames, so a clip's length is tested as a count of frames. The scene is declared
// first because the runner, the mixer and the node are all taken from it.
class AudioSourceTest : public testing::Test {
 protected:
  Engine::Scene scene;
  Engine::HeadlessRunner runner{scene};
  RecordingMixer& mixer = scene.Headless()->Recorder();
  Engine::SceneObject& node = scene.CreateObject({.name = "00"});
  AudioSource& source = node.AddComponent<AudioSource>();
  Engine::AudioClipRef click = Engine::MakeClip({.name = "btn_click_01", .length = 0.25f});
};

TEST_F(AudioSourceTest, OneShotPlaysUntilItsLengthAndRestartsOnPlay) {
  source.SetClip(click);
  source.Play();
  EXPECT_TRUE(source.IsPlaying());
  source.Play();  // from the start again, cutting itself off
  EXPECT_EQ(mixer.PlayedClips(), (std::vector<std::string>{"btn_click_01", "btn_click_01"}));
  ASSERT_EQ(mixer.Playing().size(), 1u);
  // The count starts at the second Play(). Fourteen frames are about 0.233 s, just short of the
  // 0.25 s clip.
  runner.RunFrames(14);
  EXPECT_TRUE(source.IsPlaying());
  runner.RunFrames(1);  // 15 frames: 0.25 s
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(mixer.Events().back().kind, RecordingMixer::Event::Kind::End);
}

TEST_F(AudioSourceTest, LoopPlaysUntilStoppedAndVolumeIsClamped) {
  source.SetClip(click);
  source.SetLoop(true);
  source.SetVolume(1.7f);
  EXPECT_EQ(source.Volume(), 1.f);
  source.Play();
  // 120 frames are 2 s, eight times the clip's length, so a source that did not loop would have
  // ended long before.
  runner.RunFrames(120);
  EXPECT_TRUE(source.IsPlaying());
  // A change of volume while playing has to reach the sound already in the mixer, not just the
  // next Play().
  source.SetVolume(0.3f);
  EXPECT_FLOAT_EQ(mixer.Playing().front().volume, 0.3f);
  source.Stop();
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_TRUE(mixer.Playing().empty());
}

TEST_F(AudioSourceTest, SilentWhileInactiveAndPlaysOnActivation) {
  Engine::AudioClipRef music = Engine::MakeClip({.name = "bgm_main"});
  source.SetClip(music);
  source.SetLoop(true);
  source.Play();
  node.SetActive(false);  // muting a node silences its sources
  EXPECT_FALSE(source.IsPlaying());
  source.Play();
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_TRUE(mixer.Playing().empty());
  node.SetActive(true);  // play-on-activation is on by default
  EXPECT_TRUE(source.IsPlaying());
  // With the flag off the same off-and-on switch stays silent, so the restart above came from
  // activation, not from a remembered Play().
  source.SetPlayOnActivation(false);
  node.SetActive(false);
  node.SetActive(true);
  EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, PlayWithoutAClipWarnsAndANewClipStopsTheOld) {
  TestSupport::LogCapture log;
  source.Play();
  EXPECT_TRUE(log.Contains("AudioSource: Play() -> no clip"));
  source.SetClip(click);
  source.Play();
  source.SetClip(Engine::MakeClip({.name = "other"}));
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(source.Clip()->name, "other");
}

TEST_F(AudioSourceTest, DestroyingTheObjectStopsTheSound) {
  source.SetClip(click);
  source.SetLoop(true);
  source.Play();
  node.Destroy();
  // Destroy() takes effect at the end of a frame, so the mixer is checked only after one.
  runner.RunFrames(1);
  EXPECT_TRUE(mixer.Playing().empty());
}

}  // namespace

// Tests of the SDL2_mixer voices on SDL's dummy audio device: clips known at
// load with their length, short ones decoded beside the game and long ones
// streamed, looping voices, stop, volume, pause, and the silent answers
// without a device.
#include "platform/sdl/sdl_audio.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

// A mono 16-bit WAV of a quiet tone; `format` 1 is PCM, others are codes
// the header reader takes and no decoder knows.
void WriteWav(const std::filesystem::path& file, int rate, double seconds, std::uint16_t format = 1) {
  const auto frames = static_cast<std::uint32_t>(rate * seconds);
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + frames * 2);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(format);
  u16(1);
  u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate) * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(frames * 2);
  for (std::uint32_t i = 0; i < frames; ++i) u16(static_cast<std::uint16_t>((i / 50) % 2 ? 2000 : -2000));
}

class SdlMixerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
  TestSupport::TempDir dir{"sdl_audio"};
};

TEST_F(SdlMixerTest, ClipsAreKnownAtLoadAndVoicesLoopStopAndPause) {
  WriteWav(dir / "click.wav", 22050, 0.25);
  WriteWav(dir / "music.wav", 44100, 1.5);
  Platform::SdlMixer mixer;
  ASSERT_TRUE(mixer.Ok());
  const Engine::AudioClipRef click = mixer.LoadClip("btnClick1", (dir / "click.wav").string());
  const Engine::AudioClipRef music = mixer.LoadClip("mainBGM", (dir / "music.wav").string());
  EXPECT_EQ(click->name, "btnClick1");
  EXPECT_NEAR(click->length, 0.25f, 0.01f);
  EXPECT_NEAR(music->length, 1.5f, 0.01f);

  // At once after loading: the decode still under way is waited for.
  const Engine::VoiceId bgm = mixer.Play(*music, true, 0.5f);
  const Engine::VoiceId fx = mixer.Play(*click, false, 1.f);
  EXPECT_NE(bgm, fx);
  EXPECT_TRUE(mixer.IsPlaying(bgm));
  EXPECT_TRUE(mixer.IsPlaying(fx));
  mixer.SetVolume(bgm, 2.f);  // clamped; still plays

  mixer.SetPaused(true);
  EXPECT_TRUE(mixer.Paused());
  EXPECT_TRUE(mixer.IsPlaying(bgm));  // paused voices hold their place
  mixer.SetPaused(false);

  mixer.Stop(bgm);
  EXPECT_FALSE(mixer.IsPlaying(bgm));  // at once, though it fades out briefly
  mixer.Advance(1.0 / 60.0);
  // A new voice may take the stopped one's channel; the old id stays silent.
  const Engine::VoiceId again = mixer.Play(*music, true, 1.f);
  EXPECT_TRUE(mixer.IsPlaying(again));
  EXPECT_FALSE(mixer.IsPlaying(bgm));
  mixer.Stop(0);
  mixer.Stop(12345);
  EXPECT_FALSE(mixer.IsPlaying(12345));
}

// Short clips are decoded from the moment they are loaded, without a play;
// a long one never is: it streams on the music channel while it plays, with
// the same voice calls as a short one.
TEST_F(SdlMixerTest, ShortClipsAreDecodedAheadAndLongOnesStream) {
  const double longSeconds = Platform::SdlMixer::kStreamSeconds + 1.0;
  WriteWav(dir / "click.wav", 22050, 0.25);
  WriteWav(dir / "theme.wav", 22050, longSeconds);
  WriteWav(dir / "other.wav", 22050, longSeconds);
  const std::string clickPath = (dir / "click.wav").string(), themePath = (dir / "theme.wav").string();
  Platform::SdlMixer mixer;
  ASSERT_TRUE(mixer.Ok());
  TestSupport::LogCapture log;
  const Engine::AudioClipRef click = mixer.LoadClip("click", clickPath);
  const Engine::AudioClipRef theme = mixer.LoadClip("theme", themePath);
  const Engine::AudioClipRef other = mixer.LoadClip("other", (dir / "other.wav").string());
  EXPECT_NEAR(theme->length, longSeconds, 0.01);
  mixer.WaitForDecodes();
  EXPECT_TRUE(mixer.Decoded(clickPath));
  EXPECT_FALSE(mixer.Decoded(themePath));

  const Engine::VoiceId music = mixer.Play(*theme, true, 0.5f);
  const Engine::VoiceId fx = mixer.Play(*click, false, 1.f);
  EXPECT_TRUE(mixer.IsPlaying(music));
  EXPECT_TRUE(mixer.IsPlaying(fx));
  EXPECT_FALSE(mixer.Decoded(themePath));  // played, still not decoded whole
  mixer.SetPaused(true);
  EXPECT_TRUE(mixer.IsPlaying(music));
  mixer.SetPaused(false);
  mixer.SetVolume(music, 0.2f);
  mixer.Advance(1.0 / 60.0);
  EXPECT_TRUE(mixer.IsPlaying(music));

  // Stopped and started again at once: the fading stream does not hold it.
  mixer.Stop(music);
  EXPECT_FALSE(mixer.IsPlaying(music));
  const Engine::VoiceId again = mixer.Play(*theme, true, 0.5f);
  EXPECT_TRUE(mixer.IsPlaying(again));
  // One stream at a time: another long clip ends the first one's voice.
  const Engine::VoiceId second = mixer.Play(*other, false, 0.5f);
  EXPECT_TRUE(mixer.IsPlaying(second));
  EXPECT_FALSE(mixer.IsPlaying(again));
  mixer.Stop(again);  // an ended voice: the stream plays on
  EXPECT_TRUE(mixer.IsPlaying(second));
  EXPECT_TRUE(log.Lines().empty());
}

// A file whose headers are sound but whose samples no decoder takes is
// found out on the mixer's thread and told once, on the game's, at the next
// Advance; it plays silently.
TEST_F(SdlMixerTest, AClipThatDoesNotDecodeIsOneLineAtTheNextAdvance) {
  WriteWav(dir / "odd.wav", 22050, 0.25, 0x7777);
  const std::string path = (dir / "odd.wav").string();
  Platform::SdlMixer mixer;
  ASSERT_TRUE(mixer.Ok());
  TestSupport::LogCapture log;
  const Engine::AudioClipRef odd = mixer.LoadClip("odd", path);
  EXPECT_NEAR(odd->length, 0.25f, 0.01f);
  mixer.WaitForDecodes();
  EXPECT_FALSE(mixer.Decoded(path));
  EXPECT_TRUE(log.Lines().empty());
  mixer.Advance(1.0 / 60.0);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].text.rfind("SdlMixer: cannot decode " + path + " -> ", 0), 0u) << log.Lines()[0].text;
  const Engine::VoiceId voice = mixer.Play(*odd, false, 1.f);
  EXPECT_FALSE(mixer.IsPlaying(voice));
  mixer.Advance(1.0 / 60.0);
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(SdlMixerTest, AnUnreadableFileGivesAClipOfLengthZeroThatPlaysSilently) {
  std::ofstream(dir / "broken.wav") << "not a sound";
  Platform::SdlMixer mixer;
  ASSERT_TRUE(mixer.Ok());
  const Engine::AudioClipRef broken = mixer.LoadClip("broken", (dir / "broken.wav").string());
  EXPECT_EQ(broken->length, 0.f);
  const Engine::VoiceId voice = mixer.Play(*broken, false, 1.f);
  EXPECT_NE(voice, 0u);
  EXPECT_FALSE(mixer.IsPlaying(voice));
}

// Each clip file that cannot be used is one warning naming it, read from
// its headers alike on a real (dummy) device, the silent one and none.
TEST_F(SdlMixerTest, AMissingOrBadClipIsOneLineNamingItsFile) {
  std::ofstream(dir / "junk.ogg") << "not a sound";
  std::ofstream(dir / "empty.ogg") << "";
  WriteWav(dir / "good.wav", 22050, 0.1);
  const std::string missing = (dir / "missing.ogg").string(), junk = (dir / "junk.ogg").string(),
                    empty = (dir / "empty.ogg").string(), good = (dir / "good.wav").string();
  struct Case {
    const char* mixer;
    std::string path;
    std::string line;  // empty: none
  };
  const std::string cannotOpen = " -> cannot open: No such file or directory";
  const std::string notSound = " -> not an Ogg Vorbis or WAVE file with samples";
  const Case cases[] = {
      {"device", missing, "AudioClip: cannot load " + missing + cannotOpen},
      {"device", junk, "AudioClip: cannot load " + junk + notSound},
      {"device", empty, "AudioClip: cannot load " + empty + notSound},
      {"device", good, ""},
      {"silent", missing, "AudioClip: cannot load " + missing + cannotOpen},
      {"silent", junk, "AudioClip: cannot load " + junk + notSound},
      {"silent", good, ""},
      {"none", missing, "AudioClip: cannot load " + missing + cannotOpen},
      {"none", junk, "AudioClip: cannot load " + junk + notSound},
      {"none", good, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mixer) + " " + c.path);
    std::optional<Platform::SdlMixer> mixer;
    if (std::string(c.mixer) == "none") {
      // No driver that can open: the mixer answers silently.
      setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
      TestSupport::LogCapture opening;
      mixer.emplace();
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      ASSERT_FALSE(mixer->Ok());
    } else {
      mixer.emplace(Platform::SdlMixerDef{.silent = std::string(c.mixer) == "silent"});
      ASSERT_TRUE(mixer->Ok());
    }
    TestSupport::LogCapture log;
    const Engine::AudioClipRef clip = mixer->LoadClip("clip", c.path);
    EXPECT_EQ(clip->path, c.path);
    std::vector<std::string> lines;
    for (const auto& line : log.Lines()) lines.push_back(line.text);
    EXPECT_EQ(lines, c.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.line});
    // Played, it stays silent and says nothing more.
    mixer->Play(*clip, false, 1.f);
    mixer->WaitForDecodes();
    mixer->Advance(1.0 / 60.0);
    EXPECT_EQ(log.Lines().size(), c.line.empty() ? 0u : 1u);
  }
}

// The silent mixer leaves the driver choice as it found it.
TEST_F(SdlMixerTest, TheSilentMixerPicksTheDummyDriverForItselfOnly) {
  unsetenv("SDL_AUDIODRIVER");
  {
    Platform::SdlMixer silent({.silent = true});
    EXPECT_TRUE(silent.Ok());
    EXPECT_EQ(Platform::SdlMixer::DriverName(), "dummy");
  }
  EXPECT_FALSE(Platform::SdlMixer::DriverHinted());
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace

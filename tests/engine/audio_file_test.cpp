// Tests of clip lengths read from headers: the shipped Ogg files against the
// lengths the synthesiser makes, freshly encoded Ogg and hand-built WAVE
// files, and cut or garbage bytes that must give 0 without reading past
// their end; and the clips made from files, with their one line for a file
// that cannot be used, which is what every mixer's LoadClip gives.
#include "engine/audio_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/recording_mixer.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tools/synth/ogg_vorbis.h"
#include "tools/synth/synth.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Asset(const std::string& name) {
  std::ifstream in(std::string(GRIDLOCK_SOURCE_DIR) + "/assets/audio/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

float Seconds(const Bytes& bytes) { return Engine::ClipSeconds(bytes); }

void PutLittle(Bytes& b, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// Byte by byte: GCC 12 at -O3 misjudges a four-byte range insert's size.
void PutTag(Bytes& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}

struct Chunk {
  const char* tag;
  Bytes payload;
  std::int64_t declared = -1;  // the size written, if not the payload's
};

// A RIFF WAVE file of these chunks, odd ones padded to even as the format asks.
Bytes Wave(const std::vector<Chunk>& chunks, const char* form = "WAVE") {
  Bytes b;
  PutTag(b, "RIFF");
  PutLittle(b, 0, 4);
  PutTag(b, form);
  for (const Chunk& c : chunks) {
    PutTag(b, c.tag);
    PutLittle(b, c.declared >= 0 ? static_cast<std::uint64_t>(c.declared) : c.payload.size(), 4);
    b.insert(b.end(), c.payload.begin(), c.payload.end());
    if (c.payload.size() % 2 == 1) b.push_back(0);
  }
  const std::uint64_t riff = b.size() - 8;
  for (int i = 0; i < 4; ++i) b[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(riff >> (8 * i));
  return b;
}

// PCM: `channels` of 16-bit samples at `rate`.
Chunk Fmt(int rate, int channels, std::uint64_t byteRate) {
  Bytes p;
  PutLittle(p, 1, 2);
  PutLittle(p, static_cast<std::uint64_t>(channels), 2);
  PutLittle(p, static_cast<std::uint64_t>(rate), 4);
  PutLittle(p, byteRate, 4);
  PutLittle(p, static_cast<std::uint64_t>(2 * channels), 2);
  PutLittle(p, 16, 2);
  return {"fmt ", p};
}
Chunk Data(std::size_t bytes, std::int64_t declared = -1) { return {"data", Bytes(bytes, 0x11), declared}; }

// An Ogg Vorbis file of `frames` of a quiet tone.
Bytes Ogg(int rate, int channels, std::size_t frames) {
  Synth::Audio audio{.sampleRate = rate, .channels = channels, .samples = {}};
  for (std::size_t i = 0; i < frames * static_cast<std::size_t>(channels); ++i) {
    audio.samples.push_back(0.2f * static_cast<float>(std::sin(0.05 * static_cast<double>(i))));
  }
  const auto encoded = Synth::EncodeOggVorbis(audio, {});
  return {encoded.begin(), encoded.end()};
}

// Every cut of `whole` (in a buffer of exactly its size, so the address
// checker sees a read past it) gives 0 while shorter than `header`, and
// never more than the whole file's length.
void ExpectCutsAreSafe(const Bytes& whole, std::size_t header, const char* what) {
  const float full = Seconds(whole);
  for (std::size_t n = 0; n < whole.size(); ++n) {
    const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
    const float s = Seconds(cut);
    if (n < header) {
      ASSERT_EQ(s, 0.f) << what << " cut at " << n;
    } else {
      ASSERT_GE(s, 0.f) << what << " cut at " << n;
      ASSERT_LE(s, full) << what << " cut at " << n;
    }
  }
}

TEST(ClipSecondsTest, ShippedClipsAreAsLongAsTheSynthesiserMakesThem) {
  const struct {
    const char* file;
    double seconds;
  } clips[] = {
      {"mainBGM.ogg", static_cast<double>(Synth::kBgmFrames) / Synth::kSampleRate},
      {"btnClick1.ogg", static_cast<double>(Synth::kClickFrames) / Synth::kSampleRate},
  };
  EXPECT_NEAR(clips[0].seconds, 96.0, 1e-6);
  EXPECT_NEAR(clips[1].seconds, 0.09, 1e-6);
  for (const auto& clip : clips) {
    const Bytes bytes = Asset(clip.file);
    ASSERT_GT(bytes.size(), 1000u) << clip.file;
    EXPECT_NEAR(Seconds(bytes), clip.seconds, 0.003) << clip.file;
  }
}

TEST(ClipSecondsTest, EncodedOggGivesItsSampleCountOverItsRate) {
  const struct {
    int rate, channels;
    std::size_t frames;
  } cases[] = {{44100, 1, 3969}, {22050, 2, 12345}, {48000, 2, 48000 * 3 + 7}};
  for (const auto& c : cases) {
    const Bytes ogg = Ogg(c.rate, c.channels, c.frames);
    ASSERT_FALSE(ogg.empty());
    EXPECT_NEAR(Seconds(ogg), static_cast<double>(c.frames) / c.rate, 1e-5) << c.rate << " Hz, " << c.frames;
  }
}

TEST(ClipSecondsTest, WaveGivesItsDataOverItsByteRate) {
  Chunk list{"LIST", Bytes(5, 'x')};  // odd: padded to even
  const struct {
    const char* name;
    Bytes bytes;
    float seconds;
  } cases[] = {
      {"stereo 22 kHz, 1.5 s", Wave({Fmt(22050, 2, 88200), Data(132300)}), 1.5f},
      {"an odd chunk before the data", Wave({Fmt(44100, 1, 88200), list, Data(44100)}), 0.5f},
      {"data that claims more than is there", Wave({Fmt(44100, 1, 88200), Data(22050, 88200)}), 0.25f},
      {"data before its format", Wave({Data(88200), Fmt(44100, 1, 88200)}), 0.f},
      {"no data", Wave({Fmt(44100, 1, 88200), list}), 0.f},
      {"a byte rate of 0", Wave({Fmt(44100, 1, 0), Data(100)}), 0.f},
      // Sizes that wrap a 32-bit offset back onto the chunk itself.
      {"a chunk that claims almost 4 GiB", Wave({Fmt(44100, 1, 88200), {"junk", Bytes(4), 0xFFFFFFF8}, Data(100)}),
       0.f},
      {"the largest chunk size", Wave({Fmt(44100, 1, 88200), {"junk", Bytes(4), 0xFFFFFFFF}, Data(100)}), 0.f},
      {"a format cut short", Wave({{"fmt ", Bytes(6, 0)}}), 0.f},
      {"RIFF but not WAVE", Wave({Fmt(44100, 1, 88200), Data(88200)}, "AVI "), 0.f},
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(Seconds(c.bytes), c.seconds) << c.name;
}

TEST(ClipSecondsTest, CutAndGarbageBytesGiveZeroWithoutReadingPastTheirEnd) {
  // A WAVE is nothing until its data chunk's header is in.
  const Bytes wave = Wave({Fmt(8000, 1, 16000), {"LIST", Bytes(3, 'y')}, Data(400)});
  ExpectCutsAreSafe(wave, 12 + 24 + 12 + 8, "wave");
  // An Ogg is nothing until its identification header's rate is in.
  const Bytes click = Asset("btnClick1.ogg");
  ASSERT_FALSE(click.empty());
  ExpectCutsAreSafe(click, 27 + 1 + 16, "click");
  ExpectCutsAreSafe(Ogg(22050, 2, 5000), 27 + 1 + 16, "encoded");

  // Noise, and noise after each format's magic; the same every run.
  std::uint32_t seed = 0x5EEDu;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<std::uint8_t>(seed >> 24);
  };
  const Bytes prefixes[] = {{}, {'O', 'g', 'g', 'S'}, {'R', 'I', 'F', 'F', 0xFF, 0xFF, 0xFF, 0xFF, 'W', 'A', 'V', 'E'}};
  for (const Bytes& prefix : prefixes) {
    for (int i = 0; i < 300; ++i) {
      Bytes b = prefix;
      const std::size_t n = next() + next() % 4 * 256u;
      for (std::size_t k = 0; k < n; ++k) b.push_back(next());
      ASSERT_EQ(Seconds(b), 0.f) << "noise " << i << " after " << prefix.size() << " bytes of magic";
    }
  }
  // A stream that says its rate is 0 has no length (and no division by it);
  // the rate sits after the first page's 27 + 1 header bytes, "\x01vorbis",
  // the version and the channel count.
  Bytes noRate = click;
  for (std::size_t k = 40; k < 44; ++k) noRate[k] = 0;
  EXPECT_EQ(Seconds(noRate), 0.f);
  // An end page whose position says "none" is no length either.
  Bytes unknownEnd = click;
  std::size_t last = unknownEnd.size() - 27;
  while (!(unknownEnd[last] == 'O' && unknownEnd[last + 1] == 'g' && unknownEnd[last + 2] == 'g')) --last;
  for (std::size_t k = last + 6; k < last + 14; ++k) unknownEnd[k] = 0xFF;
  EXPECT_EQ(Seconds(unknownEnd), 0.f);
}

// A file the game's clips come from: its length, or the one line naming it
// and why it cannot be used (and length 0). The recording mixer, which
// decodes nothing, gives the same clip.
TEST(ProbeClipTest, AFileGivesItsLengthOrOneLineNamingIt) {
  TestSupport::TempDir dir{"probe_clip"};
  auto write = [&](const char* name, const Bytes& bytes) {
    std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                      static_cast<std::streamsize>(bytes.size()));
    return (dir / name).string();
  };
  const std::string ogg = write("tone.ogg", Ogg(22050, 2, 22050 / 2));
  const std::string wav = write("tone.wav", Wave({Fmt(8000, 1, 16000), Data(4000)}));
  const std::string noData = write("nodata.wav", Wave({Fmt(8000, 1, 16000)}));
  const std::string junk = write("junk.ogg", {'n', 'o', 't', ' ', 's', 'o', 'u', 'n', 'd'});
  const std::string empty = write("empty.ogg", {});
  const std::string missing = (dir / "missing.ogg").string();
  const std::string notSound = " -> not an Ogg Vorbis or WAVE file with samples";
  const struct {
    std::string path;
    float seconds;
    std::string line;  // empty: none
  } cases[] = {
      {ogg, 0.5f, ""},
      {wav, 0.25f, ""},
      {noData, 0.f, "AudioClip: cannot load " + noData + notSound},
      {junk, 0.f, "AudioClip: cannot load " + junk + notSound},
      {empty, 0.f, "AudioClip: cannot load " + empty + notSound},
      {missing, 0.f, "AudioClip: cannot load " + missing + " -> cannot open: No such file or directory"},
  };
  Engine::RecordingMixer mixer;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    TestSupport::LogCapture log;
    const Engine::AudioClipRef clip = Engine::ProbeClip("clip", c.path);
    EXPECT_EQ(clip->name, "clip");
    EXPECT_EQ(clip->path, c.path);
    EXPECT_NEAR(clip->length, c.seconds, 1e-4);
    const Engine::AudioClipRef recorded = mixer.LoadClip("clip", c.path);
    EXPECT_EQ(recorded->length, clip->length);
    std::vector<std::string> lines;
    for (const auto& line : log.Lines()) lines.push_back(line.text);
    const std::vector<std::string> expected =
        c.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.line, c.line};
    EXPECT_EQ(lines, expected);
  }
}

}  // namespace

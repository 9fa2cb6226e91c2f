// gridlock-synth: writes the game's music loop, click and effects into the audio folder and prints their levels.
#include <CLI/CLI.hpp>
#include <fmt/core.h>

#include <string>

#include "engine/log/log.h"
#include "tools/synth/audio.h"
#include "tools/synth/ogg_vorbis.h"
#include "tools/synth/synth.h"

namespace {

// Renders the game's sounds, writes each as an Ogg Vorbis file and prints its length and levels.
// main handles the music and the click first, then goes through the effects table, and stops with
// exit code 1 at the first file that fails. Report measures the rendered samples, not the encoded
// file, and adds the seam figures for a sound that loops.
void Report(const std::string& name, const Synth::Audio& audio, bool loops) {
  fmt::print("{}: {:.3f} s, {} ch, peak {:.1f} dBFS, RMS {:.1f} dBFS\n", name, audio.Seconds(),
             audio.channels, Synth::Decibels(Synth::Peak(audio)), Synth::Decibels(Synth::Rms(audio)));
  if (!loops) return;
  const Synth::SeamReport seam = Synth::MeasureSeam(audio, std::size_t(audio.sampleRate / 100));
  fmt::print("  seam step {:.4f} (steps within 10 ms of it up to {:.4f})\n", seam.seamStep,
             seam.neighbourStep);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Writes mainBGM.ogg, btnClick1.ogg and the board's effects, made by the game's own synthesiser."};
  std::string out = "assets/audio";
  app.add_option("--out", out, "folder to write into")->check(CLI::ExistingDirectory);
  CLI11_PARSE(app, argc, argv);
  Engine::Log::ApplyEnvironmentLevel();

  const Synth::Audio music = Synth::RenderMainBgm();
  const Synth::Audio click = Synth::RenderClick();
  const std::string loop = "LOOPLENGTH=" + std::to_string(music.Frames());
  const bool ok =
      // The lowest quality: the soft, mostly tonal loop plays far under the
      // effects, and at -0.1 it is well under half the bytes of 0.3 with the
      // same loudness, which a phone's first visit downloads.
      Synth::WriteOggVorbis(music, {.quality = -0.1f, .comments = {"TITLE=mainBGM", "LOOPSTART=0", loop}},
                            out + "/mainBGM.ogg") &&
      Synth::WriteOggVorbis(click, {.quality = 0.6f, .comments = {"TITLE=btnClick1"}},
                            out + "/btnClick1.ogg");
  if (!ok) return 1;
  Report("mainBGM", music, true);
  Report("btnClick1", click, false);
  for (const Synth::Effect& effect : Synth::kEffects) {
    const Synth::Audio audio = effect.render();
    // Noisy sounds (the slide) want more bits than the click to stay close
    // to what was made.
    if (!Synth::WriteOggVorbis(audio, {.quality = 0.8f, .comments = {std::string("TITLE=") + effect.name}},
                               out + "/" + effect.name + ".ogg")) {
      return 1;
    }
    Report(effect.name, audio, false);
  }
  return 0;
}

// The engine's mixer on SDL2_mixer: short clips decoded once, beside the
// game's thread, from the moment they are loaded; long ones (the music)
// streamed while they play. Voices with looping and volume, stops faded out
// briefly so nothing clicks, and a pause for a hidden window.
#pragma once

#include <memory>
#include <string>

#include "engine/mixer.h"

namespace Platform {

struct SdlMixerDef {
  // SDL's dummy device instead of the machine's: clips are decoded (so a
  // missing or bad file gives the same line as with sound) and nothing is
  // heard. For runs without a window.
  bool silent = false;
};

class SdlMixer : public Engine::Mixer {
 public:
  static constexpr int kChannels = 16;
  static constexpr int kFadeMs = 40;
  // A clip at least this long streams from its file as it plays instead of
  // being decoded whole: the music would be about 17 MB decoded, and take
  // longer to decode than the game takes to start. One such clip sounds at
  // a time; playing another ends the first one's voice.
  static constexpr float kStreamSeconds = 8.f;

  // Opens the audio device; Ok() is false (one warning written) when there
  // is none, and then every call is silent but still answers.
  explicit SdlMixer(SdlMixerDef def = {});
  ~SdlMixer() override;
  SdlMixer(const SdlMixer&) = delete;
  SdlMixer& operator=(const SdlMixer&) = delete;

  bool Ok() const;
  // The audio driver SDL opened ("dummy" for a silent mixer); empty when
  // none is open.
  static std::string DriverName();
  // Whether an audio driver is asked for by a hint (the silent mixer sets
  // one for its own start only).
  static bool DriverHinted();

  // The clip with its length from the file's headers (Engine::ProbeClip:
  // a file that cannot be used is one warning naming it, and a clip of
  // length 0). A short clip is then decoded on the mixer's own thread; a
  // Play before that is done decodes it at once, or waits for the decode
  // under way. A file whose samples turn out not to decode is one warning
  // at the next Advance, and plays silently.
  Engine::AudioClipRef LoadClip(std::string name, std::string path) override;
  // Whether the short clip of this path is decoded (for tests and the
  // start-up benchmark); false for a streamed one.
  bool Decoded(const std::string& path) const;
  // Blocks until every clip loaded so far is decoded.
  void WaitForDecodes();

  Engine::VoiceId Play(const Engine::AudioClip& clip, bool loop, float volume) override;
  void Stop(Engine::VoiceId voice) override;
  void SetVolume(Engine::VoiceId voice, float volume) override;
  bool IsPlaying(Engine::VoiceId voice) const override;
  void Advance(double seconds) override;

  // Every voice holds its place while paused.
  void SetPaused(bool paused);
  bool Paused() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace Platform

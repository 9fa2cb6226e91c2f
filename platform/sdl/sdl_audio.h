// The engine's mixer on SDL2_mixer: clips decoded once when loaded (never on
// the first play), voices on mixer channels with looping and volume, stops
// faded out briefly so nothing clicks, and a pause for a hidden window.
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

  // Decodes the file now and returns the clip with its length filled in;
  // without a device (or an unreadable file) the clip has length 0. A file
  // that cannot be opened or decoded is one warning naming it; without a
  // device only a file that cannot be opened is.
  Engine::AudioClipRef LoadClip(std::string name, std::string path) override;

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

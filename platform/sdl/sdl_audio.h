// The engine's mixer on SDL2_mixer: clips decoded once when loaded (never on
// the first play), voices on mixer channels with looping and volume, stops
// faded out briefly so nothing clicks, and a pause for a hidden window.
#pragma once

#include <memory>
#include <string>

#include "engine/mixer.h"

namespace Platform {

class SdlMixer : public Engine::Mixer {
 public:
  static constexpr int kChannels = 16;
  static constexpr int kFadeMs = 40;

  // Opens the audio device; Ok() is false (one warning written) when there
  // is none, and then every call is silent but still answers.
  SdlMixer();
  ~SdlMixer() override;
  SdlMixer(const SdlMixer&) = delete;
  SdlMixer& operator=(const SdlMixer&) = delete;

  bool Ok() const;

  // Decodes the file now and returns the clip with its length filled in;
  // without a device (or an unreadable file) the clip has length 0.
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

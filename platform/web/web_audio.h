// The engine's mixer on the browser's WebAudio: clips decoded once when
// loaded, voices with looping and volume, stops faded out briefly so
// nothing clicks, and a pause for a hidden page. Sound starts with the
// page's first touch or key, as browsers require; music asked for before
// then plays from that moment.
#pragma once

#include <memory>
#include <string>

#include "engine/mixer.h"

namespace Platform {

class WebMixer : public Engine::Mixer {
 public:
  static constexpr int kFadeMs = 40;

  // Ok() is false (one warning written) when the browser has no WebAudio;
  // then every call is silent but still answers.
  WebMixer();
  ~WebMixer() override;
  WebMixer(const WebMixer&) = delete;
  WebMixer& operator=(const WebMixer&) = delete;

  bool Ok() const;

  // Reads the file's length now and starts decoding it; an unreadable file
  // is one warning and a clip of length 0.
  Engine::AudioClipRef LoadClip(std::string name, std::string path) override;

  Engine::VoiceId Play(const Engine::AudioClip& clip, bool loop, float volume) override;
  void Stop(Engine::VoiceId voice) override;
  void SetVolume(Engine::VoiceId voice, float volume) override;
  bool IsPlaying(Engine::VoiceId voice) const override;
  void Advance(double seconds) override;

  void SetPaused(bool paused);
  bool Paused() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace Platform

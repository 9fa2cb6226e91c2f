// The engine's mixer on the browser's WebAudio: clips decoded once the
// page's sound package is in (it is fetched after the title is drawn),
// voices with looping and volume, stops faded out briefly so nothing
// clicks, and a pause for a hidden page. Sound starts with the page's first
// touch or key, as browsers require; music asked for before then, or before
// it is decoded, plays from that moment.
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

  // The clip at once, of length 0 (the page knows when a voice ends); its
  // decode starts when the sound package is in. A file the package lacks or
  // that does not decode is one warning in the page's console.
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

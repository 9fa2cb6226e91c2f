// A component that plays one clip through the backend's mixer; silent while
// its object is inactive.
#pragma once

#include "engine/audio_clip.h"
#include "engine/component.h"
#include "engine/mixer.h"

namespace Engine {

class AudioSource : public Component {
 public:
  const AudioClipRef& Clip() const { return clip_; }
  // A new clip stops the old one; Play starts it.
  void SetClip(AudioClipRef clip);
  bool Loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  float Volume() const { return volume_; }
  // Clamped to [0, 1]; applies to a sound already playing too.
  void SetVolume(float volume);
  bool PlayOnActivation() const { return playOnActivation_; }
  void SetPlayOnActivation(bool play) { playOnActivation_ = play; }

  // From the start, replacing what this source was playing. Does nothing
  // while the source is inactive or disabled, which is how muting a node
  // silences it; without a clip it logs a warning.
  void Play();
  void Stop();
  bool IsPlaying() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Mixer* CurrentMixer() const;

  AudioClipRef clip_;
  bool loop_ = false;
  float volume_ = 1.f;
  bool playOnActivation_ = true;
  VoiceId voice_ = 0;
  Mixer* voiceMixer_ = nullptr;
};

}  // namespace Engine

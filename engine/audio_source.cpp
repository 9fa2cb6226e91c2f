// Audio sources: one voice each on the backend's mixer, silenced with their
// object.
#include "engine/audio_source.h"

#include <algorithm>

#include "engine/log/log.h"
#include "engine/scene.h"

namespace Engine {

Mixer* AudioSource::CurrentMixer() const { return &GetScene().GetBackend().AudioMixer(); }

void AudioSource::SetClip(AudioClipRef clip) {
  // Setting the same clip again returns early, so a sound already playing is not cut off.
  if (clip == clip_) return;
  Stop();
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.f, 1.f);
  // A nonzero voice_ implies a set voiceMixer_, because Play assigns the mixer first.
  if (voice_ != 0) voiceMixer_->SetVolume(voice_, volume_);
}

void AudioSource::Play() {
  if (!clip_) {
    Log::Warning("AudioSource: Play() -> no clip");
    return;
  }
  if (!IsActiveAndEnabled()) return;
  // Ends the previous voice before its id is overwritten; otherwise nothing here could stop it any
  // more.
  Stop();
  voiceMixer_ = CurrentMixer();
  voice_ = voiceMixer_->Play(*clip_, loop_, volume_);
}

void AudioSource::Stop() {
  if (voice_ == 0) return;
  // Goes to the mixer that issued the id, remembered by Play.
  voiceMixer_->Stop(voice_);
  voice_ = 0;
}

bool AudioSource::IsPlaying() const { return voice_ != 0 && voiceMixer_->IsPlaying(voice_); }

void AudioSource::OnEnable() {
  if (playOnActivation_ && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace Engine

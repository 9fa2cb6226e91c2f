// What an audio backend offers the audio sources: voices that start, stop,
// change volume and report whether they still sound.
#pragma once

#include <cstdint>
#include <string>

#include "engine/audio_clip.h"

namespace Engine {

using VoiceId = std::uint64_t;  // 0 is no voice

class Mixer {
 public:
  virtual ~Mixer() = default;
  // A clip for a sound file, decoded now so its first play does not stall
  // a frame; a backend that decodes nothing gives the clip with length 0.
  virtual AudioClipRef LoadClip(std::string name, std::string path) {
    return MakeClip({.name = std::move(name), .path = std::move(path)});
  }
  virtual VoiceId Play(const AudioClip& clip, bool loop, float volume) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  virtual bool IsPlaying(VoiceId voice) const = 0;
  // Called once a frame with the real (unscaled) step: sound does not
  // slow down with the game's time scale.
  virtual void Advance(double seconds) = 0;
};

}  // namespace Engine

// What an audio backend offers the audio sources: voices that start, stop,
// change volume and report whether they still sound.
#pragma once

#include <cstdint>
#include <string>

#include "engine/audio_clip.h"
#include "engine/audio_file.h"

namespace Engine {

using VoiceId = std::uint64_t;  // 0 is no voice

class Mixer {
 public:
  virtual ~Mixer() = default;
  // A clip for a sound file, known from its headers (length, and a bad
  // file told in one line) and never decoded here: a game that starts
  // decodes nothing before its first frame. A backend that plays sound
  // gets the samples ready in its own way before the clip is first heard.
  virtual AudioClipRef LoadClip(std::string name, std::string path) {
    return ProbeClip(std::move(name), std::move(path));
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

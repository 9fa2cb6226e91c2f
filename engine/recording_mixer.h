// The headless mixer: plays nothing and records what would be heard, so
// tests can check the game's sound.
#pragma once

#include <string>
#include <vector>

#include "engine/mixer.h"

namespace Engine {

class RecordingMixer : public Mixer {
 public:
  struct Event {
    enum class Kind { Play, Stop, Volume, End };
    Kind kind;
    VoiceId voice;
    std::string clip;
    bool loop = false;
    float volume = 1.f;
  };
  struct Voice {
    VoiceId id;
    std::string clip;
    bool loop;
    float volume;
    float length;
    double elapsed = 0.0;
  };

  VoiceId Play(const AudioClip& clip, bool loop, float volume) override;
  void Stop(VoiceId voice) override;
  void SetVolume(VoiceId voice, float volume) override;
  bool IsPlaying(VoiceId voice) const override;
  void Advance(double seconds) override;

  const std::vector<Event>& Events() const { return events_; }
  // What sounds right now, oldest first.
  const std::vector<Voice>& Playing() const { return playing_; }
  // Clip names of every Play so far, in order.
  std::vector<std::string> PlayedClips() const;
  void ClearEvents() { events_.clear(); }

 private:
  VoiceId next_ = 1;
  std::vector<Event> events_;
  std::vector<Voice> playing_;
};

}  // namespace Engine

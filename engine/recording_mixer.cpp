// The headless mixer's bookkeeping of voices and events.
#include "engine/recording_mixer.h"

#include <algorithm>

namespace Engine {

// Sounding voices live in playing_, while events_ is a log that outlasts them: Play() adds to
// both, and Stop() or Advance() logs a voice's end and removes it. A clip runs out only as the
// caller steps time with Advance().
VoiceId RecordingMixer::Play(const AudioClip& clip, bool loop, float volume) {
  const VoiceId id = next_++;
  playing_.push_back({id, clip.name, loop, volume, clip.length});
  events_.push_back({Event::Kind::Play, id, clip.name, loop, volume});
  return id;
}

void RecordingMixer::Stop(VoiceId voice) {
  auto it = std::find_if(playing_.begin(), playing_.end(), [&](const Voice& v) { return v.id == voice; });
  if (it == playing_.end()) return;
  // Logged before the erase, because the event copies its clip, loop and volume from the voice.
  events_.push_back({Event::Kind::Stop, voice, it->clip, it->loop, it->volume});
  playing_.erase(it);
}

void RecordingMixer::SetVolume(VoiceId voice, float volume) {
  auto it = std::find_if(playing_.begin(), playing_.end(), [&](const Voice& v) { return v.id == voice; });
  if (it == playing_.end()) return;
  it->volume = volume;
  events_.push_back({Event::Kind::Volume, voice, it->clip, it->loop, volume});
}

bool RecordingMixer::IsPlaying(VoiceId voice) const {
  return std::any_of(playing_.begin(), playing_.end(), [&](const Voice& v) { return v.id == voice; });
}

void RecordingMixer::Advance(double seconds) {
  // The tolerance keeps a clip of exactly N frames from sounding one more.
  for (auto it = playing_.begin(); it != playing_.end();) {
    it->elapsed += seconds;
    // Six steps of 1/60 s can sum to just under a 0.1 s clip's float length; the tolerance ends it
    // on the sixth. Looping voices and clips of length zero stay until Stop().
    if (!it->loop && it->length > 0.f && it->elapsed + 1e-6 >= static_cast<double>(it->length)) {
      events_.push_back({Event::Kind::End, it->id, it->clip, it->loop, it->volume});
      it = playing_.erase(it);
    } else {
      ++it;
    }
  }
}

std::vector<std::string> RecordingMixer::PlayedClips() const {
  std::vector<std::string> out;
  for (const Event& e : events_) {
    if (e.kind == Event::Kind::Play) out.push_back(e.clip);
  }
  return out;
}

}  // namespace Engine

// Voices on WebAudio; the page decodes the clips once its sounds are in.
#include "platform/web/web_audio.h"

#include <algorithm>
#include <unordered_map>

#include "engine/log/log.h"
#include "platform/web/web_js.h"

namespace Platform {

// Maps the mixer's calls onto the page's WebAudio functions, which know a sound by a number per
// path and a playing voice by its id. LoadClip and Play both take that number from ClipFor, so
// they agree on it whichever comes first. Without WebAudio the page is not called, yet clips still
// get their lengths and Play still hands out new ids.
struct WebMixer::State {
  bool ok = false;
  bool paused = false;
  Engine::VoiceId nextVoice = 1;
  std::unordered_map<std::string, int> clips;  // path -> the page's clip number

  int ClipFor(const std::string& path) {
    // The size is read before the insertion, so the first path gets 1 and the second 2; a known
    // path keeps its number and is not loaded again.
    auto [it, added] = clips.try_emplace(path, static_cast<int>(clips.size()) + 1);
    if (added && ok) gridlock_web_audio_load(it->second, path.c_str());
    return it->second;
  }
};

WebMixer::WebMixer() : state_(std::make_unique<State>()) {
  state_->ok = gridlock_web_audio_init() != 0;
  if (!state_->ok) Engine::Log::Warning("WebMixer: no WebAudio in this browser; the game is silent");
}

WebMixer::~WebMixer() = default;

bool WebMixer::Ok() const { return state_->ok; }

Engine::AudioClipRef WebMixer::LoadClip(std::string name, std::string path) {
  // The file is not in the page's file system yet: the sounds come after
  // the title. Its length is the page's business (the voices end there).
  state_->ClipFor(path);
  return Engine::MakeClip({.name = std::move(name), .path = std::move(path)});
}

Engine::VoiceId WebMixer::Play(const Engine::AudioClip& clip, bool loop, float volume) {
  // The id is used up even when nothing sounds, so no two calls share one.
  const Engine::VoiceId voice = state_->nextVoice++;
  if (state_->ok && !clip.path.empty()) {
    gridlock_web_audio_play(static_cast<double>(voice), state_->ClipFor(clip.path), loop ? 1 : 0,
                            std::clamp(volume, 0.f, 1.f));
  }
  return voice;
}

void WebMixer::Stop(Engine::VoiceId voice) {
  // The page takes seconds: 40 ms becomes 0.04.
  if (state_->ok) gridlock_web_audio_stop(static_cast<double>(voice), kFadeMs / 1000.0);
}

void WebMixer::SetVolume(Engine::VoiceId voice, float volume) {
  if (state_->ok) gridlock_web_audio_volume(static_cast<double>(voice), std::clamp(volume, 0.f, 1.f));
}

bool WebMixer::IsPlaying(Engine::VoiceId voice) const {
  return state_->ok && gridlock_web_audio_playing(static_cast<double>(voice)) != 0;
}

void WebMixer::Advance(double /*seconds*/) {
  // The browser's audio thread keeps the time; nothing to do a frame.
}

void WebMixer::SetPaused(bool paused) {
  if (paused == state_->paused) return;
  state_->paused = paused;
  if (state_->ok) gridlock_web_audio_pause(paused ? 1 : 0);
}

bool WebMixer::Paused() const { return state_->paused; }

}  // namespace Platform

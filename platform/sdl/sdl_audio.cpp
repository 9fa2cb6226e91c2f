// SDL2_mixer channels as engine voices; the one music stream as the voice of
// a long clip; short clips decoded on a thread of the mixer's own.
#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/log/log.h"

namespace Platform {

namespace {

int MixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME)); }

// Decodes one file whole into the device's format. Safe beside the audio
// callback and the game's thread: it touches no channel, and SDL keeps its
// error text per thread.
Mix_Chunk* DecodeFile(const std::string& path, std::string& error) {
  // The file is closed here whatever happens: SDL_mixer leaves it open
  // when it does not recognise the format.
  Mix_Chunk* chunk = nullptr;
  if (SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb")) {
    chunk = Mix_LoadWAV_RW(file, 0);
    SDL_RWclose(file);
  }
  if (!chunk) error = Mix_GetError();
  return chunk;
}

}  // namespace

struct SdlMixer::State {
  bool ok = false;
  bool paused = false;
  std::array<Engine::VoiceId, kChannels> voiceOn{};  // the voice each channel plays
  Engine::VoiceId next = 1;

  // The music stream: the voice on it, and the opened streams by path.
  Engine::VoiceId musicVoice = 0;
  std::unordered_map<std::string, Mix_Music*> streams;

  // Short clips by path. `decoding` is true from LoadClip until the chunk
  // (or its failure) is in; the worker takes paths from `queue` in turn.
  struct Decode {
    bool decoding = true;
    Mix_Chunk* chunk = nullptr;
  };
  mutable std::mutex mutex;
  std::condition_variable changed;
  std::unordered_map<std::string, Decode> decodes;
  std::deque<std::string> queue;
  std::vector<std::string> failures;  // lines for the next Advance
  bool quitting = false;
  std::thread worker;

  int ChannelOf(Engine::VoiceId voice) const {
    if (voice == 0) return -1;
    for (int c = 0; c < kChannels; ++c) {
      if (voiceOn[static_cast<std::size_t>(c)] == voice) return c;
    }
    return -1;
  }

  // With the lock held: decodes `path` on this thread, the lock let go
  // meanwhile.
  void DecodeLocked(std::unique_lock<std::mutex>& lock, const std::string& path) {
    lock.unlock();
    std::string error;
    Mix_Chunk* chunk = DecodeFile(path, error);
    lock.lock();
    Decode& d = decodes[path];
    d.chunk = chunk;
    d.decoding = false;
    if (!chunk) failures.push_back("SdlMixer: cannot decode " + path + " -> " + error);
    changed.notify_all();
  }

  void Work() {
    std::unique_lock lock(mutex);
    while (true) {
      changed.wait(lock, [&] { return quitting || !queue.empty(); });
      if (quitting) {
        // SDL keeps this thread's error text until told; a thread it did
        // not start is not cleaned up after by itself.
        lock.unlock();
        SDL_TLSCleanup();
        return;
      }
      const std::string path = std::move(queue.front());
      queue.pop_front();
      DecodeLocked(lock, path);
    }
  }

  void Enqueue(const std::string& path) {
    std::lock_guard lock(mutex);
    if (decodes.contains(path)) return;
    decodes.emplace(path, Decode{});
    queue.push_back(path);
    if (!worker.joinable()) worker = std::thread([this] { Work(); });
    changed.notify_all();
  }

  // The decoded chunk of `path`: decoded here if nobody has begun it, else
  // waited for. Null for a file that does not decode.
  Mix_Chunk* Chunk(const std::string& path, bool& known) {
    std::unique_lock lock(mutex);
    auto it = decodes.find(path);
    known = it != decodes.end();
    if (!known) {
      decodes.emplace(path, Decode{});
      DecodeLocked(lock, path);
    } else if (it->second.decoding) {
      auto queued = std::find(queue.begin(), queue.end(), path);
      if (queued != queue.end()) {
        queue.erase(queued);
        DecodeLocked(lock, path);
      } else {
        changed.wait(lock, [&] { return !decodes.at(path).decoding; });
      }
    }
    return decodes.at(path).chunk;
  }

  void StopWorker() {
    {
      std::lock_guard lock(mutex);
      quitting = true;
      changed.notify_all();
    }
    if (worker.joinable()) worker.join();
  }

  Mix_Music* Stream(const std::string& path) {
    auto it = streams.find(path);
    if (it != streams.end()) return it->second;
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (!music) Engine::Log::Warning("SdlMixer: cannot stream " + path + " -> " + Mix_GetError());
    streams.emplace(path, music);
    return music;
  }
};

namespace {

// Whether the machine has anything to play on. Asking ALSA on a machine
// without sound cards makes the library print a page of complaints.
bool SoundDeviceLikely() {
#if defined(__linux__) && !defined(__ANDROID__)
  if (SDL_getenv("SDL_AUDIODRIVER") || SDL_getenv("PULSE_SERVER")) return true;
  std::error_code ignored;
  if (std::filesystem::exists("/dev/snd", ignored)) return true;
  const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
  return runtime && (std::filesystem::exists(std::filesystem::path(runtime) / "pulse" / "native", ignored) ||
                     std::filesystem::exists(std::filesystem::path(runtime) / "pipewire-0", ignored));
#else
  return true;
#endif
}

}  // namespace

SdlMixer::SdlMixer(SdlMixerDef def) : state_(std::make_unique<State>()) {
  State& s = *state_;
  if (!def.silent && !SoundDeviceLikely()) {
    Engine::Log::Warning("SdlMixer: no audio device -> no sound card or sound server found; playing silently");
    return;
  }
  // The hint picks the driver for this one start and is put back at once,
  // so a window's mixer opened later finds the real device.
  if (def.silent) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  const int initialised = SDL_InitSubSystem(SDL_INIT_AUDIO);
  if (def.silent) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (initialised != 0) {
    Engine::Log::Warning(std::string("SdlMixer: no audio -> ") + SDL_GetError());
    return;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    Engine::Log::Warning(std::string("SdlMixer: no audio device -> ") + Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  Mix_AllocateChannels(kChannels);
  s.ok = true;
}

SdlMixer::~SdlMixer() {
  State& s = *state_;
  s.StopWorker();
  if (!s.ok) return;
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  for (auto& [path, music] : s.streams) {
    if (music) Mix_FreeMusic(music);
  }
  for (auto& [path, decode] : s.decodes) {
    if (decode.chunk) Mix_FreeChunk(decode.chunk);
  }
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  // The last one out frees SDL's own state (its error text, its hints).
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

bool SdlMixer::Ok() const { return state_->ok; }

std::string SdlMixer::DriverName() {
  const char* name = SDL_GetCurrentAudioDriver();
  return name ? name : "";
}

bool SdlMixer::DriverHinted() { return SDL_GetHint(SDL_HINT_AUDIODRIVER) != nullptr; }

Engine::AudioClipRef SdlMixer::LoadClip(std::string name, std::string path) {
  Engine::AudioClipRef clip = Engine::ProbeClip(std::move(name), std::move(path));
  if (state_->ok && clip->length > 0.f && clip->length < kStreamSeconds) state_->Enqueue(clip->path);
  return clip;
}

bool SdlMixer::Decoded(const std::string& path) const {
  std::lock_guard lock(state_->mutex);
  auto it = state_->decodes.find(path);
  return it != state_->decodes.end() && !it->second.decoding && it->second.chunk != nullptr;
}

void SdlMixer::WaitForDecodes() {
  State& s = *state_;
  std::unique_lock lock(s.mutex);
  s.changed.wait(lock, [&] {
    return std::none_of(s.decodes.begin(), s.decodes.end(), [](const auto& d) { return d.second.decoding; });
  });
}

Engine::VoiceId SdlMixer::Play(const Engine::AudioClip& clip, bool loop, float volume) {
  State& s = *state_;
  const Engine::VoiceId voice = s.next++;
  // A clip without a file, or one its headers refused, was reported where
  // it was made.
  if (!s.ok || clip.path.empty() || !(clip.length > 0.f)) return voice;
  if (clip.length >= kStreamSeconds) {
    Mix_Music* music = s.Stream(clip.path);
    if (!music) return voice;
    // A stream still fading out would hold this call until it is done.
    if (Mix_FadingMusic() == MIX_FADING_OUT) Mix_HaltMusic();
    Mix_VolumeMusic(MixVolume(volume));
    if (Mix_FadeInMusic(music, loop ? -1 : 1, kFadeMs) != 0) return voice;
    if (s.paused) Mix_PauseMusic();
    s.musicVoice = voice;
    return voice;
  }
  bool known = true;
  Mix_Chunk* chunk = s.Chunk(clip.path, known);
  // Decoding here stalls this frame; say so, so it gets loaded first.
  if (!known) Engine::Log::Warning("SdlMixer: Play() -> clip not loaded before: " + clip.name);
  if (!chunk) return voice;
  const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0 || channel >= kChannels) return voice;
  Mix_Volume(channel, MixVolume(volume));
  if (s.paused) Mix_Pause(channel);
  s.voiceOn[static_cast<std::size_t>(channel)] = voice;
  return voice;
}

void SdlMixer::Stop(Engine::VoiceId voice) {
  State& s = *state_;
  if (voice != 0 && voice == s.musicVoice) {
    s.musicVoice = 0;
    if (s.ok && Mix_PlayingMusic()) Mix_FadeOutMusic(kFadeMs);
    return;
  }
  const int channel = s.ChannelOf(voice);
  if (channel < 0) return;
  s.voiceOn[static_cast<std::size_t>(channel)] = 0;
  if (s.ok && Mix_Playing(channel)) Mix_FadeOutChannel(channel, kFadeMs);
}

void SdlMixer::SetVolume(Engine::VoiceId voice, float volume) {
  State& s = *state_;
  if (!s.ok) return;
  if (voice != 0 && voice == s.musicVoice) {
    Mix_VolumeMusic(MixVolume(volume));
    return;
  }
  const int channel = s.ChannelOf(voice);
  if (channel >= 0) Mix_Volume(channel, MixVolume(volume));
}

bool SdlMixer::IsPlaying(Engine::VoiceId voice) const {
  const State& s = *state_;
  if (!s.ok || voice == 0) return false;
  if (voice == s.musicVoice) return Mix_PlayingMusic() != 0;
  const int channel = s.ChannelOf(voice);
  return channel >= 0 && Mix_Playing(channel) != 0;
}

void SdlMixer::Advance(double /*seconds*/) {
  State& s = *state_;
  std::vector<std::string> failures;
  {
    std::lock_guard lock(s.mutex);
    failures.swap(s.failures);
  }
  for (const std::string& line : failures) Engine::Log::Warning(line);
  // A channel that finished frees its voice, so the channel's next sound
  // is not mistaken for it.
  if (!s.ok) {
    s.voiceOn.fill(0);
    s.musicVoice = 0;
    return;
  }
  for (int c = 0; c < kChannels; ++c) {
    if (s.voiceOn[static_cast<std::size_t>(c)] != 0 && !Mix_Playing(c)) s.voiceOn[static_cast<std::size_t>(c)] = 0;
  }
  if (s.musicVoice != 0 && !Mix_PlayingMusic()) s.musicVoice = 0;
}

void SdlMixer::SetPaused(bool paused) {
  State& s = *state_;
  if (s.paused == paused) return;
  s.paused = paused;
  if (!s.ok) return;
  if (paused) {
    Mix_Pause(-1);
    Mix_PauseMusic();
  } else {
    Mix_Resume(-1);
    Mix_ResumeMusic();
  }
}

bool SdlMixer::Paused() const { return state_->paused; }

}  // namespace Platform

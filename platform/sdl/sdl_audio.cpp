// SDL2_mixer channels as engine voices.
#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <unordered_map>

#include "engine/log/log.h"

namespace Platform {

struct SdlMixer::State {
  bool ok = false;
  bool paused = false;
  int frequency = 0;
  int channels = 0;
  Uint16 format = 0;
  std::unordered_map<std::string, Mix_Chunk*> chunks;  // by path
  std::array<Engine::VoiceId, kChannels> voiceOn{};   // the voice each channel plays
  Engine::VoiceId next = 1;

  int ChannelOf(Engine::VoiceId voice) const {
    if (voice == 0) return -1;
    for (int c = 0; c < kChannels; ++c) {
      if (voiceOn[static_cast<std::size_t>(c)] == voice) return c;
    }
    return -1;
  }
  float Seconds(const Mix_Chunk* chunk) const {
    const int bytesPerFrame = (SDL_AUDIO_BITSIZE(format) / 8) * channels;
    if (!chunk || frequency <= 0 || bytesPerFrame <= 0) return 0.f;
    return static_cast<float>(chunk->alen) / static_cast<float>(bytesPerFrame) / static_cast<float>(frequency);
  }
  Mix_Chunk* Load(const std::string& path) {
    auto it = chunks.find(path);
    if (it != chunks.end()) return it->second;
    // The file is closed here whatever happens: SDL_mixer leaves it open
    // when it does not recognise the format.
    Mix_Chunk* chunk = nullptr;
    if (SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb")) {
      chunk = Mix_LoadWAV_RW(file, 0);
      SDL_RWclose(file);
    }
    if (!chunk) Engine::Log::Warning("SdlMixer: cannot load " + path + " -> " + Mix_GetError());
    chunks.emplace(path, chunk);
    return chunk;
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
  Mix_QuerySpec(&s.frequency, &s.format, &s.channels);
  Mix_AllocateChannels(kChannels);
  s.ok = true;
}

SdlMixer::~SdlMixer() {
  State& s = *state_;
  if (!s.ok) return;
  Mix_HaltChannel(-1);
  for (auto& [path, chunk] : s.chunks) {
    if (chunk) Mix_FreeChunk(chunk);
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
  float length = 0.f;
  if (state_->ok) {
    length = state_->Seconds(state_->Load(path));
  } else if (SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb")) {
    SDL_RWclose(file);
  } else {
    Engine::Log::Warning("SdlMixer: cannot load " + path + " -> " + SDL_GetError());
  }
  return Engine::MakeClip({.name = std::move(name), .length = length, .path = std::move(path)});
}

Engine::VoiceId SdlMixer::Play(const Engine::AudioClip& clip, bool loop, float volume) {
  State& s = *state_;
  const Engine::VoiceId voice = s.next++;
  // A clip without a file was reported where it was made.
  if (!s.ok || clip.path.empty()) return voice;
  auto it = s.chunks.find(clip.path);
  Mix_Chunk* chunk = it != s.chunks.end() ? it->second : nullptr;
  if (it == s.chunks.end()) {
    // Decoding here would stall this frame; say so, so it gets preloaded.
    Engine::Log::Warning("SdlMixer: Play() -> clip not preloaded: " + clip.name);
    chunk = s.Load(clip.path);
  }
  if (!chunk) return voice;
  const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0 || channel >= kChannels) return voice;
  Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME)));
  if (s.paused) Mix_Pause(channel);
  s.voiceOn[static_cast<std::size_t>(channel)] = voice;
  return voice;
}

void SdlMixer::Stop(Engine::VoiceId voice) {
  State& s = *state_;
  const int channel = s.ChannelOf(voice);
  if (channel < 0) return;
  s.voiceOn[static_cast<std::size_t>(channel)] = 0;
  if (s.ok && Mix_Playing(channel)) Mix_FadeOutChannel(channel, kFadeMs);
}

void SdlMixer::SetVolume(Engine::VoiceId voice, float volume) {
  const int channel = state_->ChannelOf(voice);
  if (channel < 0 || !state_->ok) return;
  Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME)));
}

bool SdlMixer::IsPlaying(Engine::VoiceId voice) const {
  const int channel = state_->ChannelOf(voice);
  return channel >= 0 && state_->ok && Mix_Playing(channel) != 0;
}

void SdlMixer::Advance(double /*seconds*/) {
  // A channel that finished frees its voice, so the channel's next sound
  // is not mistaken for it.
  State& s = *state_;
  if (!s.ok) {
    s.voiceOn.fill(0);
    return;
  }
  for (int c = 0; c < kChannels; ++c) {
    if (s.voiceOn[static_cast<std::size_t>(c)] != 0 && !Mix_Playing(c)) s.voiceOn[static_cast<std::size_t>(c)] = 0;
  }
}

void SdlMixer::SetPaused(bool paused) {
  State& s = *state_;
  if (s.paused == paused) return;
  s.paused = paused;
  if (!s.ok) return;
  if (paused) {
    Mix_Pause(-1);
  } else {
    Mix_Resume(-1);
  }
}

bool SdlMixer::Paused() const { return state_->paused; }

}  // namespace Platform

// The sound manager: registries, the music source, the one-shot pool used in
// turn, the looping pool of free sources, and the persisted mute switches.
#include "audio/sound_manager.h"

#include <cstdio>
#include <string>
#include <utility>

#include "engine/front_ends.h"
#include "engine/log/log.h"
#include "engine/scene.h"

using Engine::AudioSource;
using Engine::Log;
using Engine::SceneObject;

namespace {

// Plays music through one source and effects through two pools, looking clips up by name in
// separate registries for music and effects. Initialize must run first: it finds or makes the
// three root objects, fills the pools, empties the registries and applies the saved mutes, so
// clips are added after it. Muting deactivates a root object instead of changing volume, and the
// effect players test for that before they start a sound. Volumes are kept apart from the base
// volume and multiplied only when handed to a source.
constexpr const char* kInvalidClipName = "CSoundManager: PlaySound() -> Invalid clip name.";

// Pads to at least two digits: 3 gives "03", 12 gives "12" and 100 stays "100".
std::string TwoDigits(int i) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", i);
  return text;
}

// Returns a reference, so the no-clip case needs a string that outlives the call; hence the
// static.
const std::string& ClipName(const AudioSource& source) {
  static const std::string none;
  return source.Clip() ? source.Clip()->name : none;
}

}  // namespace

SoundManager::SoundManager(Def def)
    : m_oBGMRoot(def.bgmRoot), m_oFXOnceRoot(def.fxOnceRoot), m_oFXLoopRoot(def.fxLoopRoot),
      m_oOption(def.option) {}

SoundManager::~SoundManager() = default;

SoundManager* SoundManager::gs_oInstance() {
  if (SoundManager* cached = s_oInstance.Get()) return cached;
  if (s_bFirstInit) {
    // Without a scene there is nothing to search yet; the search is kept.
    Engine::Scene* scene = Engine::RunningScene("SoundManager: gs_oInstance()");
    if (scene == nullptr) return nullptr;
    // Cleared before the search and the creation, so a nested call made during either gets null
    // instead of creating a second manager. It is cleared only once a scene exists, which keeps an
    // early call from using up the search.
    s_bFirstInit = false;
    SoundManager* found = scene->FindObjectOfType<SoundManager>();
    if (found == nullptr) {
      SceneObject& node = scene->CreateObject({.name = "SoundManager"});
      found = &node.AddComponent<SoundManager>();
      node.DontDestroyOnLoad();
    }
    s_oInstance = Engine::MakeHandle(*found);
  }
  return s_oInstance.Get();
}

void SoundManager::Awake() { Initialize(); }

// The one instance going away (the scene ends) lets the accessor look again
// in the next scene instead of answering none for the rest of the run.
void SoundManager::OnDestroy() {
  // Only the cached instance resets the accessor; another manager being destroyed leaves it as it
  // is.
  if (s_oInstance.Get() == this) {
    s_oInstance.Reset();
    s_bFirstInit = true;
  }
}

// Fills in only what is missing, so roots passed in through the Def are kept, as is a music source
// already on its root with its own settings.
void SoundManager::EnsureRoots() {
  SceneObject& self = Object();
  if (!m_oBGMRoot) {
    SceneObject& root = self.AddChild({.name = "BGM"});
    m_oBGMRoot = root.GetHandle();
  }
  if (m_oBGMRoot->GetComponent<AudioSource>() == nullptr) {
    auto& music = m_oBGMRoot->AddComponent<AudioSource>();
    music.SetLoop(true);
    // Unmuting reactivates the root, and this setting is what starts the music again at that
    // point.
    music.SetPlayOnActivation(true);
  }
  if (!m_oFXOnceRoot) m_oFXOnceRoot = self.AddChild({.name = "FXOnce"}).GetHandle();
  if (!m_oFXLoopRoot) m_oFXLoopRoot = self.AddChild({.name = "FXLoop"}).GetHandle();
}

void SoundManager::Initialize() {
  // Has to come first: the lines below dereference the roots and the music source without a check.
  EnsureRoots();
  m_oBGMAudio = Engine::MakeHandle(*m_oBGMRoot->GetComponent<AudioSource>());
  InitFXPool();
  // One before the first index, so the first one-shot uses source 0.
  m_oOnceListEnumer = -1;
  dicBGM_.clear();
  dicFX_.clear();
  localPrefsSoundInfoCache_ = LocalPrefs::GetCategory<LocalPrefs::Sound>();
  // Without stored preferences both switches start unmuted. The setters below also write the value
  // back and save it, so the stored values are read before either is called.
  const bool bgmMute = localPrefsSoundInfoCache_ ? localPrefsSoundInfoCache_->m_bBGMMute : false;
  const bool fxMute = localPrefsSoundInfoCache_ ? localPrefsSoundInfoCache_->m_bFXMute : false;
  gs_bBGMMute(bgmMute);
  gs_bFXMute(fxMute);
}

void SoundManager::InitFXPool() {
  // One non-empty pool is enough to skip both, so a repeated Initialize adds no second set of
  // sources.
  if (!m_listOnceFXAudios.empty() || !m_listLoopFXAudios.empty()) return;
  auto fill = [](SceneObject& parent, int count, bool loop, auto& list) {
    for (int i = 0; i < count; ++i) {
      SceneObject& node = parent.GetScene().CreateObject({.name = TwoDigits(i)});
      auto& source = node.AddComponent<AudioSource>();
      // Otherwise lifting the effects mute, which reactivates the pool's root, would start the
      // sources by itself.
      source.SetPlayOnActivation(false);
      source.SetLoop(loop);
      AddChild(parent, node);
      list.push_back(Engine::MakeHandle(source));
    }
  };
  fill(*m_oFXOnceRoot.Get(), m_oOption.m_iOnceFXPoolSize, false, m_listOnceFXAudios);
  fill(*m_oFXLoopRoot.Get(), m_oOption.m_iLoopFXPoolSize, true, m_listLoopFXAudios);
}

void SoundManager::AddChild(SceneObject& _oParent, SceneObject& _oChild) {
  _oChild.SetParent(&_oParent);
  // Set after the parenting, so the child ends up exactly at its parent's origin, unscaled and
  // unrotated relative to it.
  _oChild.SetLocalPosition({0.f, 0.f, 0.f});
  _oChild.SetLocalScale({1.f, 1.f, 1.f});
  _oChild.SetLocalRotation(0.f);
}

// Keeps the pool's order and length; an entry is null where the handle no longer resolves.
std::vector<AudioSource*> SoundManager::OnceFXAudios() const {
  std::vector<AudioSource*> out;
  for (const auto& h : m_listOnceFXAudios) out.push_back(h.Get());
  return out;
}

std::vector<AudioSource*> SoundManager::LoopFXAudios() const {
  std::vector<AudioSource*> out;
  for (const auto& h : m_listLoopFXAudios) out.push_back(h.Get());
  return out;
}

// ---- registries ------------------------------------------------------------

namespace {
// The first clip under a name wins: a duplicate is logged and refused, and the registered one
// stays. A null clip is accepted here and turned down only when it is played.
bool AddTo(SoundManager::ClipRegistry& registry, const std::string& name, Engine::AudioClipRef clip) {
  if (registry.contains(name)) {
    Log::Error("Already include name " + name);
    return false;
  }
  registry.emplace(name, std::move(clip));
  return true;
}
// Touches the registry alone; no source is stopped. An unknown name just returns false.
bool RemoveFrom(SoundManager::ClipRegistry& registry, std::string_view name) {
  auto it = registry.find(name);
  if (it == registry.end()) return false;
  registry.erase(it);
  return true;
}
}  // namespace

bool SoundManager::AddBGM(const std::string& name, Engine::AudioClipRef audioClip) {
  return AddTo(dicBGM_, name, std::move(audioClip));
}
bool SoundManager::AddFX(const std::string& name, Engine::AudioClipRef audioClip) {
  return AddTo(dicFX_, name, std::move(audioClip));
}
bool SoundManager::RemoveBGM(std::string_view name) { return RemoveFrom(dicBGM_, name); }
bool SoundManager::RemoveFX(std::string_view name) { return RemoveFrom(dicFX_, name); }

// ---- playing and stopping ----------------------------------------------------

void SoundManager::PlaySound(SoundType _eType, std::string_view _strSoundName, bool _bLoopFX) {
  // The loop flag matters for effects only. Both cases return, so the log line after the switch is
  // reached only by a value outside the two.
  switch (_eType) {
    case SoundType::FX:
      if (_bLoopFX) {
        PlayFXLoop(_strSoundName);
      } else {
        PlayFXOnce(_strSoundName);
      }
      return;
    case SoundType::BGM:
      PlayBGM(_strSoundName);
      return;
  }
  Log::Info("CSoundManager: PlaySound() -> Invalid Type.");
}

void SoundManager::PlayBGM(std::string_view _strClipName) {
  auto it = dicBGM_.find(_strClipName);
  // An unknown name and a name registered with a null clip are treated alike, and the current
  // music is left untouched.
  if (it == dicBGM_.end() || !it->second) {
    Log::Error(kInvalidClipName);
    return;
  }
  AudioSource* music = m_oBGMAudio.Get();
  if (music == nullptr) {
    Log::Warning("CSoundManager: PlaySound() -> no music source.");
    return;
  }
  music->SetClip(it->second);
  music->Play();
  Log::Info("CSoundManager: PlaySound() -> " + it->second->name);
}

void SoundManager::PlayFXOnce(std::string_view _strClipName) {
  auto it = dicFX_.find(_strClipName);
  if (it == dicFX_.end() || !it->second) {
    Log::Error(kInvalidClipName);
    return;
  }
  if (m_listOnceFXAudios.empty()) return;  // a pool of size 0 plays nothing
  // Goes round the pool: with three sources the calls use 0, 1, 2, then 0 again. The empty check
  // above also keeps this from dividing by zero. The turn is used up even when the sound is then
  // dropped because effects are muted.
  m_oOnceListEnumer = (m_oOnceListEnumer + 1) % static_cast<int>(m_listOnceFXAudios.size());
  AudioSource* source = m_listOnceFXAudios[m_oOnceListEnumer].Get();
  if (source == nullptr || !source->Object().ActiveInHierarchy()) return;
  // No check for a source still playing: once the pool has gone round, the new sound takes over
  // the source whose turn it is.
  source->SetClip(it->second);
  source->Play();
  Log::Info("CSoundManager: PlaySound() -> " + it->second->name + " (OneShot)");
}

// The first idle source in list order, or null when all are busy. Unlike the one-shots, a playing
// loop is never taken over; the new request is dropped.
AudioSource* SoundManager::GetUsableAudio(const std::vector<Engine::Handle<AudioSource>>& list) {
  for (const auto& handle : list) {
    AudioSource* source = handle.Get();
    if (source != nullptr && !source->IsPlaying()) return source;
  }
  return nullptr;
}

void SoundManager::PlayFXLoop(std::string_view _strClipName) {
  auto it = dicFX_.find(_strClipName);
  if (it == dicFX_.end() || !it->second) {
    Log::Info(kInvalidClipName);
    return;
  }
  AudioSource* source = GetUsableAudio(m_listLoopFXAudios);
  if (source == nullptr) {
    Log::Info("CSoundManager: Can't play loop FX sound. Usable audio clip not found.");
    return;
  }
  // A loop asked for while effects are muted is not remembered, so unmuting does not start it.
  if (!source->Object().ActiveInHierarchy()) return;
  source->SetClip(it->second);
  source->Play();
  Log::Info("CSoundManager: PlaySound() -> " + it->second->name + " (Loop)");
}

void SoundManager::StopSound(SoundType _eType, std::string_view _strName, bool _bIsLoopFX) {
  // The name and the loop flag are ignored for music, and any other type is handled as an effect.
  if (_eType == SoundType::BGM) {
    StopBGM();
  } else {
    StopFX(_strName, _bIsLoopFX);
  }
}

void SoundManager::StopBGM() {
  if (AudioSource* music = m_oBGMAudio.Get()) music->Stop();
}

void SoundManager::StopFX(std::string_view _strName, bool _bIsLoopSound) {
  for (const auto& handle : _bIsLoopSound ? m_listLoopFXAudios : m_listOnceFXAudios) {
    AudioSource* source = handle.Get();
    if (source == nullptr || !source->Clip()) continue;
    // Compares with the clip's own name, not the key it was registered under. The loop carries on
    // after a match, so every source in the chosen pool with that clip stops.
    if (ClipName(*source) == _strName) source->Stop();
  }
}

void SoundManager::StopAllFX() {
  for (const auto& handle : m_listLoopFXAudios) {
    if (AudioSource* source = handle.Get()) source->Stop();
  }
  for (const auto& handle : m_listOnceFXAudios) {
    if (AudioSource* source = handle.Get()) source->Stop();
  }
}

// ---- mutes and volumes -----------------------------------------------------

void SoundManager::SaveSoundPrefs() {
  if (localPrefsSoundInfoCache_) localPrefsSoundInfoCache_->Save();
}

// Records, saves and then applies the switch, even if the value is unchanged. Without stored
// preferences it still takes effect for this run.
void SoundManager::gs_bBGMMute(bool v) {
  m_bBGMMute = v;
  if (localPrefsSoundInfoCache_) localPrefsSoundInfoCache_->m_bBGMMute = v;
  SaveSoundPrefs();
  SetBGMMute(v);
}

void SoundManager::gs_bFXMute(bool v) {
  m_bFXMute = v;
  if (localPrefsSoundInfoCache_) localPrefsSoundInfoCache_->m_bFXMute = v;
  SaveSoundPrefs();
  SetFXMute(v);
}

void SoundManager::SetBGMMute(bool v) {
  // Active is the opposite of muted. The source's volume is not touched, so there is nothing to
  // restore on unmuting.
  if (SceneObject* root = m_oBGMRoot.Get()) root->SetActive(!v);
}

void SoundManager::SetFXMute(bool v) {
  if (SceneObject* root = m_oFXOnceRoot.Get()) root->SetActive(!v);
  if (SceneObject* root = m_oFXLoopRoot.Get()) root->SetActive(!v);
}

void SoundManager::SetBGMVolum(float v) {
  // Stores the volume without the base factor; only the product reaches the source. With a base of
  // 0.5 and v of 0.8 the source gets 0.4 while 0.8 is remembered.
  m_fBGMVol = v;
  if (AudioSource* music = m_oBGMAudio.Get()) music->SetVolume(m_fBaseVol * v);
}

void SoundManager::SetFXVolum(float v) {
  m_fFXVol = v;
  for (const auto& handle : m_listOnceFXAudios) {
    if (AudioSource* source = handle.Get()) source->SetVolume(m_fBaseVol * v);
  }
  for (const auto& handle : m_listLoopFXAudios) {
    if (AudioSource* source = handle.Get()) source->SetVolume(m_fBaseVol * v);
  }
}

void SoundManager::gs_fBaseVol(float v) {
  m_fBaseVol = v;
  // Reapplies the remembered volumes with the new base. Because they were stored unmultiplied,
  // repeated changes do not compound: music at 0.8 goes to 0.4 with base 0.5 and back to 0.8 with
  // base 1.
  SetBGMVolum(m_fBGMVol);
  SetFXVolum(m_fFXVol);
}

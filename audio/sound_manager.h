// The game's sound: named music and effect clips played through one music
// source and two pooled effect sources, with mute switches that persist.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/local_prefs.h"
#include "engine/audio_clip.h"
#include "engine/audio_source.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/scene_object.h"

class SoundManager : public Engine::Component {
 public:
  enum class SoundType { BGM = 1, FX = 2 };

  // Pool sizes, set up with the scene.
  struct AdvancedOption {
    std::int32_t m_iOnceFXPoolSize = 5;
    std::int32_t m_iLoopFXPoolSize = 5;
  };

  // What the scene wires in. A root left empty is made under the manager's
  // own object when it wakes (a music root with a looping source that
  // plays again when unmuted), so a manager made by the accessor works too.
  struct Def {
    Engine::ObjectHandle bgmRoot{};
    Engine::ObjectHandle fxOnceRoot{};
    Engine::ObjectHandle fxLoopRoot{};
    AdvancedOption option{};
  };

  using ClipRegistry = std::map<std::string, Engine::AudioClipRef, std::less<>>;

  SoundManager() = default;
  explicit SoundManager(Def def);
  ~SoundManager() override;

  // The instance: the cached one, else (on the first call only) one found
  // in the running scene or made on a new "SoundManager" object kept across
  // scene changes. Null once the search is spent without an instance.
  static SoundManager* gs_oInstance();

  float gs_fBaseVol() const { return m_fBaseVol; }
  void gs_fBaseVol(float v);
  float gs_fBGMVol() const { return m_fBGMVol; }
  void gs_fBGMVol(float v) { SetBGMVolum(v); }
  float gs_fFXVol() const { return m_fFXVol; }
  void gs_fFXVol(float v) { SetFXVolum(v); }
  bool gs_bBGMMute() const { return m_bBGMMute; }
  // Stores the switch in the "Sound" category, then mutes or unmutes.
  void gs_bBGMMute(bool v);
  bool gs_bFXMute() const { return m_bFXMute; }
  void gs_bFXMute(bool v);

  const ClipRegistry& m_dicBGM() const { return dicBGM_; }
  const ClipRegistry& m_dicFX() const { return dicFX_; }

  // False, with "Already include name <name>", when the name is taken.
  bool AddBGM(const std::string& name, Engine::AudioClipRef audioClip);
  bool AddFX(const std::string& name, Engine::AudioClipRef audioClip);
  bool RemoveBGM(std::string_view name);
  bool RemoveFX(std::string_view name);

  void PlaySound(SoundType _eType, std::string_view _strSoundName, bool _bLoopFX);
  void StopSound(SoundType _eType, std::string_view _strName, bool _bIsLoopFX);
  void StopAllFX();

  // The scene nodes and sources, for the scene and for tests.
  Engine::SceneObject* BGMRoot() const { return m_oBGMRoot.Get(); }
  Engine::SceneObject* FXOnceRoot() const { return m_oFXOnceRoot.Get(); }
  Engine::SceneObject* FXLoopRoot() const { return m_oFXLoopRoot.Get(); }
  Engine::AudioSource* BGMAudio() const { return m_oBGMAudio.Get(); }
  std::vector<Engine::AudioSource*> OnceFXAudios() const;
  std::vector<Engine::AudioSource*> LoopFXAudios() const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Initialize();
  void InitFXPool();
  void EnsureRoots();
  void PlayBGM(std::string_view _strClipName);
  void PlayFXOnce(std::string_view _strClipName);
  void PlayFXLoop(std::string_view _strClipName);
  void StopBGM();
  void StopFX(std::string_view _strName, bool _bIsLoopSound);
  void SetBGMMute(bool v);
  void SetFXMute(bool v);
  void SetBGMVolum(float v);
  void SetFXVolum(float v);
  void SaveSoundPrefs();
  static void AddChild(Engine::SceneObject& _oParent, Engine::SceneObject& _oChild);
  static Engine::AudioSource* GetUsableAudio(const std::vector<Engine::Handle<Engine::AudioSource>>& list);

  static inline Engine::Handle<SoundManager> s_oInstance{};
  static inline bool s_bFirstInit = true;

  Engine::ObjectHandle m_oBGMRoot{};
  Engine::ObjectHandle m_oFXOnceRoot{};
  Engine::ObjectHandle m_oFXLoopRoot{};
  float m_fBaseVol = 0.5f;
  float m_fBGMVol = 1.0f;
  float m_fFXVol = 1.0f;
  bool m_bBGMMute = false;
  bool m_bFXMute = false;
  AdvancedOption m_oOption{};
  std::shared_ptr<LocalPrefs::Sound> localPrefsSoundInfoCache_{};
  Engine::Handle<Engine::AudioSource> m_oBGMAudio{};
  std::vector<Engine::Handle<Engine::AudioSource>> m_listOnceFXAudios{};
  std::vector<Engine::Handle<Engine::AudioSource>> m_listLoopFXAudios{};
  // Index of the last one-shot source used; -1 is before the first.
  int m_oOnceListEnumer = -1;
  ClipRegistry dicBGM_{};
  ClipRegistry dicFX_{};
};

// The name the log lines carry.
using CSoundManager = SoundManager;

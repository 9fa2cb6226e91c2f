// The sound manager over the headless recording mixer and an in-memory
// store: pools, registries, mutes that persist, volumes and failure lines.
#include "audio/sound_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio_source.h"
#include "engine/headless_backend.h"
#include "engine/headless_runner.h"
#include "engine/prefs/memory_prefs_store.h"
#include "engine/prefs/prefs_store.h"
#include "engine/scene.h"
#include "tests/support/log_capture.h"

namespace {

using Engine::AudioSource;
using Engine::LogType;
using Engine::RecordingMixer;
using Engine::SceneObject;
using TestSupport::LogCapture;
using SoundType = SoundManager::SoundType;
using Strings = std::vector<std::string>;

// Tests read and seed the store directly under this key, without going through the manager.
constexpr const char* kSoundKey = "LocalPrefs/Sound";

// Stored text is compared character for character, so the key order, the lack of spaces and the
// 0.0 volumes all matter. Only the two mutes vary.
std::string SoundJson(bool bgmMute, bool fxMute) {
  return std::string("{\"m_fBGMVol\":0.0,\"m_fFXVol\":0.0,\"m_bBGMMute\":") + (bgmMute ? "true" : "false") +
         ",\"m_bFXMute\":" + (fxMute ? "true" : "false") + "}";
}

// gtest builds a new fixture for each test, so the scene, the mixer's record and the clips start
// afresh every time.
class SoundManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    // The store goes in before Init, which loads the preferences from it.
    Engine::SetPrefsStore(std::make_unique<Engine::MemoryPrefsStore>());
    LocalPrefs::Init();
  }
  // Runs before the members below are destroyed, so a scene still held by the fixture outlives the
  // store set in SetUp.
  void TearDown() override { Engine::SetPrefsStore(nullptr); }

  // The scene's own wiring: a music node with a looping source that does
  // not start by itself, and the two effect roots.
  SoundManager& Wire(SoundManager::AdvancedOption option = {}) {
    // The three child nodes are made first because the manager's definition needs their handles.
    // The root is active, so the manager wakes as it is added, and tests can inspect its pools
    // without running a frame.
    SceneObject& root = scene->CreateObject({.name = "Sound"});
    SceneObject& bgm = root.AddChild({.name = "BGM"});
    auto& music = bgm.AddComponent<AudioSource>();
    music.SetLoop(true);
    music.SetPlayOnActivation(false);
    SceneObject& once = root.AddChild({.name = "FXOnce"});
    SceneObject& loop = root.AddChild({.name = "FXLoop"});
    return root.AddComponent<SoundManager>(SoundManager::Def{
        .bgmRoot = bgm.GetHandle(), .fxOnceRoot = once.GetHandle(), .fxLoopRoot = loop.GetHandle(), .option = option});
  }

  // Registry names differ from clip names on purpose of the checks below: "btnClick1" is what
  // PlaySound takes, while "click_01" is what the log, the mixer and StopSound use.
  SoundManager& WiredWithClips() {
    SoundManager& sound = Wire();
    sound.AddBGM("mainBGM", mainTheme);
    sound.AddFX("btnClick1", click);
    sound.AddFX("engineHum", hum);
    return sound;
  }

  // Looked up through the scene on each call, so it follows a scene that has been replaced.
  RecordingMixer& Mixer() { return scene->Headless()->Recorder(); }
  // The fallback text makes an absent key distinguishable from any stored value.
  std::string Stored() { return Engine::Prefs().GetText(kSoundKey).value_or("<none>"); }

  // Declared before the runner, which is built from *scene; members are initialised in declaration
  // order. A test that replaces the scene must not go on using this runner.
  std::unique_ptr<Engine::Scene> scene = std::make_unique<Engine::Scene>();
  Engine::HeadlessRunner runner{*scene};
  Engine::AudioClipRef mainTheme = Engine::MakeClip({.name = "main_theme_loop"});
  Engine::AudioClipRef click = Engine::MakeClip({.name = "click_01", .length = 0.2f});
  Engine::AudioClipRef hum = Engine::MakeClip({.name = "hum_loop"});
};

TEST_F(SoundManagerTest, FreshStartLeavesBothUnmutedAndStoresTheCategoryTwice) {
  // Capture starts before wiring, because the saves counted below happen while the manager wakes.
  LogCapture log;
  SoundManager& sound = Wire();
  EXPECT_FALSE(sound.gs_bBGMMute());
  EXPECT_FALSE(sound.gs_bFXMute());
  EXPECT_TRUE(sound.BGMRoot()->ActiveSelf());
  EXPECT_TRUE(sound.FXOnceRoot()->ActiveSelf());
  EXPECT_TRUE(sound.FXLoopRoot()->ActiveSelf());
  EXPECT_EQ(Stored(), SoundJson(false, false));
  int saves = 0;
  // Each comparison adds 0 or 1, so only lines carrying exactly this text are counted.
  for (const auto& text : log.Texts()) saves += text == "LocalPrefsContainer: Save() -> " + SoundJson(false, false);
  EXPECT_EQ(saves, 2);
}

TEST_F(SoundManagerTest, AManagerWiredUnderAnInactiveRootStartsWhenTheRootWakes) {
  SceneObject& scenery = scene->CreateObject({.name = "Scene", .active = false});
  SceneObject& root = scenery.AddChild({.name = "Sound"});
  SceneObject& bgm = root.AddChild({.name = "BGM"});
  bgm.AddComponent<AudioSource>().SetLoop(true);
  SoundManager& sound = root.AddComponent<SoundManager>(SoundManager::Def{
      .bgmRoot = bgm.GetHandle(), .fxOnceRoot = root.AddChild({.name = "FXOnce"}).GetHandle(),
      .fxLoopRoot = root.AddChild({.name = "FXLoop"}).GetHandle()});
  // Under an inactive ancestor the manager has been added but has not woken: no pool exists and
  // nothing has been written to the store.
  EXPECT_TRUE(sound.OnceFXAudios().empty());
  EXPECT_FALSE(Engine::Prefs().HasKey(kSoundKey));
  scenery.SetActive(true);
  // Waking happens inside SetActive, with no frame in between. Five is the pool size when the
  // options are left at their defaults.
  EXPECT_EQ(sound.OnceFXAudios().size(), 5u);
  EXPECT_EQ(sound.BGMAudio(), bgm.GetComponent<AudioSource>());
  EXPECT_EQ(Stored(), SoundJson(false, false));
}

TEST_F(SoundManagerTest, StoredMutesAreAppliedWhenTheManagerWakes) {
  const struct {
    bool bgm, fx;
  } cases[] = {{true, false}, {false, true}, {true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(SoundJson(c.bgm, c.fx));
    Engine::Prefs().SetText(kSoundKey, SoundJson(c.bgm, c.fx));
    // SetUp has already loaded the empty store, so the seeded text takes effect only after a
    // second Init.
    LocalPrefs::Init();
    SoundManager& sound = Wire();
    EXPECT_EQ(sound.gs_bBGMMute(), c.bgm);
    EXPECT_EQ(sound.gs_bFXMute(), c.fx);
    EXPECT_EQ(sound.BGMRoot()->ActiveSelf(), !c.bgm);
    EXPECT_EQ(sound.FXOnceRoot()->ActiveSelf(), !c.fx);
    EXPECT_EQ(sound.FXLoopRoot()->ActiveSelf(), !c.fx);
    // Waking with stored mutes must not overwrite them with defaults.
    EXPECT_EQ(Stored(), SoundJson(c.bgm, c.fx));
    // The old manager is destroyed and a frame run before the next round wires another, so the
    // rounds do not overlap in the shared scene.
    sound.Object().Destroy();
    runner.RunFrames(1);
  }
}

TEST_F(SoundManagerTest, PoolsAreBuiltOnceUnderTheirRootsWithTwoDigitNames) {
  SoundManager& sound = Wire({.m_iOnceFXPoolSize = 3, .m_iLoopFXPoolSize = 2});
  const auto once = sound.OnceFXAudios();
  const auto loop = sound.LoopFXAudios();
  ASSERT_EQ(once.size(), 3u);
  ASSERT_EQ(loop.size(), 2u);
  // Both pools are checked against this list: numbering restarts at "00" in each, so the loop pool
  // of two uses the first two names.
  const std::vector<std::string> onceNames = {"00", "01", "02"};
  for (std::size_t i = 0; i < once.size(); ++i) {
    EXPECT_EQ(once[i]->Object().Name(), onceNames[i]);
    EXPECT_EQ(once[i]->Object().Parent(), sound.FXOnceRoot());
    EXPECT_FALSE(once[i]->Loop());
    // With this off, switching an effect root back on after a mute does not set its sources
    // playing.
    EXPECT_FALSE(once[i]->PlayOnActivation());
    EXPECT_EQ(once[i]->Object().LocalPosition(), (Engine::Vector3{}));
    EXPECT_EQ(once[i]->Object().LocalScale(), (Engine::Vector3{1.f, 1.f, 1.f}));
  }
  for (std::size_t i = 0; i < loop.size(); ++i) {
    EXPECT_EQ(loop[i]->Object().Name(), onceNames[i]);
    EXPECT_EQ(loop[i]->Object().Parent(), sound.FXLoopRoot());
    EXPECT_TRUE(loop[i]->Loop());
  }
  EXPECT_EQ(sound.BGMAudio(), sound.BGMRoot()->GetComponent<AudioSource>());
  EXPECT_TRUE(sound.m_dicBGM().empty());
  EXPECT_TRUE(sound.m_dicFX().empty());
}

TEST_F(SoundManagerTest, EmptyPoolsPlayNothingAndSayWhyForLoops) {
  // Zero and a negative size both give an empty pool.
  SoundManager& sound = Wire({.m_iOnceFXPoolSize = 0, .m_iLoopFXPoolSize = -1});
  // The name is registered, so what fails below is the lack of a source and not the clip lookup.
  sound.AddFX("btnClick1", click);
  EXPECT_TRUE(sound.OnceFXAudios().empty());
  EXPECT_TRUE(sound.LoopFXAudios().empty());
  LogCapture log;
  sound.PlaySound(SoundType::FX, "btnClick1", false);
  sound.PlaySound(SoundType::FX, "btnClick1", true);
  // Two calls but one line: the one-shot with no source returns silently, and only the loop
  // request reports it.
  EXPECT_EQ(log.Texts(), Strings{"CSoundManager: Can't play loop FX sound. Usable audio clip not found."});
  EXPECT_TRUE(Mixer().PlayedClips().empty());
}

TEST_F(SoundManagerTest, OneShotsTakeThePoolInTurnAndTheSixthCutsOffTheFirst) {
  SoundManager& sound = WiredWithClips();
  const auto pool = sound.OnceFXAudios();
  LogCapture log;
  // Five calls fill the five sources. No frame runs between them, so the 0.2 second clip cannot
  // finish and free one early.
  for (int i = 0; i < 5; ++i) sound.PlaySound(SoundType::FX, "btnClick1", false);
  for (AudioSource* source : pool) EXPECT_TRUE(source->IsPlaying());
  const std::size_t voicesBefore = Mixer().Playing().size();
  sound.PlaySound(SoundType::FX, "btnClick1", false);
  // The sixth restarts the first source: one more play, no more voices.
  EXPECT_EQ(Mixer().Playing().size(), voicesBefore);
  const auto& events = Mixer().Events();
  // The two checks after this index back from the end of the event list.
  ASSERT_GE(events.size(), 2u);
  // A restart reaches the mixer as a stop followed by a play, which is why the number of voices
  // stays the same.
  EXPECT_EQ(events[events.size() - 2].kind, RecordingMixer::Event::Kind::Stop);
  EXPECT_EQ(events.back().kind, RecordingMixer::Event::Kind::Play);
  EXPECT_EQ(events[events.size() - 2].voice, 1u);  // the first source's voice
  EXPECT_EQ(log.Texts(), std::vector<std::string>(6, "CSoundManager: PlaySound() -> click_01 (OneShot)"));
}

TEST_F(SoundManagerTest, MutedOneShotIsSilentButTheCursorStillAdvances) {
  SoundManager& sound = WiredWithClips();
  const auto pool = sound.OnceFXAudios();
  sound.gs_bFXMute(true);
  LogCapture log;
  // This muted call uses up source 0 without a log line or a play. The next audible call therefore
  // lands on source 1, as the checks below show.
  sound.PlaySound(SoundType::FX, "btnClick1", false);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_TRUE(Mixer().PlayedClips().empty());
  sound.gs_bFXMute(false);
  sound.PlaySound(SoundType::FX, "btnClick1", false);
  EXPECT_FALSE(pool[0]->IsPlaying());
  EXPECT_TRUE(pool[1]->IsPlaying());
  EXPECT_EQ(Mixer().PlayedClips(), std::vector<std::string>{"click_01"});
}

TEST_F(SoundManagerTest, LoopsTakeFreeSourcesAndASixthIsRefusedWithoutCuttingAny) {
  SoundManager& sound = WiredWithClips();
  // Loops do not rotate like one-shots: each request looks for a source that is not playing, so
  // five requests occupy the whole pool.
  for (int i = 0; i < 5; ++i) sound.PlaySound(SoundType::FX, "engineHum", true);
  for (AudioSource* source : sound.LoopFXAudios()) EXPECT_TRUE(source->IsPlaying());
  LogCapture log;
  sound.PlaySound(SoundType::FX, "engineHum", true);
  EXPECT_EQ(log.Texts(), std::vector<std::string>{"CSoundManager: Can't play loop FX sound. Usable audio clip not found."});
  EXPECT_EQ(log.Lines().front().type, LogType::Log);
  runner.RunSeconds(2.0);
  for (AudioSource* source : sound.LoopFXAudios()) EXPECT_TRUE(source->IsPlaying());
  // The refused sixth request never reached the mixer.
  EXPECT_EQ(Mixer().PlayedClips().size(), 5u);

  // A stopped loop frees its source for the next request.
  sound.LoopFXAudios()[2]->Stop();
  sound.PlaySound(SoundType::FX, "engineHum", true);
  EXPECT_TRUE(sound.LoopFXAudios()[2]->IsPlaying());
}

TEST_F(SoundManagerTest, MutedLoopIsSilentAndUnmutedLoopsStaySilentUntilAskedAgain) {
  SoundManager& sound = WiredWithClips();
  sound.PlaySound(SoundType::FX, "engineHum", true);
  // Muting deactivates the effect roots, which stops the loop already running.
  sound.gs_bFXMute(true);
  EXPECT_TRUE(Mixer().Playing().empty());
  LogCapture log;
  sound.PlaySound(SoundType::FX, "engineHum", true);
  EXPECT_TRUE(log.Lines().empty());
  sound.gs_bFXMute(false);
  // The frame gives a source that wrongly restarted on activation the chance to show up in the
  // mixer.
  runner.RunFrames(1);
  EXPECT_TRUE(Mixer().Playing().empty());
}

TEST_F(SoundManagerTest, RegisteringANameTwiceKeepsTheFirstClip) {
  SoundManager& sound = Wire();
  EXPECT_TRUE(sound.AddFX("btnClick1", click));
  LogCapture log;
  EXPECT_FALSE(sound.AddFX("btnClick1", hum));
  // The first AddBGM succeeds, so && goes on to the second, which is refused and makes the whole
  // expression false. That refusal is the second of the two lines counted next.
  EXPECT_FALSE(sound.AddBGM("mainBGM", mainTheme) && sound.AddBGM("mainBGM", hum));
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_EQ(log.Lines()[0].text, "Already include name btnClick1");
  EXPECT_EQ(log.Lines()[0].type, LogType::Error);
  EXPECT_EQ(log.Lines()[1].text, "Already include name mainBGM");
  EXPECT_EQ(sound.m_dicFX().at("btnClick1"), click);
  EXPECT_EQ(sound.m_dicBGM().at("mainBGM"), mainTheme);

  // Removal returns true only if the name was registered. It also frees the name, so the last line
  // of this test can register it with a different clip.
  EXPECT_TRUE(sound.RemoveFX("btnClick1"));
  EXPECT_FALSE(sound.RemoveFX("btnClick1"));
  EXPECT_TRUE(sound.RemoveBGM("mainBGM"));
  EXPECT_FALSE(sound.RemoveBGM("nothing"));
  EXPECT_TRUE(sound.AddFX("btnClick1", hum));
}

TEST_F(SoundManagerTest, EachMuteIsStoredWithTheOtherUnchanged) {
  SoundManager& sound = Wire();
  sound.gs_bFXMute(true);
  // The whole category is written each time, so a setter has to carry the other flag along or it
  // would be lost.
  EXPECT_EQ(Stored(), SoundJson(false, true));
  sound.gs_bBGMMute(true);
  EXPECT_EQ(Stored(), SoundJson(true, true));
  EXPECT_FALSE(sound.BGMRoot()->ActiveSelf());
  sound.gs_bBGMMute(false);
  EXPECT_EQ(Stored(), SoundJson(false, true));
  EXPECT_TRUE(sound.BGMRoot()->ActiveSelf());
  EXPECT_FALSE(sound.FXOnceRoot()->ActiveSelf());
  EXPECT_FALSE(sound.FXLoopRoot()->ActiveSelf());

  // What was stored is what the next run starts with.
  sound.Object().Destroy();
  runner.RunFrames(1);
  // Reloads from the store, so the next manager starts from what was saved and not from values
  // left in memory.
  LocalPrefs::Init();
  SoundManager& next = Wire();
  EXPECT_FALSE(next.gs_bBGMMute());
  EXPECT_TRUE(next.gs_bFXMute());
}

TEST_F(SoundManagerTest, MusicPlaysFromTheStartAndMutingSilencesIt) {
  SoundManager& sound = WiredWithClips();
  Engine::AudioClipRef other = Engine::MakeClip({.name = "calm_theme"});
  sound.AddBGM("calm", other);
  LogCapture log;
  sound.PlaySound(SoundType::BGM, "mainBGM", true);  // the loop flag means nothing for music
  sound.PlaySound(SoundType::BGM, "calm", false);
  EXPECT_EQ(log.Texts(), (std::vector<std::string>{"CSoundManager: PlaySound() -> main_theme_loop",
                                                   "CSoundManager: PlaySound() -> calm_theme"}));
  // Music has a single source, so the second track replaces the first instead of mixing with it.
  ASSERT_EQ(Mixer().Playing().size(), 1u);
  EXPECT_EQ(Mixer().Playing().front().clip, "calm_theme");
  // Looping comes from the source's own setting: "calm" was requested with the flag false and
  // loops all the same.
  EXPECT_TRUE(Mixer().Playing().front().loop);

  sound.gs_bBGMMute(true);
  EXPECT_TRUE(Mixer().Playing().empty());
  // This scene's music source does not play on activation: unmuting
  // leaves it silent.
  sound.gs_bBGMMute(false);
  EXPECT_TRUE(Mixer().Playing().empty());
  sound.PlaySound(SoundType::BGM, "mainBGM", false);
  EXPECT_EQ(Mixer().Playing().size(), 1u);
  sound.StopSound(SoundType::BGM, "", false);
  EXPECT_TRUE(Mixer().Playing().empty());
}

TEST_F(SoundManagerTest, VolumesAreTheMasterFactorTimesTheChannelFactor) {
  SoundManager& sound = WiredWithClips();
  sound.PlaySound(SoundType::BGM, "mainBGM", false);
  // No volume is applied at start-up.
  EXPECT_FLOAT_EQ(sound.BGMAudio()->Volume(), 1.f);
  // Effects end at 0.8 * 0.5 = 0.4 and music at 1 * 0.5 = 0.5. Setting the master last shows that
  // it is applied to every channel again, including one with an earlier factor.
  sound.gs_fFXVol(0.8f);
  sound.gs_fBaseVol(0.5f);
  // The master scales what the source plays at and leaves the channel's own factor as it was.
  EXPECT_FLOAT_EQ(sound.gs_fBGMVol(), 1.f);
  EXPECT_FLOAT_EQ(sound.BGMAudio()->Volume(), 0.5f);
  // The change reaches the voice that is already playing, not just later plays.
  EXPECT_FLOAT_EQ(Mixer().Playing().front().volume, 0.5f);
  for (AudioSource* source : sound.OnceFXAudios()) EXPECT_FLOAT_EQ(source->Volume(), 0.4f);
  for (AudioSource* source : sound.LoopFXAudios()) EXPECT_FLOAT_EQ(source->Volume(), 0.4f);
  sound.gs_fBGMVol(0.25f);
  // The new channel factor is combined with the master still in force: 0.25 * 0.5 = 0.125.
  EXPECT_FLOAT_EQ(sound.BGMAudio()->Volume(), 0.125f);
  // Volumes are not stored.
  EXPECT_EQ(Stored(), SoundJson(false, false));
}

TEST_F(SoundManagerTest, StoppingByClipNameTouchesOnlyThatPoolAndThatClip) {
  SoundManager& sound = WiredWithClips();
  // After these three calls loop[0] holds the hum, loop[1] the click and once[0] the click, so the
  // same clip plays in both pools.
  sound.PlaySound(SoundType::FX, "engineHum", true);
  sound.PlaySound(SoundType::FX, "btnClick1", true);
  sound.PlaySound(SoundType::FX, "btnClick1", false);
  const auto loop = sound.LoopFXAudios();
  const auto once = sound.OnceFXAudios();

  // The last argument picks the pool, so the click in the one-shot pool goes on playing.
  sound.StopSound(SoundType::FX, "click_01", true);  // the clip's own name
  EXPECT_TRUE(loop[0]->IsPlaying());
  EXPECT_FALSE(loop[1]->IsPlaying());
  EXPECT_TRUE(once[0]->IsPlaying());
  sound.StopSound(SoundType::FX, "btnClick1", false);  // a registry name is not a clip name
  EXPECT_TRUE(once[0]->IsPlaying());
  sound.StopSound(SoundType::FX, "click_01", false);
  EXPECT_FALSE(once[0]->IsPlaying());

  sound.PlaySound(SoundType::FX, "btnClick1", false);
  sound.PlaySound(SoundType::BGM, "mainBGM", false);
  sound.StopAllFX();
  // StopAllFX clears the effect pools and leaves the music.
  ASSERT_EQ(Mixer().Playing().size(), 1u);
  EXPECT_EQ(Mixer().Playing().front().clip, "main_theme_loop");
}

TEST_F(SoundManagerTest, FailuresAreOneLineEachAtTheirLevel) {
  SoundManager& sound = WiredWithClips();
  // The type is checked before the name: the first two rows use registered names and still report
  // the type. Music and effects have separate registries, so each rejects the other's names. A
  // missing effect is an error as a one-shot but a plain log line as a loop.
  const struct {
    SoundType type;
    const char* name;
    bool loop;
    const char* line;
    LogType level;
  } cases[] = {
      {static_cast<SoundType>(0), "btnClick1", false, "CSoundManager: PlaySound() -> Invalid Type.", LogType::Log},
      {static_cast<SoundType>(3), "mainBGM", false, "CSoundManager: PlaySound() -> Invalid Type.", LogType::Log},
      {SoundType::BGM, "missing", false, "CSoundManager: PlaySound() -> Invalid clip name.", LogType::Error},
      {SoundType::BGM, "btnClick1", false, "CSoundManager: PlaySound() -> Invalid clip name.", LogType::Error},
      {SoundType::FX, "missing", false, "CSoundManager: PlaySound() -> Invalid clip name.", LogType::Error},
      {SoundType::FX, "mainBGM", true, "CSoundManager: PlaySound() -> Invalid clip name.", LogType::Log},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture in each round keeps the count of one line per failure separate.
    LogCapture log;
    sound.PlaySound(c.type, c.name, c.loop);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, c.line);
    EXPECT_EQ(log.Lines()[0].type, c.level);
  }
  EXPECT_TRUE(Mixer().PlayedClips().empty());
  // A refused one-shot does not move the cursor.
  sound.PlaySound(SoundType::FX, "btnClick1", false);
  // Source 0 is still next in turn after all the refusals above, unlike after a muted call, which
  // does advance the cursor.
  EXPECT_TRUE(sound.OnceFXAudios()[0]->IsPlaying());
}

TEST_F(SoundManagerTest, TheAccessorFindsTheSceneInstanceOrMakesOneThatWorksAlone) {
  {
    SoundManager& wired = Wire();
    // Asked twice, so that both the first search and the repeated call return the wired manager
    // and create no second one.
    EXPECT_EQ(SoundManager::gs_oInstance(), &wired);
    EXPECT_EQ(SoundManager::gs_oInstance(), &wired);
  }
  // A new scene: the old instance is gone with its scene, and the accessor
  // makes one of its own there.
  scene.reset();
  scene = std::make_unique<Engine::Scene>();
  SoundManager* made = SoundManager::gs_oInstance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Object().Name(), "SoundManager");
  EXPECT_TRUE(made->Object().KeptOnLoad());
  EXPECT_EQ(SoundManager::gs_oInstance(), made);
  // The instance made here has no wired roots to rely on, so it must supply its own music source
  // and both pools.
  ASSERT_NE(made->BGMAudio(), nullptr);
  EXPECT_EQ(made->OnceFXAudios().size(), 5u);
  EXPECT_EQ(made->LoopFXAudios().size(), 5u);

  made->AddBGM("mainBGM", mainTheme);
  made->AddFX("btnClick1", click);
  made->PlaySound(SoundType::BGM, "mainBGM", false);
  made->PlaySound(SoundType::FX, "btnClick1", false);
  EXPECT_EQ(scene->Headless()->Recorder().PlayedClips(),
            (std::vector<std::string>{"main_theme_loop", "click_01"}));
  // Its own music source plays again when unmuted.
  made->gs_bBGMMute(true);
  made->gs_bBGMMute(false);
  // The click was the last clip played before the mute, so finding the theme at the back proves
  // that unmuting started it anew.
  EXPECT_EQ(scene->Headless()->Recorder().PlayedClips().back(), "main_theme_loop");
  // Ends the scene while the preference store is still in place; TearDown removes the store
  // afterwards.
  scene.reset();
}

}  // namespace

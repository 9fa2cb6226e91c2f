// The scene: the services under the root, every screen and popup (each laid
// out in its own file, see screen_layouts.h) and the wiring between them.
#include "app/game_scene.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/game_flow.h"
#include "app/scene_parts.h"
#include "app/screen_layouts.h"
#include "app/screen_table.h"
#include "audio/sound_manager.h"
#include "data/settings.h"
#include "data/text_file.h"
#include "engine/paths/data_dir.h"
#include "diagnostics/fps_display.h"
#include "engine/audio_source.h"
#include "engine/mixer.h"
#include "engine/scene.h"
#include "game/common_popup_dialog.h"
#include "game/game_manager.h"
#include "game/option_popup_dialog.h"
#include "remotelog/remote_debug.h"
#include "screens/editor_view.h"
#include "screens/game_main_view.h"
#include "screens/game_result_popup_dialog.h"
#include "screens/level_select_view.h"
#include "screens/more_games_dialog.h"
#include "screens/my_puzzles_view.h"
#include "screens/move_progress_popup.h"
#include "screens/play_code_popup.h"
#include "screens/title_view.h"
#include "ui/ui_camera.h"
#include "ui/ui_focus.h"
#include "ui/ui_root.h"

namespace App {

std::string SaveProgressFile(const std::string& text) {
  std::filesystem::path folder;
  std::error_code error;
  if (!Engine::EnsureDataDir(folder, error)) return Engine::Fill(Engine::Tr("The data folder cannot be made: %s."), {error.message()});
  const std::filesystem::path file = folder / kProgressFileName;
  std::string why;
  if (!GameData::WriteTextFile(file, text + "\n", why)) return Engine::Fill(Engine::Tr("The file could not be saved: %s."), {why});
  return Engine::Fill(Engine::Tr("Saved to %s. Take it in on the other device with gridlock --import-progress."), {file.string()});
}

GameSceneDef LoadGameSounds(Engine::Mixer& mixer, const std::filesystem::path& assets) {
  auto load = [&](const char* name) -> Engine::AudioClipRef {
    // The order decides when both files exist: "mainBGM.ogg" is taken before "mainBGM.wav".
    for (const char* ext : {".ogg", ".wav"}) {
      const std::filesystem::path file = assets / "audio" / (std::string(name) + ext);
      // The clip is registered under its bare name, without folder or ending, so the rest of the
      // game need not know which format was found.
      if (std::filesystem::exists(file)) return mixer.LoadClip(name, file.string());
    }
    // Neither is there: the mixer's line names the file looked for.
    return mixer.LoadClip(name, (assets / "audio" / (std::string(name) + ".ogg")).string());
  };
  GameSceneDef def{.music = load("mainBGM"), .click = load("btnClick1")};
  for (const char* name : kEffectClips) {
    // An empty clip is skipped, so the list may be shorter than kEffectClips. It has to be
    // searched by name, not by index.
    if (Engine::AudioClipRef clip = load(name)) def.effects.emplace_back(name, std::move(clip));
  }
  return def;
}

GameFlow& BuildGameScene(Engine::Scene& scene, const GameSceneDef& def) {
  const GameSettings& settings = GameSettings::Current();
  // The forwarder wakes before the game, so it hears the start-up lines.
  SceneObject& debug = scene.CreateObject({.name = "RemoteDebug", .active = false});
  auto& forwarder = debug.AddComponent<RemoteDebug>();
  forwarder.bUse_ = settings.remoteLog.use;
  forwarder.logServerIP_ = settings.remoteLog.ip;
  forwarder.logServerPort_ = settings.remoteLog.port;
  debug.SetActive(true);
  if (settings.showFps) scene.CreateObject({.name = "FPSDisplay"}).AddComponent<FPSDisplay>();

  // Everything is built under an inactive root and woken at once at the
  // end, with every field in place.
  SceneObject& root = scene.CreateObject({.name = "UIRoot", .active = false});
  root.AddComponent<UI::UIRoot>();
  auto& manager = root.AddComponent<GameManager>();
  auto& flow = root.AddComponent<GameFlow>();
  root.AddComponent<Deactivator>();
  root.AddChild({.name = "Camera"}).AddComponent<UI::UICamera>();
  root.AddChild({.name = "Focus"}).AddComponent<UI::UIFocus>();
  SceneObject& sound = root.AddChild({.name = "SoundManager"});
  SceneObject& bgm = sound.AddChild({.name = "BGM"});
  bgm.AddComponent<Engine::AudioSource>().SetLoop(true);
  SceneObject& once = sound.AddChild({.name = "FXOnce"});
  SceneObject& loop = sound.AddChild({.name = "FXLoop"});
  sound.AddComponent<SoundManager>(
      SoundManager::Def{.bgmRoot = bgm.GetHandle(), .fxOnceRoot = once.GetHandle(), .fxLoopRoot = loop.GetHandle()});

  // The screens of the table, then the popups in front of them.
  for (const ScreenEntry& entry : kScreenTable) flow.screens_[entry.state] = H(entry.build(root));
  OptionPopupDialog& options = BuildOptions(root);
  MoreGamesDialog& more = BuildMoreGames(root);
  PlayCodePopup& playCode = BuildPlayCode(root);
  MoveProgressPopup& moveProgress = BuildMoveProgress(root);
  CommonPopupDialog& common = BuildCommon(root);

  manager.mainBGM_ = def.music ? def.music : Engine::MakeClip({.name = "mainBGM"});
  manager.btnClikFX_ = def.click ? def.click : Engine::MakeClip({.name = "btnClick1"});
  // A clip not loaded (no sound, or no file) is still known by its name,
  // as the click is: playing it plays nothing.
  for (const char* name : kEffectClips) {
    const auto loaded = std::find_if(def.effects.begin(), def.effects.end(), [name](const auto& e) { return e.first == name; });
    manager.effectFX_.emplace_back(name, loaded != def.effects.end() && loaded->second ? loaded->second
                                                                                       : Engine::MakeClip({.name = name}));
  }
  manager.commonPopupDialog_ = H(common);
  manager.optionPopupDialog_ = H(options);
  // Every view shows the one session.
  for (ViewBase* view : root.GetComponentsInChildren<ViewBase>(true)) view->gameManager_ = H(manager);
  flow.gameManager_ = H(manager);
  flow.startScene_ = flow.ScreenOf<TitleView>(GameManager::GameState::Title);
  flow.levelSelectScene_ = flow.ScreenOf<LevelSelectView>(GameManager::GameState::LevelSelect);
  flow.gameMainScene_ = flow.ScreenOf<GameMainView>(GameManager::GameState::InGame);
  flow.myPuzzlesScene_ = flow.ScreenOf<MyPuzzlesView>(GameManager::GameState::MyPuzzles);
  flow.editorScene_ = flow.ScreenOf<EditorView>(GameManager::GameState::Editor);
  flow.moreGamesDialog_ = H(more);
  flow.playCodePopup_ = H(playCode);
  flow.moveProgressPopup_ = H(moveProgress);
  options.onMoveProgress_ = [card = H(moveProgress)] {
    if (MoveProgressPopup* p = card.Get()) p->Open();
  };
  // The desktop keeps the file in the data folder; the page downloads it
  // instead (web_main sets its own).
  moveProgress.saveFile_ = [](const std::string& text) { return SaveProgressFile(text); };
  if (TitleView* title = flow.startScene_.Get()) title->moreGamesDialog_ = H(more);
  // An exception the forwarder reports opens this scene's common popup.
  RemoteDebug::SetPopupOpener([popup = H(common)](const std::string& heading, const std::string& content,
                                                  const std::string& okLabel, std::function<void()> onOk) {
    if (CommonPopupDialog* p = popup.Get()) p->Open().SetTitle(heading).SetMainContent(content).SetOKBtn(okLabel, std::move(onOk));
  });

  root.SetActive(true);
  // The list wakes with its screen; it lays itself out once shown.
  if (LevelSelectView* select = flow.levelSelectScene_.Get()) select->mapScrollViewBetterList_->Object().SetActive(true);
  return flow;
}

void WorkVerdictsBesideTheLoop(GameFlow& flow) {
  if (EditorView* editor = flow.editorScene_.Get()) editor->verdictPace_ = EditorView::VerdictPace::Worker;
}

}  // namespace App

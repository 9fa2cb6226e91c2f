// The game flow: the screen state machine that moves the player between
// the title, the level select screen and the game, the back key's walk to
// the front-most view, and the shutdown of the game's components on quit.
// It sits above every screen and drives them; the screens report to it
// only through the results of their routines.
#pragma once

#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "game/daily_puzzle.h"
#include "game/game_manager.h"

class TitleView;
class LevelSelectView;
class GameMainView;
class MoreGamesDialog;
class MyPuzzlesView;
class EditorView;
class PlayCodePopup;

namespace App {

class GameFlow : public Engine::Component {
 public:
  // Wired when the scene is built.
  Engine::Handle<GameManager> gameManager_{};
  Engine::Handle<TitleView> startScene_{};
  Engine::Handle<LevelSelectView> levelSelectScene_{};
  Engine::Handle<GameMainView> gameMainScene_{};
  Engine::Handle<MoreGamesDialog> moreGamesDialog_{};
  Engine::Handle<MyPuzzlesView> myPuzzlesScene_{};
  Engine::Handle<EditorView> editorScene_{};
  Engine::Handle<PlayCodePopup> playCodePopup_{};

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  Engine::Routine GameManagerMainFSM();
  // The screens' start: the title shown, the other two parked off-screen.
  void InitializeScreens();
  void DeliverBackKey();
  // Slides in the screen of `state` (the game screen is shown by its own
  // step).
  void ShowState(GameManager::GameState state);
  // A title choice beyond the packs' levels (TitleView::kDaily, ...): true
  // when it selected a map to play as GameManager::Level::single.
  bool StartOther(GameManager& manager, int choice);
  // The code waiting in pendingCode_, taken: true when it was selected.
  bool OpenPendingCode(GameManager& manager);
  // Where the player goes once a single map is played.
  GameManager::GameState singleReturn_ = GameManager::GameState::Title;
  // The day's puzzle behind the title's "Daily".
  DailyPuzzle daily_{};

 public:
  // A puzzle code to open as soon as the title is up (a link's `#p=CODE`);
  // a new one may arrive while the game runs. A code that cannot be played
  // is told in the common popup and the title stays.
  void OpenCodeAtTitle(std::string code);
  // The map of `code`, solved, selected as Level::single ("code" and a
  // short tag of the code in the game screen's header); false with the one
  // line that says why not.
  static bool SelectCode(GameManager& manager, std::string_view code, std::string& error);

 private:
  std::string pendingCode_{};
  // The card's code is selected already (the title's kLink has no code to read).
  bool codeSelected_ = false;
};

}  // namespace App

// Shuts the game's own components down when the application quits, so no
// game code runs while the scene is torn down.
class Deactivator : public Engine::Component {
 protected:
  void OnApplicationQuit() override;
};

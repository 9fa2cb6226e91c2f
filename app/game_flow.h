// The game flow: the screen state machine that moves the player between
// the title, the level select screen and the game, the back key's walk to
// the front-most view, and the shutdown of the game's components on quit.
// It sits above every screen and drives them; the screens report to it
// only through the results of their routines.
#pragma once

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "game/daily_puzzle.h"
#include "game/game_manager.h"

class TitleView;
class LevelSelectView;
class GameMainView;
class MoreGamesDialog;

namespace App {

class GameFlow : public Engine::Component {
 public:
  // Wired when the scene is built.
  Engine::Handle<GameManager> gameManager_{};
  Engine::Handle<TitleView> startScene_{};
  Engine::Handle<LevelSelectView> levelSelectScene_{};
  Engine::Handle<GameMainView> gameMainScene_{};
  Engine::Handle<MoreGamesDialog> moreGamesDialog_{};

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
  // Where the player goes once a single map is played.
  GameManager::GameState singleReturn_ = GameManager::GameState::Title;
  // The day's puzzle behind the title's "Daily".
  DailyPuzzle daily_{};
};

}  // namespace App

// Shuts the game's own components down when the application quits, so no
// game code runs while the scene is torn down.
class Deactivator : public Engine::Component {
 protected:
  void OnApplicationQuit() override;
};

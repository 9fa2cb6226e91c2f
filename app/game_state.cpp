// Reading the game manager and the game screen for scene dumps.
#include "app/game_state.h"

#include "app/game_flow.h"
#include "engine/scene.h"
#include "game/game_manager.h"
#include "screens/game_main_view.h"

namespace App {

std::optional<GameSnapshot> GameManagerState::Snapshot() const {
  // Looked up each time: the dump must not keep an object the scene may
  // have destroyed.
  const GameManager* manager = scene_.FindObjectOfType<GameManager>(true);
  if (!manager) return std::nullopt;
  const GameFlow* flow = scene_.FindObjectOfType<GameFlow>(true);
  const GameMainView* view = flow ? flow->gameMainScene_.Get() : nullptr;
  return GameSnapshot{.gameState = static_cast<int>(manager->gameState_),
                      .selectedLevel = static_cast<int>(manager->selectedLevel_),
                      .selectedMapIndex = manager->selectedMapIndex_,
                      .moveCnt = view ? view->MoveCnt() : 0};
}

}  // namespace App

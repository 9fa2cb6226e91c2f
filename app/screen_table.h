// The screens the game flow walks, one entry each: its state, where it
// stands in the walk, where its back leads, whether it starts off-screen,
// the title's button that opens it, how it is laid out and what its
// routine's result leads to. Adding a screen: its view (a ScreenView), its
// layout, one entry here and the button that opens it.
#pragma once

#include <optional>
#include <span>

#include "game/game_manager.h"
#include "game/view_base.h"

namespace Engine {
class SceneObject;
}
class ScreenView;

namespace App {

class GameFlow;

struct ScreenEntry {
  using GameState = GameManager::GameState;
  GameState state = GameState::Title;
  // Its place in the walk: a change to a deeper screen goes forward (the
  // new one slides in from the right), to a shallower one back.
  int depth = 0;
  // Parked inactive off-screen when the game starts (all but the title).
  bool startsOffScreen = true;
  // Where the screen's back leads; none: to the screen it was entered from.
  std::optional<GameState> back{};
  // The object under the title screen whose click opens it, if any.
  const char* titleButton = nullptr;
  // The state the routine's result leads to (its own: the screen again);
  // none: every result is the back.
  GameState (GameFlow::*next)(const CoroutineResult& result) = nullptr;
  // Answers for the screen without running its routine when it returns
  // true (a link's code waiting at the title).
  bool (GameFlow::*skip)(CoroutineResult& result) = nullptr;
};

std::span<const ScreenEntry> ScreenTable();
// The entry of `state`; null for a state without a screen.
const ScreenEntry* FindScreen(GameManager::GameState state);

}  // namespace App

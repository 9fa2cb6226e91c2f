// The table of the game's screens.
#include "app/screen_table.h"

#include <algorithm>
#include <array>

#include "app/game_flow.h"

namespace App {

// Holds one entry for each listed state and looks entries up by that state. The array is built on
// the first call and lives until the program ends, so the span and the entry pointers stay valid.
std::span<const ScreenEntry> ScreenTable() {
  using GameState = GameManager::GameState;
  static const std::array<ScreenEntry, 5> table{{
      {.state = GameState::Title,
       .depth = 0,
       .startsOffScreen = false,
       .next = &GameFlow::AfterTitle,
       .skip = &GameFlow::TakePendingCode},
      {.state = GameState::LevelSelect, .depth = 1, .back = GameState::Title, .next = &GameFlow::AfterLevelSelect},
      // Entered from the level list, the title or the editor, and back there.
      {.state = GameState::InGame, .depth = 3, .next = &GameFlow::AfterGame},
      {.state = GameState::MyPuzzles,
       .depth = 1,
       .back = GameState::Title,
       .titleButton = "myPuzzlesBtn",
       .next = &GameFlow::AfterMyPuzzles},
      {.state = GameState::Editor, .depth = 2, .back = GameState::MyPuzzles, .next = &GameFlow::AfterEditor},
  }};
  return table;
}

// Searches from the front and compares only the state, so the order of entries does not matter as
// long as no state appears twice.
const ScreenEntry* FindScreen(GameManager::GameState state) {
  const std::span<const ScreenEntry> table = ScreenTable();
  const auto it = std::find_if(table.begin(), table.end(), [state](const ScreenEntry& e) { return e.state == state; });
  // Null when no entry has the state, so callers must check.
  return it != table.end() ? &*it : nullptr;
}

}  // namespace App

// The screens the game flow walks, one entry each: its state, where it
// stands in the walk, whether it starts off-screen, where its back leads,
// the title's button that opens it, its layout and what its routine's
// result leads to. Adding a screen is its view (a ScreenView), its layout
// (a file app/NAME_layout.cpp, declared here), one entry here and the
// button that opens it.
#pragma once

#include <algorithm>
#include <array>

#include "app/game_flow.h"
#include "screens/editor_view.h"
#include "screens/game_main_view.h"
#include "screens/level_select_view.h"
#include "screens/my_puzzles_view.h"
#include "screens/screen_view.h"
#include "screens/stats_view.h"
#include "screens/title_view.h"

namespace App {

// The screens' layouts, one file each.
TitleView& BuildTitle(Engine::SceneObject& root);                // title_layout.cpp
LevelSelectView& BuildLevelSelect(Engine::SceneObject& root);    // level_select_layout.cpp
GameMainView& BuildGameScreen(Engine::SceneObject& root);        // game_layout.cpp, with its result popup
MyPuzzlesView& BuildMyPuzzles(Engine::SceneObject& root);        // my_puzzles_layout.cpp
EditorView& BuildEditor(Engine::SceneObject& root);              // editor_layout.cpp
StatsView& BuildStats(Engine::SceneObject& root);                // stats_layout.cpp

// A layout as the table holds it.
template <auto Build>
ScreenView& BuildScreen(Engine::SceneObject& root) {
  return Build(root);
}

inline constexpr std::array kScreenTable{
    ScreenEntry{.state = GameManager::GameState::Title,
                .depth = 0,
                .startsOffScreen = false,
                .build = &BuildScreen<BuildTitle>,
                .next = &GameFlow::AfterTitle,
                .skip = &GameFlow::TakePendingCode},
    ScreenEntry{.state = GameManager::GameState::LevelSelect,
                .depth = 1,
                .back = GameManager::GameState::Title,
                .build = &BuildScreen<BuildLevelSelect>,
                .next = &GameFlow::AfterLevelSelect},
    // Entered from the level list, the title or the editor, and back there.
    ScreenEntry{.state = GameManager::GameState::InGame,
                .depth = 3,
                .build = &BuildScreen<BuildGameScreen>,
                .next = &GameFlow::AfterGame},
    ScreenEntry{.state = GameManager::GameState::MyPuzzles,
                .depth = 1,
                .back = GameManager::GameState::Title,
                .titleButton = "myPuzzlesBtn",
                .build = &BuildScreen<BuildMyPuzzles>,
                .next = &GameFlow::AfterMyPuzzles},
    ScreenEntry{.state = GameManager::GameState::Editor,
                .depth = 2,
                .back = GameManager::GameState::MyPuzzles,
                .build = &BuildScreen<BuildEditor>,
                .next = &GameFlow::AfterEditor},
    // Every result is the back: the title.
    ScreenEntry{.state = GameManager::GameState::Stats,
                .depth = 1,
                .back = GameManager::GameState::Title,
                .titleButton = "statsBtn",
                .build = &BuildScreen<BuildStats>},
};

// The entry of `state`; null for a state without a screen.
inline const ScreenEntry* FindScreen(GameManager::GameState state) {
  const auto it = std::find_if(kScreenTable.begin(), kScreenTable.end(),
                               [state](const ScreenEntry& e) { return e.state == state; });
  return it != kScreenTable.end() ? &*it : nullptr;
}

}  // namespace App

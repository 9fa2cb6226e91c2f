// The layout of each screen and popup of the scene, one builder each: it
// adds the screen's object under the root, lays it out in design units and
// fills the view's fields with what it built.
#pragma once

#include "engine/scene_object.h"

class CommonPopupDialog;
class EditorView;
class GameMainView;
class GameManager;
class GameResultPopupDialog;
class LevelSelectView;
class MoreGamesDialog;
class MyPuzzlesView;
class OptionPopupDialog;
class PlayCodePopup;
class TitleView;

namespace App {

class GameFlow;

// title_layout.cpp
TitleView& BuildTitle(Engine::SceneObject& root);
// level_select_layout.cpp
LevelSelectView& BuildLevelSelect(Engine::SceneObject& root);
// game_layout.cpp: the game screen and the popup its solve opens.
GameResultPopupDialog& BuildResult(Engine::SceneObject& root);
GameMainView& BuildGameMain(Engine::SceneObject& root, GameResultPopupDialog& result);
// popups_layout.cpp
OptionPopupDialog& BuildOptions(Engine::SceneObject& root);
MoreGamesDialog& BuildMoreGames(Engine::SceneObject& root);
PlayCodePopup& BuildPlayCode(Engine::SceneObject& root);
CommonPopupDialog& BuildCommon(Engine::SceneObject& root);
// my_puzzles_layout.cpp and editor_layout.cpp
MyPuzzlesView& BuildMyPuzzles(Engine::SceneObject& root);
EditorView& BuildEditor(Engine::SceneObject& root);

// Both screens of the player's own puzzles, wired to the session and the
// flow.
struct OwnPuzzleScreens {
  MyPuzzlesView& myPuzzles;
  EditorView& editor;
};
OwnPuzzleScreens BuildOwnPuzzleScreens(Engine::SceneObject& root, GameManager& manager, GameFlow& flow);

}  // namespace App

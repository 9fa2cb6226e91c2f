// The layout of each popup of the scene and of the game screen's parts, one
// builder each: it adds the object under the root, lays it out in design
// units and fills the view's fields with what it built. The screens'
// builders are declared with their entries in screen_table.h.
#pragma once

#include "engine/scene_object.h"

class CommonPopupDialog;
class GameMainView;
class GameResultPopupDialog;
class MoreGamesDialog;
class OptionPopupDialog;
class PlayCodePopup;
class MoveProgressPopup;

namespace App {

// game_layout.cpp: the game screen and the popup its solve opens. Its
// board is drawn at 31/32 of its size, 697.5 units wide, as wide as the
// header's card and the row of controls: at its full 720 the exit's gap in
// the frame would lie on the edge of every screen as narrow as the design
// (or narrower). A power of two under the fraction keeps a cell (106.5625)
// and its halves exact in floats, so a drag's rounding is the same as on
// the full-size board.
inline constexpr float kGameBoardScale = 31.f / 32.f;
GameResultPopupDialog& BuildResult(Engine::SceneObject& root);
GameMainView& BuildGameMain(Engine::SceneObject& root, GameResultPopupDialog& result);
// popups_layout.cpp
OptionPopupDialog& BuildOptions(Engine::SceneObject& root);
MoreGamesDialog& BuildMoreGames(Engine::SceneObject& root);
PlayCodePopup& BuildPlayCode(Engine::SceneObject& root);
MoveProgressPopup& BuildMoveProgress(Engine::SceneObject& root);
CommonPopupDialog& BuildCommon(Engine::SceneObject& root);

}  // namespace App

// The scene's screens for the player's own puzzles: My puzzles and the
// editor, laid out in design units and wired to the session and the flow.
#pragma once

#include "engine/scene_object.h"

class GameManager;
class MyPuzzlesView;
class EditorView;

namespace App {

class GameFlow;

struct OwnPuzzleScreens {
  MyPuzzlesView& myPuzzles;
  EditorView& editor;
};

OwnPuzzleScreens BuildOwnPuzzleScreens(Engine::SceneObject& root, GameManager& manager, GameFlow& flow);

// For a loop paced by a real clock on a platform with threads (the desktop
// window): the editor's verdict is worked out on a thread beside the loop.
// Without this it is spread over the frames, which every stepped run keeps.
void WorkVerdictsBesideTheLoop(GameFlow& flow);

}  // namespace App

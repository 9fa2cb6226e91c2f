// The scene the window shows until the game's screens exist: the title
// logo, the first easy map on the board, and the music.
#pragma once

#include <filesystem>

#include "engine/audio_clip.h"

namespace Engine {
class Scene;
}

namespace App {

struct BoardSceneDef {
  std::filesystem::path assets = "assets";
  // Played looped when given.
  Engine::AudioClipRef music{};
};

// False (one error line written) when the level file cannot be read; the
// scene then shows the empty board.
bool BuildBoardScene(Engine::Scene& scene, const BoardSceneDef& def);

}  // namespace App

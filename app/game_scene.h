// The game's one scene: every screen, popup and service laid out in design
// units and wired into the fields the game code reads.
#pragma once

#include "engine/audio_clip.h"

namespace Engine {
class Scene;
}
class GameManager;

namespace App {

struct GameSceneDef {
  // The clips registered as "mainBGM" and "btnClick1".
  Engine::AudioClipRef music{};
  Engine::AudioClipRef click{};
};

// Builds the whole scene under an inactive root, wires every field, then
// activates it once, so every component wakes with its fields set. Returns
// the game manager.
GameManager& BuildGameScene(Engine::Scene& scene, const GameSceneDef& def = {});

}  // namespace App

// What a scene dump shows of the game: the game manager's state and
// selection and the game screen's move count.
#pragma once

#include <optional>

#include "app/scene_dump.h"

namespace Engine {
class Scene;
}

namespace App {

class GameManagerState : public GameStateProvider {
 public:
  explicit GameManagerState(const Engine::Scene& scene) : scene_(scene) {}
  // None while the scene holds no game manager.
  std::optional<GameSnapshot> Snapshot() const override;

 private:
  const Engine::Scene& scene_;
};

}  // namespace App

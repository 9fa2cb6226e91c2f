// The scene as a script sees it: objects named by their path, their
// rectangles in design units (origin at the top-left of the design area,
// y down), where a touch on them lands, and the JSON dump of it all.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/vector.h"

namespace Engine {
class Component;
class Scene;
class SceneObject;
}  // namespace Engine

namespace App {

// The game's own state that a dump shows beside the objects.
struct GameSnapshot {
  int gameState = 0;
  int selectedLevel = 0;
  int selectedMapIndex = 0;
  int moveCnt = 0;
};

// Filled by the game's scene; a dump without one, or one that has no game
// to show (none, or not built yet), writes "game": null.
class GameStateProvider {
 public:
  virtual ~GameStateProvider() = default;
  virtual std::optional<GameSnapshot> Snapshot() const = 0;
};

// x, y: the top-left corner; design units, y down.
struct DesignRect {
  float x = 0.f;
  float y = 0.f;
  float width = 0.f;
  float height = 0.f;
  Engine::Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

// The names from the top of the scene down to the object, joined by "/".
std::string ObjectPath(const Engine::SceneObject& object);

// Every object, active or not (but not one on its way out), whose path is
// `tail` or ends in "/" followed by `tail`; in tree order.
std::vector<Engine::SceneObject*> FindByPathTail(const Engine::Scene& scene, std::string_view tail);

// The object's widget rectangle, else its collider's box, else an empty
// rectangle at its position; the bounding box when it is rotated.
DesignRect ObjectRect(const Engine::Scene& scene, const Engine::SceneObject& object);
// Where a touch meant for the object goes: the centre of its collider when
// it has one (that is what the camera tests), else of its rectangle.
Engine::Vector2 TouchPoint(const Engine::Scene& scene, const Engine::SceneObject& object);
// Whether a design point lies in the design area.
bool InDesignArea(const Engine::Scene& scene, Engine::Vector2 design);

// A design point (top-left origin, y down) as the engine's screen pixel
// (bottom-left origin, y up) for the scene's current screen size.
Engine::Vector2 DesignToPixel(const Engine::Scene& scene, Engine::Vector2 design);
// And back.
Engine::Vector2 PixelToDesign(const Engine::Scene& scene, Engine::Vector2 pixel);

// The class name of a component without its namespaces ("UIButton").
std::string ComponentTypeName(const Engine::Component& component);

// {"frame", "time", "game", "objects": [{"path", "active", "rect", "label",
// "sprite", "alpha", "color", "components"}]}; objects in tree order. A
// widget's "color" is its own tint [r, g, b, a].
nlohmann::json DumpScene(const Engine::Scene& scene, const GameStateProvider* game);

}  // namespace App
